/*
 * A five-step wizard for certificates. FormShow resets the state and loads the diploma rules and
 * document lists for the current school. Choosing a certificate type refills the class tree,
 * filtered by level and teaching type, and refills the document buttons. The radio buttons set the
 * session. On the result step, clicking a grid cell stores or clears a pupil's result through
 * RecordCertificat, and the grid is re-read whenever a store is refused. The document step copies
 * the class tree into a check tree. Finish prints either the minutes for the tree's classes or the
 * certificates for the checked pupils.
 */
#include "deliberation/FrmCertificat.h"

#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "deliberation/CertificatPrinting.h"
#include "model/CertificatResult.h"
#include "model/Classe.h"
#include "model/Diplomes.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "widgets/EcoleTree.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/HyperGrid.h"
#include "widgets/WindowsColor.h"
#include "widgets/WizardFrame.h"

#include <QRadioButton>
#include <QSet>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

const QColor TitleColor = WindowsColor(0xFFCCCC);
const QColor ElevesColor = WindowsColor(0xFEEEEE);

// Turns a level bitset into the set of its set bit positions. For example, bits 3 and 5 give {3,
// 5}.
QSet<int> SetOf(const TNiveaux& bits)
{
    QSet<int> set;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (bits.test(i))
            set.insert(static_cast<int>(i));
    }
    return set;
}

// The result number a result column stands for.
int ColumnResult(const THyperGrid* grid, int col)
{
    // resetGrid names each result column by its result number, from 1 to 4. The pupil column is
    // named "Eleve", so toInt returns 0 for it, and 0 never matches a stored result.
    return grid->Column(col).Name.toInt();
}

// Copies the tree recursively, carrying each node's text and its UserRole data. Every copy is made
// checkable and starts unchecked.
void CopyNodes(const QTreeWidgetItem* from, QTreeWidgetItem* to)
{
    for (int i = 0; i < from->childCount(); ++i) {
        const QTreeWidgetItem* child = from->child(i);
        auto* copy = new QTreeWidgetItem(to, QStringList(child->text(0)));
        copy->setData(0, Qt::UserRole, child->data(0, Qt::UserRole));
        copy->setFlags(copy->flags() | Qt::ItemIsUserCheckable);
        copy->setCheckState(0, Qt::Unchecked);
        CopyNodes(child, copy);
    }
}

// Sets the state on the node and on all of its descendants.
void SetChecked(QTreeWidgetItem* node, Qt::CheckState state)
{
    node->setCheckState(0, state);
    for (int i = 0; i < node->childCount(); ++i)
        SetChecked(node->child(i), state);
}

}  // namespace

TFrmCertificat::TFrmCertificat(QWidget* parent)
    : TOrvoForm(parent)
{
    setObjectName(QStringLiteral("FrmCertificat"));
    setWindowTitle(QStringLiteral("Gestion des certificats"));
    // With this flag, close() in KWizard1CancelButtonClick also deletes the page.
    setAttribute(Qt::WA_DeleteOnClose);
    TranslateWhenShown();
    buildPages();
}

TFrmCertificat::~TFrmCertificat() = default;

void TFrmCertificat::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    // FShown makes FormShow run only on the first non-spontaneous show. A later re-show keeps the
    // choices already made.
    if (!event->spontaneous() && !FShown) {
        FShown = true;
        RunGuarded([this] { FormShow(); });
    }
}

