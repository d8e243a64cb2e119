/*
 * Loads the attestation texts that are not marked obsolete from table ATTESTATIONS into a
 * read-only collection. It answers which result types have a text for a given level and teaching
 * type. The school-year number is stored but does not enter the filter, so every year sees the
 * same texts.
 */
#include "model/Attestations.h"

TAttestations::TAttestations(TDataModule1& dataModule, int anneeScolaire)
    : TDistributor(dataModule)
    , FAnneeScolaire(anneeScolaire)
{
    // Reads the texts at construction, with the filter set in BuildQuery.
    Load();
}

void TAttestations::BuildQuery()
{
    TableName = QStringLiteral("ATTESTATIONS");
    KeyField = QStringLiteral("ATTESTATION_ID");
    CounterName = QStringLiteral("ATTESTATION");
    Filter = QStringLiteral("OBSOLETE IS NULL");
}

TBaseObject* TAttestations::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // Refills record when given, otherwise allocates a new attestation. Each column is read by
    // name from the row.
    auto* attestation = record ? static_cast<TAttestation*>(record) : new TAttestation;
    attestation->Id = row.Int(QStringLiteral("ATTESTATION_ID"));
    attestation->CODECLASSE = row.Str(QStringLiteral("CODECLASSE"));
    attestation->NIVEAU = row.Int(QStringLiteral("NIVEAU"));
    attestation->TYPE_ENSEIGNEMENT = row.Int(QStringLiteral("TYPE_ENSEIGNEMENT"));
    attestation->TYPE_RESULTAT = row.Int(QStringLiteral("TYPE_RESULTAT"));
    attestation->LIBELLE_COURT = row.Str(QStringLiteral("LIBELLE_COURT"));
    attestation->LIBELLE_OFFICIEL = row.Str(QStringLiteral("LIBELLE_OFFICIEL"));
    attestation->NUMERO_ANNEXE = row.Str(QStringLiteral("NUMERO_ANNEXE"));
    attestation->REMARQUES = row.Str(QStringLiteral("REMARQUES"));
    attestation->OPTIONS_TYPE = row.Int(QStringLiteral("OPTIONS_TYPE"));
    return attestation;
}

// Example: for level 3 and teaching type 1, texts with TYPE_RESULTAT 0 and 4 set bits 0 and 4,
// giving 0b10001. Texts of other levels or teaching types leave the set unchanged, and an empty
// collection gives an empty set.
std::bitset<16> TAttestations::ResultTypesOf(int niveau, int typeEnseignement) const
{
    std::bitset<16> types;
    for (int i = 0; i < Total(); ++i) {
        const TAttestation* attestation = GetItem(i);
        // A result type the set cannot hold is left out.
        if (attestation->NIVEAU == niveau && attestation->TYPE_ENSEIGNEMENT == typeEnseignement
            && attestation->TYPE_RESULTAT >= 0 && attestation->TYPE_RESULTAT < 16)
            types.set(static_cast<std::size_t>(attestation->TYPE_RESULTAT));
    }
    return types;
}
