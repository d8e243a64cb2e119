/*
 * Builds and runs the wizard's teachers page, which shows a one-column table of teacher names
 * beside a detail form with a title, names, a password and three buttons. Setup binds the page to
 * the wizard's grilles object and fills the title list from Civilites and the table from the
 * grilles' teacher collection. Every handler reads FGrilles, so Setup must run first. Each table
 * cell carries its teacher's pointer, so rows map back to teachers whatever the sort order.
 * Adding, modifying and deleting change the collection and then patch the table row by row instead
 * of refilling it.
 */
#include "attribution/AttributionProfsPage.h"

#include "attribution/AttributionGrilles.h"
#include "core/Dialogs.h"
#include "core/LanguageGlobals.h"
#include "model/Professeurs.h"
#include "widgets/ControlHelpers.h"
#include "widgets/ExceptionGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <memory>

namespace {

// The columns NOM, PRENOM and the password the login accepts.
constexpr int MaxNom = 50;
constexpr int MaxMotDePasse = 20;

// Wraps the pointer as a void* QVariant. showRow stores this form, RowProfesseur casts it back,
// and SelectGridRowByObject is given the same form to find the row.
QVariant objectOf(TProfesseur* professeur)
{
    return QVariant::fromValue(static_cast<void*>(professeur));
}

}  // namespace