void TFrmCertificat::FormShow()
{
    FEcole = CurrentEcole;
    FParamDiplomes.reset();
    FDocumentsDiplomes.reset();
    FType = 0;
    FSession = 1;
    FClasse = nullptr;
    FDocument = TRapportCertificat{};
    KWizard1->SetActivePage(wpChoixCertificat);
    // On step 1, every button waits for a certificate type to be chosen.
    for (TWizardButton button : {TWizardButton::Back, TWizardButton::Next, TWizardButton::Finish})
        wpChoixCertificat->SetButtonEnabled(button, false);
    wpChoixDocument->SetButtonEnabled(TWizardButton::Next, false);
    // "Suivant" waits for the session to be chosen.
    for (QRadioButton* session : {RadioButton1, RadioButton2}) {
        // An auto-exclusive radio button cannot be unchecked directly. Exclusivity is turned off
        // for a moment so both buttons can be cleared.
        session->setAutoExclusive(false);
        session->setChecked(false);
        session->setAutoExclusive(true);
    }
    wp->SetButtonEnabled(TWizardButton::Next, false);
    // Without a current school, both rule objects stay null. The class tree and the document list
    // then stay empty.
    if (FEcole) {
        FParamDiplomes = std::make_unique<TParamDiplomes>(FEcole->DataModule());
        FDocumentsDiplomes = std::make_unique<TDocumentsDiplomes>(FEcole->DataModule());
    }
    buildCertificatButtons();
    fillClassTree();
    fillDocuments();
}

void TFrmCertificat::buildCertificatButtons()
{
    // The buttons from an earlier show are deleted first, so each show does not stack up another
    // seven.
    qDeleteAll(sbCertificat->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly));
    for (int type = 1; type <= 7; ++type) {
        auto* button = new QRadioButton(CertificatName(type, GlobalParams.Langue), sbCertificat);
        button->setObjectName(QStringLiteral("rbCertificat%1").arg(type));
        // Types 1 to 7 are placed 30 pixels apart. For example, type 3 sits at y = 60, and the box
        // is sized to 7*30 = 210.
        button->setGeometry(5, (type - 1) * 30, 450, 25);
        connect(button, &QRadioButton::clicked, this,
            [this, type] { RunGuarded([&] { CertificatClick(type); }); });
        button->show();
    }
    sbCertificat->resize(460, 7 * 30);
}

void TFrmCertificat::CertificatClick(int typeCertificat)
{
    FType = typeCertificat;
    fillClassTree();
    fillDocuments();
    wpChoixCertificat->SetButtonEnabled(TWizardButton::Next, true);
}

void TFrmCertificat::RadioButton1Click()
{
    FSession = 1;
    wp->SetButtonEnabled(TWizardButton::Next, true);
}

void TFrmCertificat::RadioButton2Click()
{
    FSession = 2;
    wp->SetButtonEnabled(TWizardButton::Next, true);
}

void TFrmCertificat::fillClassTree()
{
    // The chosen class and the grid are reset, because the new tree may no longer hold that class.
    FClasse = nullptr;
    classTree->clear();
    if (FEcole && FType != 0 && FParamDiplomes) {
        FillEcoleTree(FEcole, classTree, true, EcoleTreeClasses, true);
        const TNiveaux niveaux = FParamDiplomes->NiveauxOf(FType);
        // First only the classes of the certificate's levels are kept. Then, for each of levels 0
        // to 10 that is set, only the teaching types allowed at that level are kept.
        FilterClasseNodesByNiveau(classTree, SetOf(niveaux));
        for (int niveau = 0; niveau <= 10; ++niveau) {
            if (niveaux.test(static_cast<std::size_t>(niveau)))
                FilterClasseNodesByType(
                    classTree, niveau, SetOf(FParamDiplomes->TypesEnseignementOf(FType, niveau)));
        }
    }
    // No pupil to record a result for: say so rather than show an empty box.
    const bool eleves = treeHasEleves();
    classTree->setVisible(eleves);
    grdCertificat->setVisible(eleves);
    lblAucunEleve->setVisible(!eleves);
    resetGrid();
}

bool TFrmCertificat::treeHasEleves() const
{
    for (QTreeWidgetItemIterator it(classTree); *it; ++it) {
        if (NodeEleve(*it))
            return true;
    }
    return false;
}

