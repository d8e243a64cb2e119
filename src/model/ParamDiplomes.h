#pragma once

#include "core/Distributor.h"

#include <QList>
#include <QStringView>

#include <array>
#include <bitset>

// A document of the certificates (minutes, lists, annexes, certificates),
// numbered 1-35: 1-21 the French ones, 22-35 the German ones.
struct TRapportCertificat {
    int Numero = 0;  // 0: no document
    QStringView Titre;
    int Valeur = 0;       // not used by the program
    int ChoixEleves = 0;  // 1: pupils may be chosen for the document
    int Propose = 0;      // 1: the document is offered
};

// The document table, indexed by number (entry 0 is no document).
extern const std::array<TRapportCertificat, 36> RapportsCertificat;

// The documents of one certificate type, at most eleven; unused entries
// have number 0.
using TDocumentsCertificat = std::array<TRapportCertificat, 11>;

// Level and teaching-type sets (0-15) and certificate-type sets (0-7).
using TNiveaux = std::bitset<16>;
using TCertificats = std::bitset<8>;

// The certificate rules (table PARAM_CERTIFICAT): which certificate types a
// class of a level and teaching type leads to. Read-only; the rows are kept
// as loaded and the questions are answered from them.
class TParamDiplomes : public TMasterDetail {
public:
    explicit TParamDiplomes(TDataModule1& dataModule);

    // The levels that lead to the certificate type.
    TNiveaux NiveauxOf(int typeCertificat) const;
    // The teaching types of that level that lead to the certificate type.
    TNiveaux TypesEnseignementOf(int typeCertificat, int niveau) const;
    TCertificats CertificatsOf(int niveau, int typeEnseignement) const;
    bool LeadsTo(int typeCertificat, int niveau, int typeEnseignement) const;

protected:
    void BuildQuery() override;
    void LoadItems(QSqlQuery& query) override;

private:
    struct TRegle {
        int Niveau;
        int TypeEnseignement;
        int TypeCertificat;
    };
    QList<TRegle> FRegles;
};

// The documents of each certificate type (table PARAM_CERTIFICAT_DOCUMENT).
// Read-only.
class TDocumentsDiplomes : public TMasterDetail {
public:
    explicit TDocumentsDiplomes(TDataModule1& dataModule);

    // The type's documents in table order. Rows naming no document of the
    // table (outside 1-35) and rows past the eleventh are left out.
    TDocumentsCertificat DocumentsOf(int typeCertificat) const;

protected:
    void BuildQuery() override;
    void LoadItems(QSqlQuery& query) override;

private:
    struct TLien {
        int TypeCertificat;
        int RapportId;
    };
    QList<TLien> FLiens;
};

// The certificate rules the main window keeps.
extern TParamDiplomes* ParamDiplomes;
