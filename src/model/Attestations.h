#pragma once

#include "core/Distributor.h"

#include <QString>

#include <bitset>

// An attestation text of a class council's decision (table ATTESTATIONS).
class TAttestation : public TBaseObject {
public:
    QString CODECLASSE;
    int NIVEAU = 0;
    int TYPE_ENSEIGNEMENT = 0;
    int TYPE_RESULTAT = 0;
    QString LIBELLE_COURT;
    QString LIBELLE_OFFICIEL;
    QString NUMERO_ANNEXE;
    QString REMARQUES;
    int OPTIONS_TYPE = 0;
};

// The attestation texts in use (not obsolete), in key order. Read-only.
class TAttestations : public TDistributor {
public:
    TAttestations(TDataModule1& dataModule, int anneeScolaire);

    TAttestation* GetItem(int index) const { return static_cast<TAttestation*>(Item(index)); }
    // The school year it was created for; the texts do not depend on it.
    int AnneeScolaire() const { return FAnneeScolaire; }

    // The decisions (result types 0-15) that have an attestation text for
    // the level and teaching type.
    std::bitset<16> ResultTypesOf(int niveau, int typeEnseignement) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;

private:
    int FAnneeScolaire;
};