void TFrmCertificat::fillDocuments()
{
    qDeleteAll(sbDocument->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly));
    // Any earlier document choice is dropped, and Next stays off until a document button is
    // clicked.
    FDocument = TRapportCertificat{};
    wpChoixDocument->SetButtonEnabled(TWizardButton::Next, false);
    if (FType == 0 || !FDocumentsDiplomes)
        return;
    const TDocumentsCertificat documents = FDocumentsDiplomes->DocumentsOf(FType);
    // There are ten document slots. An empty slot (Numero 0) is skipped, but a button still takes
    // its slot's y = position*30, so gaps stay visible.
    for (int position = 0; position < 10; ++position) {
        const TRapportCertificat& document = documents.at(static_cast<std::size_t>(position));
        if (document.Numero == 0)
            continue;
        auto* button = new QRadioButton(document.Titre.toString(), sbDocument);
        button->setObjectName(QStringLiteral("rbDocument%1").arg(document.Numero));
        // Long titles are not cut.
        button->setGeometry(5, position * 30, std::max(340, button->sizeHint().width()), 25);
        // Documents whose Propose is not 1 are listed but cannot be chosen.
        button->setEnabled(document.Propose == 1);
        const int numero = document.Numero;
        connect(button, &QRadioButton::clicked, this, [this, numero] { DocumentClick(numero); });
        button->show();
    }
    sbDocument->adjustSize();
}

void TFrmCertificat::DocumentClick(int numero)
{
    // The chosen document is copied from RapportsCertificat by its number. Numbers outside 1 to
    // size-1 are ignored, and Next stays disabled.
    if (numero < 1 || numero >= static_cast<int>(RapportsCertificat.size()))
        return;
    FDocument = RapportsCertificat.at(static_cast<std::size_t>(numero));
    wpChoixDocument->SetButtonEnabled(TWizardButton::Next, true);
}

void TFrmCertificat::activePageChanged(TWizardPage* page)
{
    if (page == wpResultat)
        wpResultatPage();
    else if (page == wpChoixDocument)
        wpChoixDocumentPage();
    else if (page == WpDocument)
        WpDocumentPage();
}

void TFrmCertificat::wpResultatPage()
{
    const bool eleves = treeHasEleves();
    // When nothing is selected, the first top-level node is selected, so the grid opens on a
    // class.
    if (eleves && !classTree->currentItem())
        classTree->setCurrentItem(classTree->topLevelItem(0));
    if (classTree->currentItem())
        cxTreeView1Click();
    wpResultat->SetButtonEnabled(TWizardButton::Next, eleves);
}

void TFrmCertificat::cxTreeView1Click()
{
    const QTreeWidgetItem* node = classTree->currentItem();
    if (!node)
        return;
    // Clicking a pupil node shows the grid for the class above it. If neither the node nor its
    // parent is a class, FClasse becomes null and the grid stays empty.
    if (!NodeClasse(node) && node->parent())
        node = node->parent();
    FClasse = NodeClasse(node);
    fillGrid();
}

void TFrmCertificat::resetGrid()
{
    grdCertificat->Clear();
    grdCertificat->SetSelectionColors(WindowsColor(0xCCFFFF), Qt::black);
    grdCertificat->AddColumn(TGridColumn{.Name = QStringLiteral("Eleve"),
        .Width = 150,
        .ReadOnly = true,
        .Alignment = Qt::AlignCenter,
        .Bold = true,
        .Color = ElevesColor,
        .TitleColor = TitleColor});
    // A result gets a column only when its ResultatsModeleAC entry is not empty. A column's index
    // can therefore differ from its result number, which is why lookups go through ColumnResult.
    for (int result = 1; result <= 4; ++result) {
        if (ResultatsModeleAC.at(static_cast<std::size_t>(result)).isEmpty())
            continue;
        const QString title = ResultatsPassage.at(static_cast<std::size_t>(result)).toString();
        // At least wide enough for the mark to read whole in this font.
        const int width = std::max(
            60, grdCertificat->fontMetrics().horizontalAdvance(title + QStringLiteral("(2)")) + 12);
        grdCertificat->AddColumn(TGridColumn{.Name = QString::number(result),
            .Title = title,
            .Width = width,
            .ReadOnly = true,
            .Alignment = Qt::AlignCenter,
            .TitleColor = TitleColor});
    }
    // Row 0 is the only header row. Pupil rows are added after it by fillGrid.
    grdCertificat->SetRowCount(1);
    grdCertificat->SetRowHeight(0, 30);
}

