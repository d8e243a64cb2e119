/*
 * Shows the subject catalogue one tab at a time and edits it through the detail box. The current
 * tab decides which subjects are listed, by category and by whether a link code is set, and which
 * detail fields are visible. Each row keeps a pointer to its subject in its user data, which
 * RowMatiere reads back. Add, modify and delete act on the catalogue of the grid lists given to
 * Setup, which has to run before any handler. Delete also asks those lists whether the subject is
 * in use and makes them drop its courses.
 */
#include "attribution/AttributionMatieresPage.h"

#include "attribution/AttributionGrilles.h"
#include "core/Dialogs.h"
#include "model/Matieres.h"
#include "widgets/ControlHelpers.h"
#include "widgets/ExceptionGuard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Tab indexes follow the order in which the constructor adds the tabs.
enum Tab { TabGeneraux = 0, TabPhilosophiques = 1, TabLangues = 2 };
// Categories are indexes into CategoriesMatiere: TYPE_MATIERE is stored as the category combo's
// index and shown by setting that index back.
constexpr int CategoryReligion = 1;
constexpr int CategoryLangue = 2;
// The subjects' names: LIBELLE_OFFICIEL.
constexpr int MaxLibelle = 100;
constexpr int MaxCodeLien = 20;

// The pointer is kept untyped in the cell's user role; RowMatiere casts it back to TMatiere.
QVariant objectOf(TMatiere* matiere)
{
    return QVariant::fromValue(static_cast<void*>(matiere));
}

}  // namespace

