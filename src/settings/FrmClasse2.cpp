/*
 * Lists the classes of the shared class table in the grid page and edits one at a time through
 * three fields: code, study year and teaching type. The base page reaches this class through its
 * overrides, which give the collection, the row texts, the choice lists and the details.
 * ShowRecord and StoreDetails move values between a TMetaClasse and the fields, and CanSave
 * refuses a save while the code is blank.
 */
#include "settings/FrmClasse2.h"

#include "core/GlobalParams.h"
#include "model/MetaClasses.h"
#include "model/TypesLibrarie.h"
#include "widgets/ItemListWidgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace {
constexpr int FamilleTypeEnseignement = 7;
constexpr int MaxCodeClasse = 20;  // METACLASSE.CLASSE_CODE

const TMetaClasse* AsClasse(const TBaseObject* record)
{
    return static_cast<const TMetaClasse*>(record);
}
}  // namespace

TFrmClasse2::TFrmClasse2(QWidget* parent)
    : TSettingsGridPage(parent, QStringLiteral("FrmClasse2"), QStringLiteral("Gestion des Classes"),
        {QStringLiteral("Code Classe")}, {140})
{
    edCodeClasse = new QLineEdit(grpDetail);
    edCodeClasse->setObjectName(QStringLiteral("edCodeClasse"));
    edCodeClasse->setMaxLength(MaxCodeClasse);
    cmbAnnee = new QComboBox(grpDetail);
    cmbAnnee->setObjectName(QStringLiteral("cmbAnnee"));
    // The study year is chosen from the list, or typed.
    cmbAnnee->setEditable(true);
    cmbAnnee->setInsertPolicy(QComboBox::NoInsert);
    for (int annee = 1; annee <= 7; ++annee)
        cmbAnnee->addItem(QString::number(annee));
    // No year is selected until a record is shown, so the field starts empty rather than at 1.
    cmbAnnee->setCurrentIndex(-1);
    cmbTypeEnseignement = new QComboBox(grpDetail);
    cmbTypeEnseignement->setObjectName(QStringLiteral("cmbTypeEnseignement"));
    cmbTypeEnseignement->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    DetailLayout()->addRow(QStringLiteral("Code Classe:"), edCodeClasse);
    DetailLayout()->addRow(QStringLiteral("Année:"), cmbAnnee);
    DetailLayout()->addRow(QStringLiteral("Type Enseignement:"), cmbTypeEnseignement);
}

TDistributor& TFrmClasse2::Collection() const
{
    return *GlobalParams.MetaClasses;
}

QStringList TFrmClasse2::RowTexts(const TBaseObject* record) const
{
    return {AsClasse(record)->CLASSE_CODE};
}

void TFrmClasse2::FillChoices()
{
    TItemList types;
    if (GlobalParams.TypesLibrarie)
        GlobalParams.TypesLibrarie->FillFamily(FamilleTypeEnseignement, types);
    FillComboBox(cmbTypeEnseignement, types);
}

void TFrmClasse2::ShowRecord(const TBaseObject* record)
{
    const TMetaClasse* classe = AsClasse(record);
    edCodeClasse->setText(classe->CLASSE_CODE);
    // A year that is not in the list, such as 0 or 9, finds no item. The index becomes -1 and the
    // edit text is emptied as well.
    const int annee = cmbAnnee->findText(QString::number(classe->NIVEAU));
    cmbAnnee->setCurrentIndex(annee);
    if (annee < 0)
        cmbAnnee->setEditText(QString());
    int type = -1;
    // Takes the first entry whose order equals the stored teaching type. Entries with no object
    // are skipped, and when nothing matches the index stays -1, so no type is shown.
    for (int i = 0; i < cmbTypeEnseignement->count() && type < 0; ++i) {
        const auto* entry = static_cast<const TTypeItem*>(ComboBoxObject(cmbTypeEnseignement, i));
        if (entry && entry->ORD_TYPE == classe->TYPE_ENSEIGNEMENT)
            type = i;
    }
    cmbTypeEnseignement->setCurrentIndex(type);
}

void TFrmClasse2::ClearDetails()
{
    edCodeClasse->clear();
    cmbAnnee->setCurrentIndex(-1);
    cmbAnnee->setEditText(QString());
    // The first teaching type after the empty entry.
    cmbTypeEnseignement->setCurrentIndex(cmbTypeEnseignement->count() > 1 ? 1 : -1);
}

QWidget* TFrmClasse2::FirstField() const
{
    return edCodeClasse;
}

bool TFrmClasse2::CanSave() const
{
    // Only blanks count as empty, so a code made of spaces cannot be saved. The code itself is
    // stored untrimmed.
    return !edCodeClasse->text().trimmed().isEmpty();
}

TBaseObject* TFrmClasse2::CreateRecord() const
{
    return new TMetaClasse;
}

void TFrmClasse2::StoreDetails(TBaseObject* record)
{
    auto* classe = static_cast<TMetaClasse*>(record);
    classe->CLASSE_CODE = edCodeClasse->text();
    bool number = false;
    // The year is read from the text typed or chosen: " 3 " gives 3, while "abc" or an empty field
    // gives 0.
    const int niveau = cmbAnnee->currentText().trimmed().toInt(&number);
    classe->NIVEAU = number ? niveau : 0;
    const auto* type = static_cast<const TTypeItem*>(CurrentComboBoxObject(cmbTypeEnseignement));
    // With no entry chosen, or an entry without an object, the teaching type is stored as 0.
    classe->TYPE_ENSEIGNEMENT = type ? type->ORD_TYPE : 0;
}