void TFrmCertificat::fillGrid()
{
    resetGrid();
    if (!FClasse)
        return;
    for (int i = 0; i < FClasse->EleveCount(); ++i) {
        TEleve* eleve = FClasse->GetEleve(i);
        const int row = grdCertificat->AddRow();
        grdCertificat->SetCell(0, row, eleve->NOM + u' ' + eleve->PRENOM);
        // The pupil pointer is stored in column 0, and mouse clicks and rereadGrid later read it
        // back from there.
        grdCertificat->SetCellObject(0, row, eleve);
        showMark(row, eleve);
    }
    grdCertificat->FocusCell(1, 1);
}

void TFrmCertificat::showMark(int row, TEleve* eleve)
{
    for (int col = 1; col < grdCertificat->ColCount(); ++col)
        grdCertificat->SetCell(col, row, QString());
    const TDiplome* diplome = eleve->FindDiplome(FType);
    if (!diplome)
        return;
    // A nonzero session-2 result takes precedence over session 1. For example, session 1 = 2 and
    // session 2 = 0 puts "title(1)" in the column named "2".
    const int session = diplome->TYPE_RESULTAT_SESSION2 != 0 ? 2 : 1;
    const int result = session == 2 ? diplome->TYPE_RESULTAT_SESSION2 : diplome->TYPE_RESULTAT_SESSION1;
    if (result == 0)
        return;
    for (int col = 1; col < grdCertificat->ColCount(); ++col) {
        if (ColumnResult(grdCertificat, col) == result)
            grdCertificat->SetCell(
                col, row, grdCertificat->Column(col).Title + QStringLiteral("(%1)").arg(session));
    }
}

void TFrmCertificat::grdCertificatMouseDown(int col, int row)
{
    // Only result cells of pupil rows react: the pupil column and the header row are skipped.
    if (col < 1 || col >= grdCertificat->ColCount() || row < 1 || row >= grdCertificat->RowCount())
        return;
    auto* eleve = static_cast<TEleve*>(grdCertificat->CellObject(0, row));
    if (!eleve)
        return;
    const QString cell = grdCertificat->Cell(col, row);
    bool stored = true;
    // A cell holding neither "(1)" nor "(2)" is blanked without calling RecordCertificat.
    if (!cell.isEmpty()) {
        // A mark clears the result of the session it shows.
        if (cell.contains(QStringLiteral("(1)")))
            stored = RecordCertificat(eleve, FType, 1, 0);
        else if (cell.contains(QStringLiteral("(2)")))
            stored = RecordCertificat(eleve, FType, 2, 0);
        if (stored)
            grdCertificat->SetCell(col, row, QString());
    } else {
        // An empty cell records the column's result for the chosen session. A pupil keeps one
        // result, so every other mark in the row is cleared.
        stored = RecordCertificat(eleve, FType, FSession, ColumnResult(grdCertificat, col));
        if (stored) {
            for (int other = 1; other < grdCertificat->ColCount(); ++other)
                grdCertificat->SetCell(other, row, QString());
            grdCertificat->SetCell(
                col, row, grdCertificat->Column(col).Title + QStringLiteral("(%1)").arg(FSession));
        }
    }
    // Refused: the grid shows what is stored now.
    if (!stored)
        rereadGrid();
}

void TFrmCertificat::rereadGrid()
{
    for (int row = 1; row < grdCertificat->RowCount(); ++row) {
        if (auto* eleve = static_cast<TEleve*>(grdCertificat->CellObject(0, row))) {
            eleve->Diplomes()->Reread();
            showMark(row, eleve);
        }
    }
}

