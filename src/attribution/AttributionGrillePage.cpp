/*
 * Wizard page on which the user picks a class grid in a school tree and edits its subject list in
 * a grid. Rows show each top-level subject followed by its courses, with subject, teacher and
 * category columns, plus four maxima columns when CodeCTI is "CIP". Setup must run first, since
 * most handlers return early while no list is set. A row's TMatiereClasse is the cell object of
 * its category column; a row typed without a subject yet is owned by FUnlisted until it gets one
 * and is added to the list. The context menu and function keys, from the grid or the tree, move,
 * remove, copy and create courses through AttributionCours.
 */
#include "attribution/AttributionGrillePage.h"

#include "attribution/AttributionCours.h"
#include "attribution/AttributionGrilles.h"
#include "core/Dialogs.h"
#include "core/FrenchCollation.h"
#include "core/GlobalParams.h"
#include "core/NumberFormat.h"
#include "core/NumberText.h"
#include "core/TextCase.h"
#include "model/Classe.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"
#include "widgets/EcoleTree.h"
#include "widgets/EmptyListNote.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/HyperGrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

// These TYPE_MATIERE values colour course rows and lock the subject of a religion or language
// group.
constexpr int CategoryReligion = 1;
constexpr int CategoryLangue = 2;
constexpr int CategoryFillesGarcons = 3;
constexpr int MaxLibelle = 100;

const QColor HeadingColor(0xDC, 0xCC, 0xFF);
const QColor HeadingFontColor(0x80, 0x00, 0x00);  // maroon

// Takes a copy and sorts it with FrenchLess; the stable sort keeps equal names in their first
// order.
QStringList sorted(QStringList texts)
{
    std::stable_sort(
        texts.begin(), texts.end(), [](const QString& a, const QString& b) { return FrenchLess(a, b); });
    return texts;
}

