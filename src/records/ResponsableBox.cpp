/*
 * Builds a read-only group box of one guardian's details in two form columns, the address first
 * and the guardian second, and fills or clears it from a TAdresse. The constructor sets every edit
 * pointer that Fill writes through, so Fill must only be called on a constructed box.
 */
#include "records/ResponsableBox.h"

#include "model/Adresses.h"
#include "model/Pays.h"
#include "model/TypesLibrarie.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {

// The coded lists of the guardians' titles and qualities.
constexpr int FamilleTitre = 4;
constexpr int FamilleQualite = 5;

}  // namespace

TResponsableBox::TResponsableBox(const QString& title, const QString& suffix, QWidget* parent)
    : QGroupBox(title, parent)
{
    auto* columns = new QHBoxLayout(this);
    auto* address = new QFormLayout;
    auto* guardian = new QFormLayout;
    columns->addLayout(address);
    columns->addLayout(guardian);
    // Each edit gets its base name plus the box suffix, so the boxes of one card have distinct
    // object names, e.g. "edCP" and "edCP2".
    const auto edit = [&](QFormLayout* form, const char* name, const QString& label) {
        auto* line = new QLineEdit(this);
        line->setObjectName(QLatin1String(name) + suffix);
        // The edits are read-only, so only Fill and Clear change what they show.
        line->setReadOnly(true);
        form->addRow(label, line);
        return line;
    };
    edAdresse = edit(address, "edAdresse", QStringLiteral("Adresse:"));
    edNumero = edit(address, "edNumero", QStringLiteral("Numéro:"));
    edBoite = edit(address, "edBoite", QStringLiteral("Boîte:"));
    edCP = edit(address, "edCP", QStringLiteral("Code Postal:"));
    edLocalite = edit(address, "edLocalite", QStringLiteral("Localité:"));
    edPays = edit(address, "edPays", QStringLiteral("Pays:"));
    edTitResp = edit(guardian, "edTitResp", QStringLiteral("Responsable:"));
    edNomResp = edit(guardian, "edNomResp", QStringLiteral("Nom:"));
    edPrenomResp = edit(guardian, "edPrenomResp", QStringLiteral("Prénom:"));
    edQualiteResp = edit(guardian, "edQualiteResp", QStringLiteral("Qualité:"));
    edTelResp = edit(guardian, "edTelResp", QStringLiteral("Tél. Domicile:"));
    edTelBurResp = edit(guardian, "edTelBurResp", QStringLiteral("Tél. Bureau:"));
    edGsmResp = edit(guardian, "edGsmResp", QStringLiteral("GSM:"));
    edEmailResp = edit(guardian, "edEmailResp", QStringLiteral("Email:"));
}

void TResponsableBox::Fill(const TAdresse& adresse, const TTypesLibrarie* types, const TAllPays* pays)
{
    edAdresse->setText(adresse.ADRESSE);
    edNumero->setText(adresse.NUMERO);
    edBoite->setText(adresse.BOITE);
    edCP->setText(adresse.CODE_POSTAL);
    edLocalite->setText(adresse.LOCALITE);
    // Country, title and quality are stored as codes; when a list is null the edit is left empty
    // rather than showing the raw code.
    edPays->setText(pays ? pays->NameOfCode(adresse.CODE_PAYS) : QString());
    edTitResp->setText(types ? types->LabelOfOrder(FamilleTitre, adresse.TITRE_RESPONSABLE) : QString());
    edNomResp->setText(adresse.NOM_RESPONSABLE);
    edPrenomResp->setText(adresse.PRENOM_RESPONSABLE);
    edQualiteResp->setText(
        types ? types->LabelOfOrder(FamilleQualite, adresse.QUALITE_RESPONSABLE) : QString());
    edTelResp->setText(adresse.TEL_DOMICILE);
    edTelBurResp->setText(adresse.TEL_BUREAU);
    edGsmResp->setText(adresse.TEL_GSM);
    edEmailResp->setText(adresse.EMAIL);
}

void TResponsableBox::Clear()
{
    // findChildren searches recursively, so it clears every edit the constructor made, whichever
    // column holds it.
    for (QLineEdit* line : findChildren<QLineEdit*>())
        line->clear();
}