void TFrmCertificat::colorCell(int col, int row, TGridCellAttributes& attributes) const
{
    if (row < 1)
        return;
    const QString text = grdCertificat->Cell(col, row);
    // A cell is coloured when it contains its column's title, with the colour picked by the column
    // index from CouleursResultat. Empty cells up to column 4 are painted white.
    if (col >= 1 && col < grdCertificat->ColCount() && !text.isEmpty()
        && text.contains(grdCertificat->Column(col).Title)) {
        attributes.Background = WindowsColor(CouleursResultat.at(static_cast<std::size_t>(col)));
    } else if (text.isEmpty() && col <= 4) {
        attributes.Background = Qt::white;
    }
}

void TFrmCertificat::wpChoixDocumentPage()
{
    // Blocking signals keeps itemChanged from running checkNode on every copied node.
    QSignalBlocker blocker(checkTree);
    checkTree->clear();
    CopyNodes(classTree->invisibleRootItem(), checkTree->invisibleRootItem());
}

void TFrmCertificat::WpDocumentPage()
{
    // When the document does not allow choosing pupils, every node is checked and the check
    // controls are locked.
    const bool choix = FDocument.ChoixEleves == 1;
    if (!choix) {
        rbToutEleve->setChecked(true);
        setAllChecked(true);
    }
    btnAll->setEnabled(choix);
    btnNone->setEnabled(choix);
    checkTree->setEnabled(choix);
}

void TFrmCertificat::checkNode(QTreeWidgetItem* node)
{
    // Only a node with children passes its state on to its subtree. The blocker keeps each child's
    // change from coming back through itemChanged.
    if (!node || node->childCount() == 0)
        return;
    QSignalBlocker blocker(checkTree);
    SetChecked(node, node->checkState(0));
}

void TFrmCertificat::setAllChecked(bool checked)
{
    QSignalBlocker blocker(checkTree);
    for (int i = 0; i < checkTree->topLevelItemCount(); ++i)
        SetChecked(checkTree->topLevelItem(i), checked ? Qt::Checked : Qt::Unchecked);
}

void TFrmCertificat::btnAllClick()
{
    setAllChecked(true);
}

void TFrmCertificat::btnNoneClick()
{
    setAllChecked(false);
}

QList<TEleve*> TFrmCertificat::CheckedEleves() const
{
    QList<TEleve*> eleves;
    // The iterator walks the whole tree depth first, so the pupils come out in the order they are
    // displayed.
    for (QTreeWidgetItemIterator it(checkTree); *it; ++it) {
        if ((*it)->checkState(0) == Qt::Checked) {
            if (TEleve* eleve = NodeEleve(*it))
                eleves.append(eleve);
        }
    }
    return eleves;
}

QList<TClasse*> TFrmCertificat::treeClasses() const
{
    QList<TClasse*> classes;
    for (QTreeWidgetItemIterator it(classTree); *it; ++it) {
        if (TClasse* classe = NodeClasse(*it))
            classes.append(classe);
    }
    return classes;
}

void TFrmCertificat::KWizard1FinishButtonClick()
{
    if (FDocument.Numero == 0 || !FEcole)
        return;
    const QList<TEleve*> eleves = CheckedEleves();
    if (eleves.isEmpty()) {
        ShowInformation(RienAImprimer());
        return;
    }
    const int numero = FDocument.Numero;
    // Minutes are printed for every class in the class tree, whatever is checked. The checked list
    // only has to be non-empty.
    if (!PartiesProtokoll(numero).isEmpty()) {
        if (!PrintProtokoll(*FEcole, treeClasses(), numero, FType, FSession, this))
            ShowInformation(RienAImprimer());
    } else if (CertificatTypeOfDocument(numero) != 0) {
        if (!PrintCertificats(*FEcole, eleves, numero, FSession, this))
            Dialogs().messageBox(QStringLiteral("Aucune information à imprimer"));
    }
}

void TFrmCertificat::KWizard1CancelButtonClick()
{
    close();
}
