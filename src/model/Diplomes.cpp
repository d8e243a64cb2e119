/*
 * Holds the certificate decisions of one pupil, or of the whole table, and names certificate types
 * in the school's language. The constructors choose a scope and load at once; BuildQuery filters
 * on the pupil only in the pupil scope. Rows are written back under the collection's pupil.
 * AddOrMerge keeps one record per year, class, grid and type by folding a duplicate into the
 * listed one. TMetaDiplome loads every row and writes through the base distributor.
 */
#include "model/Diplomes.h"

#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"

QString CertificatName(int typeCertificat, QStringView langue)
{
    // The bound is checked against the French table. The German table has the same size, so the
    // index is valid for both. Example: type 6 gives "CEB" in French, while 0 or 8 give an empty
    // text.
    if (typeCertificat < 1 || typeCertificat >= static_cast<int>(NomsCertificatFR.size()))
        return QString();
    const auto& noms = IsGermanLanguage(langue) ? NomsCertificatDE : NomsCertificatFR;
    return noms.at(static_cast<std::size_t>(typeCertificat)).toString();
}

QString TDiplome::GetCertificatName() const
{
    return CertificatName(TYPE_CERTIFICAT, GlobalParams.Langue);
}

TDiplomes::TDiplomes(TDataModule1& dataModule, int eleveId)
    : TDiplomes(dataModule, eleveId, TScope::Eleve)
{
}

TDiplomes::TDiplomes(TDataModule1& dataModule, int eleveId, TScope scope)
    : TDistributor(dataModule)
    , FEleveId(eleveId)
    , FScope(scope)
{
    Load();
}

void TDiplomes::BuildQuery()
{
    TableName = QStringLiteral("DIPLOME");
    KeyField = QStringLiteral("DIPLOME_ID");
    CounterName = QStringLiteral("DIPLOME");
    // The all-rows scope sets no filter, so the whole table is read.
    if (FScope == TScope::Eleve) {
        Filter = QStringLiteral("ELEVE_ID = ?");
        FilterValues = {FEleveId};
    }
}

TBaseObject* TDiplomes::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* diplome = record ? static_cast<TDiplome*>(record) : new TDiplome;
    diplome->ELEVE_ID = row.Int(QStringLiteral("ELEVE_ID"));
    diplome->Id = row.Int(QStringLiteral("DIPLOME_ID"));
    diplome->ANNEE_SCOLAIRE = row.Int(QStringLiteral("ANNEE_SCOLAIRE"));
    diplome->CLASSE_CODE = row.Str(QStringLiteral("CLASSE_CODE"));
    diplome->GRILLE_CODE = row.Str(QStringLiteral("GRILLE_CODE"));
    diplome->TYPE_CERTIFICAT = row.Int(QStringLiteral("TYPE_CERTIFICAT"));
    diplome->TYPE_RESULTAT_SESSION1 = row.Int(QStringLiteral("TYPE_RESULTAT_SESSION1"));
    diplome->TYPE_RESULTAT_SESSION2 = row.Int(QStringLiteral("TYPE_RESULTAT_SESSION2"));
    return diplome;
}

void TDiplomes::WriteItem(int index, TRowWriter& row)
{
    TDiplome* diplome = GetItem(index);
    // The record takes the collection's pupil before its row is written, so a diploma added here
    // is saved under this pupil whatever ELEVE_ID it had.
    diplome->ELEVE_ID = FEleveId;
    row.Set(QStringLiteral("ELEVE_ID"), FEleveId);
    row.Set(QStringLiteral("ANNEE_SCOLAIRE"), diplome->ANNEE_SCOLAIRE);
    row.Set(QStringLiteral("CLASSE_CODE"), diplome->CLASSE_CODE);
    row.Set(QStringLiteral("GRILLE_CODE"), diplome->GRILLE_CODE);
    row.Set(QStringLiteral("TYPE_CERTIFICAT"), diplome->TYPE_CERTIFICAT);
    row.Set(QStringLiteral("TYPE_RESULTAT_SESSION1"), diplome->TYPE_RESULTAT_SESSION1);
    row.Set(QStringLiteral("TYPE_RESULTAT_SESSION2"), diplome->TYPE_RESULTAT_SESSION2);
}

TDiplome* TDiplomes::GetItem(int index) const
{
    if (index < 0 || index >= Total())
        return nullptr;
    return static_cast<TDiplome*>(Item(index));
}

TDiplome* TDiplomes::Find(
    int annee, const QString& classeCode, int typeCertificat, const QString& grilleCode) const
{
    for (int i = 0; i < Total(); ++i) {
        TDiplome* diplome = GetItem(i);
        if (diplome->ANNEE_SCOLAIRE == annee && diplome->CLASSE_CODE == classeCode
            && diplome->TYPE_CERTIFICAT == typeCertificat && diplome->GRILLE_CODE == grilleCode)
            return diplome;
    }
    return nullptr;
}

TDiplome* TDiplomes::AddOrMerge(TDiplome* diplome)
{
    // A record already in the list is only touched. The key search applies only to a fresh copy.
    if (IndexOf(diplome) < 0) {
        TDiplome* listed = Find(
            diplome->ANNEE_SCOLAIRE, diplome->CLASSE_CODE, diplome->TYPE_CERTIFICAT, diplome->GRILLE_CODE);
        if (listed != nullptr) {
            // The results the caller set on its copy are not lost.
            if (diplome->TYPE_RESULTAT_SESSION1 != 0)
                listed->TYPE_RESULTAT_SESSION1 = diplome->TYPE_RESULTAT_SESSION1;
            if (diplome->TYPE_RESULTAT_SESSION2 != 0)
                listed->TYPE_RESULTAT_SESSION2 = diplome->TYPE_RESULTAT_SESSION2;
            // From here the caller's pointer is freed, so the caller must use the answer.
            delete diplome;
            diplome = listed;
        }
    }
    AddOrTouch(diplome);
    return diplome;
}

TMetaDiplome::TMetaDiplome(TDataModule1& dataModule)
    : TDiplomes(dataModule, 0, TScope::Tous)
{
}

void TMetaDiplome::WriteItem(int index, TRowWriter& row)
{
    // Goes straight to the base writer, skipping TDiplomes::WriteItem and its pupil-id stamping.
    TDistributor::WriteItem(index, row);
}
