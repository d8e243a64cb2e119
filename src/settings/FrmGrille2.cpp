/*
 * Lists the grids of the shared grid table in the grid page, by class code and grid code. It edits
 * one grid at a time through a class chosen from the class list, a code and a description.
 * FillChoices rebuilds the class list from the shared class table. ShowRecord and StoreDetails
 * move a TGrille's three texts to and from the fields.
 */
#include "settings/FrmGrille2.h"

#include "core/GlobalParams.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "widgets/ItemListWidgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace {
// The lengths of GRILLE's columns.
constexpr int MaxCodeGrille = 20;
// The line edits cut typed text at these lengths.
constexpr int MaxDescription = 500;

const TGrille* AsGrille(const TBaseObject* record)
{
    return static_cast<const TGrille*>(record);
}
}  // namespace

TFrmGrille2::TFrmGrille2(QWidget* parent)
    : TSettingsGridPage(parent, QStringLiteral("FrmGrille2"), QStringLiteral("Gestion des Grilles - Options"),
        {QStringLiteral("Code Classe"), QStringLiteral("Code Grille")}, {110, 110})
{
    cmbClasse = new QComboBox(grpDetail);
    cmbClasse->setObjectName(QStringLiteral("cmbClasse"));
    edCodeGrille = new QLineEdit(grpDetail);
    edCodeGrille->setObjectName(QStringLiteral("edCodeGrille"));
    edCodeGrille->setMaxLength(MaxCodeGrille);
    edDescription = new QLineEdit(grpDetail);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edDescription->setMaxLength(MaxDescription);
    DetailLayout()->addRow(QStringLiteral("Code Classe:"), cmbClasse);
    DetailLayout()->addRow(QStringLiteral("Code Grille:"), edCodeGrille);
    DetailLayout()->addRow(QStringLiteral("Description:"), edDescription);
}

TDistributor& TFrmGrille2::Collection() const
{
    return *GlobalParams.Grilles;
}

QStringList TFrmGrille2::RowTexts(const TBaseObject* record) const
{
    return {AsGrille(record)->CLASSE_CODE, AsGrille(record)->GRILLE_CODE};
}

void TFrmGrille2::FillChoices()
{
    TItemList classes;
    if (GlobalParams.MetaClasses)
        GlobalParams.MetaClasses->FillList(classes);
    FillComboBox(cmbClasse, classes);
}

void TFrmGrille2::ShowRecord(const TBaseObject* record)
{
    const TGrille* grille = AsGrille(record);
    // The class is matched exactly, case included. A code that is not in the list leaves no class
    // selected, and CanSave then refuses the save until one is chosen.
    cmbClasse->setCurrentIndex(
        cmbClasse->findText(grille->CLASSE_CODE, Qt::MatchExactly | Qt::MatchCaseSensitive));
    edCodeGrille->setText(grille->GRILLE_CODE);
    edDescription->setText(grille->DESCRIPTION);
}

void TFrmGrille2::ClearDetails()
{
    // No class is selected, so a new grid cannot be saved until one is chosen.
    cmbClasse->setCurrentIndex(-1);
    edCodeGrille->clear();
    edDescription->clear();
}

QWidget* TFrmGrille2::FirstField() const
{
    return cmbClasse;
}

bool TFrmGrille2::CanSave() const
{
    return !edCodeGrille->text().trimmed().isEmpty() && cmbClasse->currentIndex() >= 0;
}

TBaseObject* TFrmGrille2::CreateRecord() const
{
    return new TGrille;
}

void TFrmGrille2::StoreDetails(TBaseObject* record)
{
    auto* grille = static_cast<TGrille*>(record);
    // The class code is the chosen entry's text, the same text that ShowRecord matched against.
    grille->CLASSE_CODE = cmbClasse->currentText();
    grille->GRILLE_CODE = edCodeGrille->text();
    grille->DESCRIPTION = edDescription->text();
}