// Keys pressed in the tree reach the page as they are released.
class TKeyUpFilter : public QObject {
public:
    TKeyUpFilter(QObject* parent, std::function<void(int)> keyUp)
        : QObject(parent)
        , FKeyUp(std::move(keyUp))
    {
    }

protected:
    // Only a release that is not auto-repeat is passed on, so a held key acts once; the event
    // still goes on to the tree.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat())
                RunGuarded([&] { FKeyUp(key->key()); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> FKeyUp;
};

}  // namespace

TAttributionGrillePage::TAttributionGrillePage(QWidget* parent)
    : TWizardPage(parent)
{
    SetHeader(QStringLiteral("Attribution des matières aux grilles de cours"),
        QStringLiteral(
            "Cet écran permet d'attribuer aux grilles de cours leurs matières et le professeur commun."));

    cxTreeView1 = new QTreeWidget(this);
    cxTreeView1->setObjectName(QStringLiteral("cxTreeView1"));
    cxTreeView1->setHeaderHidden(true);
    cxTreeView1->setMaximumWidth(220);
    SetEmptyListNote(cxTreeView1, NoGrilleNote());
    // The filter's parent is the page, which thus frees it.
    cxTreeView1->installEventFilter(new TKeyUpFilter(this, [this](int key) { cxTreeView1KeyUp(key); }));

    grdAttribution = new THyperGrid(this);
    grdAttribution->setObjectName(QStringLiteral("grdAttribution"));
    grdAttribution->setContextMenuPolicy(Qt::CustomContextMenu);

    popAttribution = new QMenu(this);
    popAttribution->setObjectName(QStringLiteral("popAttribution"));
    // With Qt::WidgetShortcut an action's key acts only while the menu has focus; in the grid and
    // the tree the same keys go through runShortcut.
    auto entry = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                     void (TAttributionGrillePage::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(
            action, &QAction::triggered, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
        return action;
    };
    actMonter = entry(popAttribution, "actMonter", QStringLiteral("Remonter la matière"), {},
        &TAttributionGrillePage::MonterMatiere);
    actDescendre = entry(popAttribution, "actDescendre", QStringLiteral("Descendre la matière"), {},
        &TAttributionGrillePage::DescendreMatiere);
    actRecopier = entry(popAttribution, "actRecopier", QStringLiteral("Recopier la grille précédente"),
        QKeySequence(Qt::Key_F2), &TAttributionGrillePage::RecopierGrillePrecedente);
    actEnleverMatiere = entry(popAttribution, "actEnleverMatiere", QStringLiteral("&Enlever la matière"), {},
        &TAttributionGrillePage::EnleverMatiere);
    actEnleverProfesseur = entry(popAttribution, "actEnleverProfesseur",
        QStringLiteral("Enlever le professeur"), {}, &TAttributionGrillePage::EnleverProfesseur);
    actReligion = entry(popAttribution, "actReligion", QStringLiteral("Créer les cours de religion"),
        QKeySequence(Qt::Key_F5), &TAttributionGrillePage::CreerCoursReligion);
    actLangue = entry(popAttribution, "actLangue", QStringLiteral("Créer les cours de langue"),
        QKeySequence(Qt::Key_F6), &TAttributionGrillePage::CreerCoursLangue);
    actFillesGarcons
        = entry(popAttribution, "actFillesGarcons", QStringLiteral("Créer les cours Fille-Garçon"),
            QKeySequence(Qt::Key_F7), &TAttributionGrillePage::CreerCoursFillesGarcons);
    // Enabled or disabled each time the menu opens, in popAttributionPopup.
    mnuAnneePrecedente = popAttribution->addMenu(QStringLiteral("Copier la grille de l'année précédente"));
    mnuAnneePrecedente->setObjectName(QStringLiteral("mnuAnneePrecedente"));
    actMatieresSeules = mnuAnneePrecedente->addAction(QStringLiteral("Matieres seules"));
    actMatieresSeules->setObjectName(QStringLiteral("actMatieresSeules"));
    actMatieresSeules->setShortcut(QKeySequence(Qt::Key_F8));
    actMatieresSeules->setShortcutContext(Qt::WidgetShortcut);
    connect(actMatieresSeules, &QAction::triggered, this,
        [this] { RunGuarded([&] { CopierAnneePrecedente(false); }); });
    // In Qt menu text "&&" shows a single ampersand rather than marking an accelerator.
    actMatieresProfesseurs = mnuAnneePrecedente->addAction(QStringLiteral("Matieres && Professeurs"));
    actMatieresProfesseurs->setObjectName(QStringLiteral("actMatieresProfesseurs"));
    actMatieresProfesseurs->setShortcut(QKeySequence(Qt::Key_F9));
    actMatieresProfesseurs->setShortcutContext(Qt::WidgetShortcut);
    connect(actMatieresProfesseurs, &QAction::triggered, this,
        [this] { RunGuarded([&] { CopierAnneePrecedente(true); }); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(cxTreeView1);
    layout->addWidget(grdAttribution, 1);

    connect(cxTreeView1, &QTreeWidget::currentItemChanged, this,
        [this] { RunGuarded([&] { cxTreeView1Change(); }); });
    connect(grdAttribution, &THyperGrid::KeyDown, this,
        [this](QKeyEvent* event) { RunGuarded([&] { grdAttributionKeyDown(event); }); });
    connect(grdAttribution, &THyperGrid::CellEdited, this,
        [this](int col, int row) { RunGuarded([&] { grdAttributionCellEdited(col, row); }); });
    connect(grdAttribution, &THyperGrid::ComboSelection, this,
        [this](int col, int row, int) { RunGuarded([&] { grdAttributionCellEdited(col, row); }); });
    connect(grdAttribution, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        RunGuarded([&] {
            // The menu's state is brought up to date before it appears.
            popAttributionPopup();
            popAttribution->popup(grdAttribution->viewport()->mapToGlobal(point));
        });
    });
    grdAttribution->OnGetReadOnly = [this](int col, int row) { return grdAttributionGetReadOnly(col, row); };
    // Only a course whose subject has a CODE_LIEN is coloured, by the subject's category; row 0 is
    // the heading.
    grdAttribution->OnChangeCellAttributes = [this](int, int row, TGridCellAttributes& attributes) {
        const TMatiereClasse* matiere = row > 0 ? RowMatiere(row) : nullptr;
        if (!matiere || !matiere->Parent || !matiere->Matiere || matiere->Matiere->CODE_LIEN.isEmpty())
            return;
        switch (matiere->Matiere->TYPE_MATIERE) {
        case CategoryReligion:
            attributes.FontColor = Qt::darkGreen;
            break;
        case CategoryLangue:
            attributes.FontColor = Qt::blue;
            break;
        case CategoryFillesGarcons:
            attributes.FontColor = Qt::magenta;
            break;
        default:
            break;
        }
    };
}

TAttributionGrillePage::~TAttributionGrillePage() = default;

// Must be called before the page is used; it forgets any chosen grid. The blocker, held to the
// end, keeps the tree's filling from choosing a grid.
void TAttributionGrillePage::Setup(TAttributionGrilles& grilles)
{
    FGrilles = &grilles;
    FGrille = nullptr;
    FMaxima = GlobalParams.CodeCTI == QStringLiteral("CIP");
    const QSignalBlocker blocker(cxTreeView1);
    FillEcoleTree(&grilles.Ecole(), cxTreeView1, false, EcoleTreeGrilles, false);
    setupGrid();
}

// The later Column(ColCategorie) and Column(ColMatiere) calls read these columns back by index, so
// their order matters.
void TAttributionGrillePage::setupGrid()
{
    grdAttribution->Clear();
    grdAttribution->SetFixedRows(1);
    grdAttribution->SetFixedCols(0);
    auto column = [this](const char* name, const QString& title, int width, TGridEditor editor) {
        TGridColumn col;
        col.Name = QLatin1String(name);
        col.Title = title;
        col.Width = width;
        col.Editor = editor;
        return grdAttribution->AddColumn(col);
    };
    column("Matieres", QStringLiteral("Matieres"), 148, TGridEditor::ComboEdit);
    column("Professeurs", QStringLiteral("Professeurs"), 148, TGridEditor::ComboEdit);
    column("Categorie", QStringLiteral("Catégorie"), 154, TGridEditor::ComboList);
    if (FMaxima) {
        column("MaxJA1", QStringLiteral("Max JA1"), 49, TGridEditor::Edit);
        column("MaxPruef1", QStringLiteral("Max Prüf. 1"), 49, TGridEditor::Edit);
        column("MaxJA2", QStringLiteral("Max JA2"), 49, TGridEditor::Edit);
        column("MaxPruef2", QStringLiteral("Max Prüf. 2"), 49, TGridEditor::Edit);
    }
    // A category's position in TypesMatiereClasse is what TYPE_MATIERE stores, so the list's order
    // must not change.
    TGridColumn categorie = grdAttribution->Column(ColCategorie);
    categorie.Items.clear();
    for (QStringView type : TypesMatiereClasse)
        categorie.Items.append(type.toString());
    grdAttribution->SetColumn(ColCategorie, categorie);
    TGridColumn matiere = grdAttribution->Column(ColMatiere);
    matiere.MaxLength = MaxLibelle;
    grdAttribution->SetColumn(ColMatiere, matiere);
    // One heading spans every column; ChooseGrille gives it the grid's caption.
    grdAttribution->AddHeading(
        {QString(), 0, grdAttribution->ColCount() - 1, HeadingColor, HeadingFontColor, true});
    // The heading row plus one empty row to type into.
    grdAttribution->SetRowCount(2);
    grdAttribution->SetRowHeight(0, 50);
    // The German variant's page is wider by the four maxima columns.
    setMinimumWidth(FMaxima ? 650 + 150 : 650);
}

// Does nothing before Setup; the combo lists are always refreshed, the rows only when a grid is
// chosen.
void TAttributionGrillePage::wpAttributionPage()
{
    if (!FGrilles)
        return;
    refreshLists();
    // A subject deleted on the first page may have taken courses along.
    if (FGrille)
        fillGrid();
}

// Only catalogue subjects without a CODE_LIEN are offered by name; linked subjects enter through
// course creation. Every teacher is offered by full name.
void TAttributionGrillePage::refreshLists()
{
    QStringList matieres;
    const TMatieres& catalogue = FGrilles->Matieres();
    for (int i = 0; i < catalogue.Total(); ++i) {
        if (catalogue.GetItem(i)->CODE_LIEN.isEmpty())
            matieres.append(catalogue.GetItem(i)->LIBELLE_OFFICIEL);
    }
    TGridColumn matiere = grdAttribution->Column(ColMatiere);
    matiere.Items = sorted(matieres);
    grdAttribution->SetColumn(ColMatiere, matiere);
    QStringList professeurs;
    for (int i = 0; i < FGrilles->Professeurs().Total(); ++i)
        professeurs.append(FGrilles->Professeurs().GetItem(i)->GetFullName());
    TGridColumn professeur = grdAttribution->Column(ColProfesseur);
    professeur.Items = sorted(professeurs);
    grdAttribution->SetColumn(ColProfesseur, professeur);
}

// Null until a grid is chosen; callers mostly test FGrille before using it.
TMatieresClasse* TAttributionGrillePage::list()
{
    return FGrille ? &FGrilles->Of(FGrille) : nullptr;
}

void TAttributionGrillePage::cxTreeView1Change()
{
    ChooseGrille(NodeGrille(cxTreeView1->currentItem()));
}

// The pending edit is committed while FGrille still names the old grid, so it lands in the right
// list. A tree node that is not a grid leaves the current grid shown.
void TAttributionGrillePage::ChooseGrille(TGrilleClasse* grille)
{
    grdAttribution->CommitEdit();
    if (!grille || !FGrilles)
        return;
    FGrille = grille;
    // Rows typed without a subject are dropped with the grid they were typed for.
    FUnlisted.clear();
    // The heading is copied, cleared and added again to change only its caption.
    TGridHeading heading = grdAttribution->Heading(0);
    grdAttribution->ClearHeadings();
    heading.Caption = grille->CLASSE_CODE + QStringLiteral("  -  Options : ") + grille->GRILLE_CODE;
    grdAttribution->AddHeading(heading);
    // When the grid was chosen from outside the tree, its node is made current with signals
    // blocked so this method is not called again.
    if (QTreeWidgetItem* node = cxTreeView1->currentItem(); !node || NodeGrille(node) != grille) {
        for (QTreeWidgetItemIterator it(cxTreeView1); *it; ++it) {
            if (NodeGrille(*it) == grille) {
                const QSignalBlocker blocker(cxTreeView1);
                cxTreeView1->setCurrentItem(*it);
                break;
            }
        }
    }
    fillGrid();
}

// A course shows no category; a type outside TypesMatiereClasse shows blank. The cell object is
// the row's only link back to its record.
void TAttributionGrillePage::showRow(int row, TMatiereClasse* matiere)
{
    grdAttribution->SetCell(
        ColMatiere, row, matiere->Matiere ? matiere->Matiere->LIBELLE_OFFICIEL : QString());
    grdAttribution->SetCell(
        ColProfesseur, row, matiere->Professeur ? matiere->Professeur->GetFullName() : QString());
    const int type = matiere->TYPE_MATIERE;
    grdAttribution->SetCell(ColCategorie, row,
        !matiere->Parent && type >= 0 && type < int(TypesMatiereClasse.size())
            ? TypesMatiereClasse[type].toString()
            : QString());
    grdAttribution->SetCellObject(ColCategorie, row, matiere);
    if (FMaxima) {
        grdAttribution->SetCell(ColMaxJA1, row, IntToStrOrEmpty(matiere->MAX_PERIODE));
        grdAttribution->SetCell(ColMaxPruf1, row, IntToStrOrEmpty(matiere->MAX_BILAN));
        grdAttribution->SetCell(ColMaxJA2, row, IntToStrOrEmpty(matiere->MAX_PERIODE2));
        grdAttribution->SetCell(ColMaxPruf2, row, IntToStrOrEmpty(matiere->MAX_BILAN2));
    }
}

// Clears FUnlisted, so half-typed rows vanish, and keeps the cursor's column.
void TAttributionGrillePage::fillGrid(const TMatiereClasse* current)
{
    grdAttribution->CommitEdit();
    FUnlisted.clear();
    const int col = std::max(grdAttribution->Col(), 0);
    grdAttribution->SetRowCount(1);
    TMatieresClasse* matieres = list();
    if (!matieres)
        return;
    // Each group's courses right below it.
    QList<TMatiereClasse*> rows;
    // Order is top-level subjects as listed, each followed by its direct courses as listed: [A, c1
    // under B, B, c2 under A] gives rows A, c2, B, c1.
    for (int i = 0; i < matieres->Total(); ++i) {
        TMatiereClasse* matiere = matieres->GetItem(i);
        if (matiere->Parent)
            continue;
        rows.append(matiere);
        for (int j = 0; j < matieres->Total(); ++j) {
            if (matieres->GetItem(j)->Parent == matiere)
                rows.append(matieres->GetItem(j));
        }
    }
    // At least one data row stays, even for an empty list, so there is always a row to type into.
    grdAttribution->SetRowCount(1 + std::max<int>(1, static_cast<int>(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        showRow(r + 1, rows.at(r));
    // Focus returns to current's new row after a move, otherwise to the first data row.
    const int at = current ? static_cast<int>(rows.indexOf(const_cast<TMatiereClasse*>(current))) : -1;
    grdAttribution->FocusCell(col, at >= 0 ? at + 1 : 1);
}

TMatiereClasse* TAttributionGrillePage::RowMatiere(int row) const
{
    return static_cast<TMatiereClasse*>(grdAttribution->CellObject(ColCategorie, row));
}

// A row without a record gets a new one owned by the page, its POS taken from the row, and tied to
// the row so later edits of that row reuse it.
TMatiereClasse* TAttributionGrillePage::rowMatiereOrNew(int row)
{
    if (TMatiereClasse* matiere = RowMatiere(row))
        return matiere;
    FUnlisted.push_back(std::make_unique<TMatiereClasse>(*list()));
    TMatiereClasse* matiere = FUnlisted.back().get();
    matiere->POS = row;
    grdAttribution->SetCellObject(ColCategorie, row, matiere);
    return matiere;
}

// Only the subject column is ever read-only.
bool TAttributionGrillePage::grdAttributionGetReadOnly(int col, int row) const
{
    if (col != ColMatiere)
        return false;
    const TMatiereClasse* matiere = RowMatiere(row);
    if (!matiere)
        return false;
    // A course, or a religion or language group, keeps its subject.
    return matiere->Parent
        || (matiere->Matiere
            && (matiere->Matiere->TYPE_MATIERE == CategoryReligion
                || matiere->Matiere->TYPE_MATIERE == CategoryLangue));
}

// Empty text is refused. A subject found only with a CODE_LIEN counts as unknown, so after a Yes a
// new catalogue subject of that name is added.
bool TAttributionGrillePage::editMatiere(TMatiereClasse* matiere, const QString& text)
{
    if (text.isEmpty())
        return false;
    TMatieres& catalogue = FGrilles->Matieres();
    TMatiere* chosen = catalogue.FindByName(text, nullptr);
    if (!chosen || !chosen->CODE_LIEN.isEmpty()) {
        if (Dialogs().questionBox(
                QStringLiteral("Cette matière n'est pas reprise dans la liste des matières.\n\r"
                               "Voulez-vous l'ajouter ?"),
                QuestionButtons::YesNo)
            != mrYes)
            return false;
        auto created = std::make_unique<TMatiere>();
        created->LIBELLE_OFFICIEL = text;
        // The new subject is released only once Add accepts it; when Add throws EMatiereExist the
        // unique_ptr frees it.
        try {
            chosen = catalogue.Add(created.get());
        } catch (const EMatiereExist& error) {
            Dialogs().messageBox(error.message());
            return false;
        }
        created.release();
        refreshLists();
    }
    const TMatieresClasse& matieres = *list();
    // The same catalogue subject may not stand twice at top level; courses are not compared.
    for (int i = 0; i < matieres.Total(); ++i) {
        const TMatiereClasse* other = matieres.GetItem(i);
        if (other != matiere && !other->Parent && other->Matiere == chosen) {
            Dialogs().messageBox(QStringLiteral("La matiere est déjà attribuée"));
            return false;
        }
    }
    matiere->Matiere = chosen;
    return true;
}

bool TAttributionGrillePage::editProfesseur(TMatiereClasse* matiere, const QString& text)
{
    // An empty teacher cell removes the teacher, which counts as kept.
    if (text.isEmpty()) {
        matiere->Professeur = nullptr;
        return true;
    }
    TProfesseurs& professeurs = FGrilles->Professeurs();
    TProfesseur* chosen = nullptr;
    for (int i = 0; !chosen && i < professeurs.Total(); ++i) {
        // The caller has trimmed text already, so both sides are trimmed before UpperAZ.
        if (UpperAZ(professeurs.GetItem(i)->GetFullName().trimmed()) == UpperAZ(text))
            chosen = professeurs.GetItem(i);
    }
    if (!chosen) {
        if (Dialogs().questionBox(
                QStringLiteral("Ce professeur n'est pas repris dans la liste des professeurs.\n\r"
                               "Voulez-vous l'ajouter ?"),
                QuestionButtons::YesNo)
            != mrYes)
            return false;
        // The whole typed text becomes NOM. When AddIfNew refuses it, the teacher already stored
        // under that name is looked up and the new record is freed.
        auto created = std::make_unique<TProfesseur>();
        created->NOM = text;
        chosen = professeurs.AddIfNew(created.get());
        if (!chosen)
            chosen = professeurs.FindByName(text, QString());
        else
            created.release();
        if (!chosen)
            return false;
        refreshLists();
    }
    matiere->Professeur = chosen;
    return true;
}

// Row 0 is the heading. Even a refused edit gives the row a record, left in FUnlisted.
void TAttributionGrillePage::grdAttributionCellEdited(int col, int row)
{
    if (!FGrille || row < 1)
        return;
    TMatiereClasse* matiere = rowMatiereOrNew(row);
    const QString text = grdAttribution->Cell(col, row).trimmed();
    bool kept = true;
    switch (col) {
    case ColMatiere:
        kept = editMatiere(matiere, text);
        break;
    case ColProfesseur:
        kept = editProfesseur(matiere, text);
        break;
    // Only a top-level row takes a category, stored as its index in TypesMatiereClasse.
    case ColCategorie: {
        const auto found = std::find(TypesMatiereClasse.begin(), TypesMatiereClasse.end(), text);
        kept = found != TypesMatiereClasse.end() && !matiere->Parent;
        if (kept)
            matiere->TYPE_MATIERE = static_cast<int>(found - TypesMatiereClasse.begin());
        break;
    }
    // The maxima columns: empty means 0, so "12" stores 12 while "abc" stores 0 and blanks the
    // cell.
    default: {
        const std::optional<int> value = text.isEmpty() ? std::optional<int>(0) : ParseInteger(text);
        kept = value.has_value() && !matiere->Parent;
        if (!matiere->Parent) {
            const int maximum = value.value_or(0);
            if (col == ColMaxJA1)
                matiere->MAX_PERIODE = maximum;
            else if (col == ColMaxPruf1)
                matiere->MAX_BILAN = maximum;
            else if (col == ColMaxJA2)
                matiere->MAX_PERIODE2 = maximum;
            else if (col == ColMaxPruf2)
                matiere->MAX_BILAN2 = maximum;
        }
        break;
    }
    }
    // A refused value blanks the cell; a kept subject or teacher is rewritten as the catalogue
    // spells it.
    if (!kept)
        grdAttribution->SetCell(col, row, QString());
    else if (col == ColMatiere)
        grdAttribution->SetCell(col, row, matiere->Matiere->LIBELLE_OFFICIEL);
    else if (col == ColProfesseur)
        grdAttribution->SetCell(
            col, row, matiere->Professeur ? matiere->Professeur->GetFullName() : QString());
    // A row joins the list only once it has a subject; its record then leaves FUnlisted without
    // being freed.
    if (!matiere->Matiere)
        return;
    // Only a grid subject with a subject is listed.
    const auto unlisted = std::find_if(
        FUnlisted.begin(), FUnlisted.end(), [matiere](const auto& owned) { return owned.get() == matiere; });
    if (unlisted != FUnlisted.end()) {
        unlisted->release();
        FUnlisted.erase(unlisted);
    }
    // Add is called on every edit of a row that has a subject, whether it was listed before or
    // not.
    list()->Add(matiere);
}

// False while no grid is chosen.
bool TAttributionGrillePage::isEmpty()
{
    TMatieresClasse* matieres = list();
    return matieres && matieres->Total() == 0;
}

// Copying last year's grid is offered only onto a grid that has no subject yet, and only when last
// year's grid exists.
bool TAttributionGrillePage::copyPreviousYearOffered()
{
    return isEmpty() && list()->ExistsForPreviousYear();
}

void TAttributionGrillePage::popAttributionPopup()
{
    mnuAnneePrecedente->setEnabled(FGrille && copyPreviousYearOffered());
}

void TAttributionGrillePage::grdAttributionKeyDown(QKeyEvent* event)
{
    if (!FGrille)
        return;
    // Down on the last row adds a new row to type into.
    if (event->key() == Qt::Key_Down) {
        if (grdAttribution->Row() == grdAttribution->RowCount() - 1)
            grdAttribution->AddRow();
        return;
    }
    // The key event is accepted only when runShortcut took it.
    if (runShortcut(event->key(), false))
        event->accept();
}

void TAttributionGrillePage::cxTreeView1KeyUp(int key)
{
    if (FGrille)
        runShortcut(key, true);
}

// Every key it knows answers true even when nothing was done, so the event counts as handled.
bool TAttributionGrillePage::runShortcut(int key, bool fromTree)
{
    switch (key) {
    case Qt::Key_F2:
        // From the tree only onto a grid that has no subject yet.
        if (!fromTree || isEmpty())
            RecopierGrillePrecedente();
        return true;
    case Qt::Key_F5:
        CreerCoursReligion();
        return true;
    case Qt::Key_F6:
        CreerCoursLangue();
        return true;
    case Qt::Key_F7:
        CreerCoursFillesGarcons();
        return true;
    case Qt::Key_F8:
    case Qt::Key_F9:
        // F8 copies the subjects alone, F9 the subjects with their teachers.
        if (copyPreviousYearOffered())
            CopierAnneePrecedente(key == Qt::Key_F9);
        return true;
    default:
        return false;
    }
}

// A row not yet in the list cannot move; the moved subject keeps the focus.
void TAttributionGrillePage::MonterMatiere()
{
    TMatiereClasse* matiere = RowMatiere(grdAttribution->Row());
    if (!matiere || list()->IndexOf(matiere) < 0)
        return;
    list()->MoveUp(matiere);
    fillGrid(matiere);
}

void TAttributionGrillePage::DescendreMatiere()
{
    TMatiereClasse* matiere = RowMatiere(grdAttribution->Row());
    if (!matiere || list()->IndexOf(matiere) < 0)
        return;
    list()->MoveDown(matiere);
    fillGrid(matiere);
}

// Walks the tree in display order and answers the nearest grid node before the current grid, or
// null when it comes first or is not found.
TGrilleClasse* TAttributionGrillePage::previousGrille() const
{
    TGrilleClasse* previous = nullptr;
    for (QTreeWidgetItemIterator it(cxTreeView1); *it; ++it) {
        TGrilleClasse* grille = NodeGrille(*it);
        if (grille == FGrille)
            return previous;
        if (grille)
            previous = grille;
    }
    return nullptr;
}

void TAttributionGrillePage::RecopierGrillePrecedente()
{
    TGrilleClasse* previous = FGrille ? previousGrille() : nullptr;
    if (!previous)
        return;
    list()->CopyFrom(FGrilles->Of(previous));
    fillGrid();
}

// An unlisted row is not in the list; refilling the grid discards it.
void TAttributionGrillePage::EnleverMatiere()
{
    const int row = grdAttribution->Row();
    TMatiereClasse* matiere = RowMatiere(row);
    if (!matiere)
        return;
    if (list()->IndexOf(matiere) >= 0)
        list()->Delete(matiere);
    fillGrid();
}

// The teacher is removed from the record; only a listed record is passed to Add again, and the
// cell is blanked in either case.
void TAttributionGrillePage::EnleverProfesseur()
{
    const int row = grdAttribution->Row();
    TMatiereClasse* matiere = RowMatiere(row);
    if (!matiere)
        return;
    matiere->Professeur = nullptr;
    if (list()->IndexOf(matiere) >= 0)
        list()->Add(matiere);
    grdAttribution->SetCell(ColProfesseur, row, QString());
}

// The grid is redrawn only when at least one course was created.
void TAttributionGrillePage::CreerCoursReligion()
{
    if (FGrille && !::CreerCoursReligion(*list(), *FGrille).isEmpty())
        fillGrid();
}

void TAttributionGrillePage::CreerCoursLangue()
{
    if (FGrille && !::CreerCoursLangue(*list(), *FGrille).isEmpty())
        fillGrid();
}

void TAttributionGrillePage::CreerCoursFillesGarcons()
{
    if (FGrille && !::CreerCoursFillesGarcons(*list(), *FGrille).isEmpty())
        fillGrid();
}

// The check repeats the menu's enabling test, since F8 and F9 or a direct call may arrive without
// it.
void TAttributionGrillePage::CopierAnneePrecedente(bool withProfesseurs)
{
    if (!FGrille || !copyPreviousYearOffered())
        return;
    list()->CopyPreviousYear(withProfesseurs);
    fillGrid();
}