TAttributionMatieresPage::TAttributionMatieresPage(QWidget* parent)
    : TWizardPage(parent)
{
    SetHeader(QStringLiteral("Création des matières"),
        QStringLiteral("Cet écran vous permet de gérer les matières enseignées dans votre établissement"));

    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    // The tabs sit under the list, in the same column of the layout.
    TabSet1->setShape(QTabBar::RoundedSouth);
    const std::array<std::pair<QString, QColor>, 3> tabs{{{QStringLiteral("Cours Généraux "), Qt::black},
        {QStringLiteral("Cours Philosophiques "), Qt::darkGreen},
        {QStringLiteral("Cours de Langues "), Qt::blue}}};
    // addTab returns the new tab's index, which is then used to colour that tab.
    for (const auto& [caption, color] : tabs)
        TabSet1->setTabTextColor(TabSet1->addTab(caption), color);
    QFont bold = TabSet1->font();
    bold.setBold(true);
    TabSet1->setFont(bold);

    grdMatieres = new QTableWidget(0, 1, this);
    grdMatieres->setObjectName(QStringLiteral("grdMatieres"));
    grdMatieres->setHorizontalHeaderLabels({QStringLiteral("Matières")});
    grdMatieres->horizontalHeader()->setStretchLastSection(true);
    grdMatieres->verticalHeader()->hide();
    // The list itself is never edited; changes go through the detail box and its buttons.
    grdMatieres->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMatieres->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMatieres->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* detail = new QGroupBox(QStringLiteral("Détail"), this);
    detail->setObjectName(QStringLiteral("gbDetailMatiere"));
    auto* form = new QFormLayout(detail);
    edLibelleOfficiel = new QLineEdit(detail);
    edLibelleOfficiel->setObjectName(QStringLiteral("edLibelleOfficiel"));
    edLibelleOfficiel->setMaxLength(MaxLibelle);
    form->addRow(QStringLiteral("Libellé Officiel:"), edLibelleOfficiel);
    cmbCategorieMatiere = new QComboBox(detail);
    cmbCategorieMatiere->setObjectName(QStringLiteral("cmbCategorieMatiere"));
    for (QStringView category : CategoriesMatiere)
        cmbCategorieMatiere->addItem(category.toString());
    lblCategorieMatiere = new QLabel(QStringLiteral("Famille:"), detail);
    form->addRow(lblCategorieMatiere, cmbCategorieMatiere);
    edCodeLien = new QLineEdit(detail);
    edCodeLien->setObjectName(QStringLiteral("edCodeLien"));
    edCodeLien->setMaxLength(MaxCodeLien);
    lblCodeLien = new QLabel(QStringLiteral("Code Unique:"), detail);
    form->addRow(lblCodeLien, edCodeLien);
    cmbTypeSousMatiere = new QComboBox(detail);
    cmbTypeSousMatiere->setObjectName(QStringLiteral("cmbTypeSousMatiere"));
    for (QStringView rank : TypesSousMatiere)
        cmbTypeSousMatiere->addItem(rank.toString());
    lblTypeSousMatiere = new QLabel(QStringLiteral("Sous Famille:"), detail);
    form->addRow(lblTypeSousMatiere, cmbTypeSousMatiere);
    // setAutoDefault(false) keeps these buttons from becoming the default button when they take
    // the focus.
    auto button = [detail](const char* name, const QString& caption) {
        auto* pushButton = new QPushButton(caption, detail);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setAutoDefault(false);
        return pushButton;
    };
    btnAjoutMatiere = button("btnAjoutMatiere", QStringLiteral("Ajout"));
    btnModifieMatiere = button("btnModifieMatiere", QStringLiteral("Modification"));
    btnEffaceMatiere = button("btnEffaceMatiere", QStringLiteral("Supression"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAjoutMatiere);
    buttons->addWidget(btnModifieMatiere);
    buttons->addWidget(btnEffaceMatiere);
    form->addRow(buttons);

    auto* list = new QVBoxLayout;
    list->setSpacing(0);
    list->addWidget(grdMatieres, 1);
    list->addWidget(TabSet1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(list, 1);
    layout->addWidget(detail, 1, Qt::AlignTop);

    // tabBarClicked is emitted on the click, before the current tab changes, so TabSet1Click sets
    // the current index itself.
    connect(
        TabSet1, &QTabBar::tabBarClicked, this, [this](int tab) { RunGuarded([&] { TabSet1Click(tab); }); });
    connect(grdMatieres, &QTableWidget::cellClicked, this,
        [this](int row, int) { RunGuarded([&] { grdMatieresClick(row); }); });
    // A category change only toggles the sub-family field, so it runs outside RunGuarded.
    connect(cmbCategorieMatiere, &QComboBox::currentIndexChanged, this, [this] { showSousMatiere(); });
    connect(btnAjoutMatiere, &QPushButton::clicked, this,
        [this] { RunGuarded([&] { btnAjoutMatiereClick(); }); });
    connect(btnModifieMatiere, &QPushButton::clicked, this,
        [this] { RunGuarded([&] { btnModifieMatiereClick(); }); });
    connect(btnEffaceMatiere, &QPushButton::clicked, this,
        [this] { RunGuarded([&] { btnEffaceMatiereClick(); }); });
}

void TAttributionMatieresPage::Setup(TAttributionGrilles& grilles)
{
    FGrilles = &grilles;
    // Showing the general tab also fills the list.
    TabSet1Click(TabGeneraux);
    edLibelleOfficiel->setFocus();
}

// A subject with a link code is listed only under its category's tab; a subject without one is
// listed under the general tab, whatever its category. For example, TYPE_MATIERE 2 with an empty
// CODE_LIEN is shown under Cours Généraux, not Cours de Langues.
bool TAttributionMatieresPage::listed(const TMatiere* matiere) const
{
    switch (TabSet1->currentIndex()) {
    case TabPhilosophiques:
        return matiere->TYPE_MATIERE == CategoryReligion && !matiere->CODE_LIEN.isEmpty();
    case TabLangues:
        return matiere->TYPE_MATIERE == CategoryLangue && !matiere->CODE_LIEN.isEmpty();
    default:
        return matiere->CODE_LIEN.isEmpty();
    }
}

void TAttributionMatieresPage::fillList()
{
    // Rows are rebuilt in catalogue order and then sorted by name.
    grdMatieres->clearContents();
    grdMatieres->setRowCount(0);
    const TMatieres& matieres = FGrilles->Matieres();
    for (int i = 0; i < matieres.Total(); ++i) {
        TMatiere* matiere = matieres.GetItem(i);
        if (!listed(matiere))
            continue;
        const int row = grdMatieres->rowCount();
        grdMatieres->insertRow(row);
        auto* cell = new QTableWidgetItem(matiere->LIBELLE_OFFICIEL);
        cell->setData(Qt::UserRole, objectOf(matiere));
        grdMatieres->setItem(row, 0, cell);
    }
    SortFirstColumn(grdMatieres);
}

void TAttributionMatieresPage::TabSet1Click(int tab)
{
    // tabBarClicked passes -1 for a click outside every tab.
    if (tab < 0)
        return;
    TabSet1->setCurrentIndex(tab);
    const bool general = tab == TabGeneraux;
    lblCategorieMatiere->setVisible(general);
    cmbCategorieMatiere->setVisible(general);
    lblCodeLien->setVisible(!general);
    edCodeLien->setVisible(!general);
    // On the religion and language tabs the hidden category combo takes that tab's category, so
    // Add gives new subjects that category; on Cours de Langues, TYPE_MATIERE becomes 2.
    if (!general)
        cmbCategorieMatiere->setCurrentIndex(tab == TabPhilosophiques ? CategoryReligion : CategoryLangue);
    // clearDetail runs after the index is set because it resets the category only on the general
    // tab.
    clearDetail();
    fillList();
}

TMatiere* TAttributionMatieresPage::RowMatiere(int row) const
{
    const QTableWidgetItem* cell = grdMatieres->item(row, 0);
    // A row without an item, or the blank item left after the last delete, carries no object and
    // gives null.
    return cell ? static_cast<TMatiere*>(cell->data(Qt::UserRole).value<void*>()) : nullptr;
}

int TAttributionMatieresPage::selectedRow() const
{
    return grdMatieres->currentRow();
}

void TAttributionMatieresPage::grdMatieresClick(int row)
{
    // Making the row current lets selectedRow name it for Modify and Delete.
    grdMatieres->setCurrentCell(row, 0);
    const TMatiere* matiere = RowMatiere(row);
    if (!matiere) {
        clearDetail();
        return;
    }
    edLibelleOfficiel->setText(matiere->LIBELLE_OFFICIEL);
    cmbCategorieMatiere->setCurrentIndex(matiere->TYPE_MATIERE);
    edCodeLien->setText(matiere->CODE_LIEN);
    cmbTypeSousMatiere->setCurrentIndex(matiere->TYPE_SOUSMATIERE);
    // Called directly because currentIndexChanged fires only when the index actually changes.
    showSousMatiere();
}

void TAttributionMatieresPage::cmbCategorieMatiereChange()
{
    showSousMatiere();
}

void TAttributionMatieresPage::showSousMatiere()
{
    // The sub-family is offered only for language subjects on the general tab.
    const bool shown
        = TabSet1->currentIndex() == TabGeneraux && cmbCategorieMatiere->currentIndex() == CategoryLangue;
    lblTypeSousMatiere->setVisible(shown);
    cmbTypeSousMatiere->setVisible(shown);
}

void TAttributionMatieresPage::clearDetail()
{
    edLibelleOfficiel->clear();
    edCodeLien->clear();
    // On the other tabs the category stays the one TabSet1Click gave the tab.
    if (TabSet1->currentIndex() == TabGeneraux)
        cmbCategorieMatiere->setCurrentIndex(0);
    cmbTypeSousMatiere->setCurrentIndex(0);
    showSousMatiere();
}

void TAttributionMatieresPage::btnAjoutMatiereClick()
{
    // A subject without a name is no subject.
    if (edLibelleOfficiel->text().trimmed().isEmpty())
        return;
    auto matiere = std::make_unique<TMatiere>();
    matiere->LIBELLE_OFFICIEL = edLibelleOfficiel->text().trimmed();
    matiere->TYPE_MATIERE = cmbCategorieMatiere->currentIndex();
    // A hidden link code field means the general tab; subjects added there get no link code, which
    // keeps them listed on that tab.
    matiere->CODE_LIEN = edCodeLien->isHidden() ? QString() : edCodeLien->text().trimmed();
    matiere->TYPE_SOUSMATIERE = cmbTypeSousMatiere->currentIndex();
    // Raises EMatiereExist for a name already taken: the subject stays ours.
    TMatiere* added = FGrilles->Matieres().Add(matiere.get());
    // The pointer is released only after Add returned, so a throwing Add leaves the unique_ptr to
    // free the subject.
    matiere.release();
    // A row is added only when the new subject belongs to the current tab.
    if (listed(added)) {
        int row = grdMatieres->rowCount();
        // A trailing blank row, left by deleting the only subject, is reused instead of adding
        // another. With one blank row, row becomes 0 and the new subject fills it.
        if (row > 0 && !RowMatiere(row - 1))
            --row;
        else
            grdMatieres->insertRow(row);
        auto* cell = new QTableWidgetItem(added->LIBELLE_OFFICIEL);
        cell->setData(Qt::UserRole, objectOf(added));
        grdMatieres->setItem(row, 0, cell);
        // Selection goes by object because sorting moves the new row.
        SortFirstColumn(grdMatieres);
        SelectGridRowByObject(grdMatieres, 0, objectOf(added), true);
    }
    clearDetail();
    edLibelleOfficiel->setFocus();
}

void TAttributionMatieresPage::btnModifieMatiereClick()
{
    const int row = selectedRow();
    TMatiere* matiere = RowMatiere(row);
    if (!matiere)
        return;
    // When FindByName finds the name, given the edited subject along with it, the change is
    // refused before any field is altered, and the error's message is shown rather than thrown.
    if (FGrilles->Matieres().FindByName(edLibelleOfficiel->text(), matiere)) {
        Dialogs().messageBox(EMatiereExist().message());
        return;
    }
    matiere->LIBELLE_OFFICIEL = edLibelleOfficiel->text().trimmed();
    matiere->TYPE_MATIERE = cmbCategorieMatiere->currentIndex();
    matiere->TYPE_SOUSMATIERE = cmbTypeSousMatiere->currentIndex();
    // While the link code field is hidden, the stored link code is kept.
    matiere->CODE_LIEN = edCodeLien->isHidden() ? matiere->CODE_LIEN : edCodeLien->text().trimmed();
    FGrilles->Matieres().Modify(matiere);
    // Only the row's text changes here; the list is filtered and sorted again when a tab is next
    // shown.
    grdMatieres->item(row, 0)->setText(matiere->LIBELLE_OFFICIEL);
    clearDetail();
}

void TAttributionMatieresPage::btnEffaceMatiereClick()
{
    const int row = selectedRow();
    TMatiere* matiere = RowMatiere(row);
    if (!matiere)
        return;
    // Refused while a grid of this year holds the subject, counting unsaved changes, or a grid of
    // another year names it.
    if (FGrilles->MatiereIsAttribuee(matiere)) {
        ShowInformation(QStringLiteral(
            "Cette matière ne peut être supprimée car celle-ci est attribuée à une ou plusieurs grille."));
        return;
    }
    // The state is read before Delete; it decides below whether the page frees the subject.
    const bool stored = matiere->State() != osNew;
    FGrilles->Matieres().Delete(matiere);
    // The grid lists drop the subject's courses after the catalogue has let it go.
    FGrilles->DropMatiere(matiere);
    if (!stored)
        delete matiere;  // taken out only: it is ours again
    // The list keeps at least one row: the last subject's row is blanked rather than removed, and
    // Add reuses that blank row.
    if (grdMatieres->rowCount() > 1)
        grdMatieres->removeRow(row);
    else
        grdMatieres->setItem(row, 0, new QTableWidgetItem);
    clearDetail();
}