TAttributionProfsPage::TAttributionProfsPage(QWidget* parent)
    : TWizardPage(parent)
{
    SetHeader(QStringLiteral("Création des professeurs"),
        QStringLiteral("Cet écran vous permet de gérer les professeurs qui vont être assignés aux grilles"));

    // The table has no rows until fillList runs. Cells are read-only and selection covers one
    // whole row, so currentRow names the single teacher that Modification and Suppression act on.
    grdProfs = new QTableWidget(0, 1, this);
    grdProfs->setObjectName(QStringLiteral("grdProfs"));
    grdProfs->setHorizontalHeaderLabels({QStringLiteral("Professeurs")});
    grdProfs->horizontalHeader()->setStretchLastSection(true);
    grdProfs->verticalHeader()->hide();
    grdProfs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdProfs->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdProfs->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* detail = new QGroupBox(QStringLiteral("Détail"), this);
    detail->setObjectName(QStringLiteral("gbDetailProf"));
    auto* form = new QFormLayout(detail);
    cmbTitre = new QComboBox(detail);
    cmbTitre->setObjectName(QStringLiteral("cmbTitre"));
    form->addRow(QStringLiteral("Titre:"), cmbTitre);
    auto edit = [detail](const char* name, int maxLength) {
        auto* lineEdit = new QLineEdit(detail);
        lineEdit->setObjectName(QLatin1String(name));
        lineEdit->setMaxLength(maxLength);
        return lineEdit;
    };
    edNom = edit("edNom", MaxNom);
    form->addRow(QStringLiteral("Nom:"), edNom);
    edPrenom = edit("edPrenom", MaxNom);
    form->addRow(QStringLiteral("Prénom:"), edPrenom);
    edMotDePasse = edit("edMotDePasse", MaxMotDePasse);
    edMotDePasse->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Mot de passe:"), edMotDePasse);
    auto button = [detail](const char* name, const QString& caption) {
        auto* pushButton = new QPushButton(caption, detail);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setAutoDefault(false);
        return pushButton;
    };
    btnAjourProf = button("btnAjourProf", QStringLiteral("Ajout"));
    Button2 = button("Button2", QStringLiteral("Modification"));
    Button3 = button("Button3", QStringLiteral("Supression"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAjourProf);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    form->addRow(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grdProfs, 1);
    layout->addWidget(detail, 1, Qt::AlignTop);

    // Only a mouse click on a cell loads the detail form; moving the current row with the keyboard
    // does not.
    connect(grdProfs, &QTableWidget::cellClicked, this,
        [this](int row, int) { RunGuarded([&] { grdProfsClick(row); }); });
    connect(btnAjourProf, &QPushButton::clicked, this, [this] { RunGuarded([&] { btnAjourProfClick(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { RunGuarded([&] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { RunGuarded([&] { Button3Click(); }); });
}

// The combo is cleared before it is refilled, so a repeated Setup does not duplicate titles. The
// detail is cleared only after the combo has items, so index 0 exists.
void TAttributionProfsPage::Setup(TAttributionGrilles& grilles)
{
    FGrilles = &grilles;
    cmbTitre->clear();
    // The combo's index is the title code: grdProfsClick selects index CODE_TITRE and the buttons
    // store currentIndex, so the order of Civilites must match the codes.
    for (const QString& civilite : Civilites)
        cmbTitre->addItem(civilite);
    clearDetail();
    fillList();
}

void TAttributionProfsPage::showRow(int row, TProfesseur* professeur)
{
    // Replaces any item already in the row. The apply icon appears only when the password has
    // characters other than whitespace, and RowHasPasswordImage reads this icon.
    auto* cell = new QTableWidgetItem(professeur->GetFullName());
    cell->setData(Qt::UserRole, objectOf(professeur));
    if (!professeur->MOT_PASSE.trimmed().isEmpty())
        cell->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton));
    grdProfs->setItem(row, 0, cell);
}

void TAttributionProfsPage::fillList()
{
    // clearContents keeps the row count, and setRowCount then sizes the table to the collection.
    // After the sort, row i no longer matches GetItem(i), which is why rows are mapped back
    // through the stored pointer.
    grdProfs->clearContents();
    const TProfesseurs& professeurs = FGrilles->Professeurs();
    grdProfs->setRowCount(professeurs.Total());
    for (int i = 0; i < professeurs.Total(); ++i)
        showRow(i, professeurs.GetItem(i));
    SortFirstColumn(grdProfs);
}

TProfesseur* TAttributionProfsPage::RowProfesseur(int row) const
{
    // Returns null for a row without an item, such as row -1 when nothing is current.
    const QTableWidgetItem* cell = grdProfs->item(row, 0);
    return cell ? static_cast<TProfesseur*>(cell->data(Qt::UserRole).value<void*>()) : nullptr;
}

bool TAttributionProfsPage::RowHasPasswordImage(int row) const
{
    const QTableWidgetItem* cell = grdProfs->item(row, 0);
    return cell && !cell->icon().isNull();
}

void TAttributionProfsPage::clearDetail()
{
    cmbTitre->setCurrentIndex(0);
    edNom->clear();
    edPrenom->clear();
    edMotDePasse->clear();
}

void TAttributionProfsPage::grdProfsClick(int row)
{
    // Makes the clicked row current so that Modification and Suppression act on it.
    grdProfs->setCurrentCell(row, 0);
    const TProfesseur* professeur = RowProfesseur(row);
    if (!professeur) {
        clearDetail();
        return;
    }
    cmbTitre->setCurrentIndex(professeur->CODE_TITRE);
    edNom->setText(professeur->NOM);
    edPrenom->setText(professeur->PRENOM);
    // The password box starts blank because a blank box leaves the password unchanged on
    // Modification.
    edMotDePasse->clear();
}

void TAttributionProfsPage::btnAjourProfClick()
{
    // The unique_ptr owns the new teacher until AddIfNew accepts it, so a refused teacher is freed
    // when the method returns.
    auto professeur = std::make_unique<TProfesseur>();
    professeur->NOM = edNom->text().trimmed();
    professeur->PRENOM = edPrenom->text().trimmed();
    professeur->SetCodeTitre(cmbTitre->currentIndex());
    professeur->SetPassword(edMotDePasse->text());
    // Nothing for a teacher without names or one already listed.
    TProfesseur* added = FGrilles->Professeurs().AddIfNew(professeur.get());
    if (!added)
        return;
    professeur.release();
    // The row is appended, then the table is sorted and the new row is found again by its pointer,
    // since its sorted position is not known in advance.
    const int row = grdProfs->rowCount();
    grdProfs->insertRow(row);
    showRow(row, added);
    SortFirstColumn(grdProfs);
    SelectGridRowByObject(grdProfs, 0, objectOf(added), true);
    clearDetail();
    cmbTitre->setFocus();
}

void TAttributionProfsPage::Button2Click()
{
    // Acts on the current row's teacher. Nothing happens when there is no such teacher or when
    // both names are blank.
    const int row = grdProfs->currentRow();
    TProfesseur* professeur = RowProfesseur(row);
    if (!professeur)
        return;
    const QString nom = edNom->text().trimmed();
    const QString prenom = edPrenom->text().trimmed();
    if (nom.isEmpty() && prenom.isEmpty())
        return;
    // The duplicate is refused before anything changes.
    if (FGrilles->Professeurs().FindByName(nom, prenom, professeur))
        throw EProfExistant();
    professeur->NOM = nom;
    professeur->PRENOM = prenom;
    professeur->SetCodeTitre(cmbTitre->currentIndex());
    // A blank box keeps the password the teacher has.
    if (!edMotDePasse->text().isEmpty())
        professeur->SetPassword(edMotDePasse->text());
    FGrilles->Professeurs().Add(professeur);
    // Redraws the row's name and icon. The table is not sorted again, so the row keeps its place.
    showRow(row, professeur);
    edMotDePasse->clear();
}

void TAttributionProfsPage::Button3Click()
{
    const int row = grdProfs->currentRow();
    TProfesseur* professeur = RowProfesseur(row);
    if (!professeur)
        return;
    // A teacher still attributed to a class is kept, and only a message is shown.
    if (FGrilles->ProfesseurIsAttribue(professeur)) {
        ShowInformation(QStringLiteral(
            "Ce professeur ne peut être supprimé car celui-ci est attribué à une ou plusieurs classes."));
        return;
    }
    // A teacher whose state is still osNew was never stored. The state is read before Delete so
    // the object can be freed here afterwards.
    const bool stored = professeur->State() != osNew;
    FGrilles->Professeurs().Delete(professeur);
    if (!stored)
        delete professeur;  // taken out only: it is ours again
    grdProfs->removeRow(row);
    clearDetail();
}
