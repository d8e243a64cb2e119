/*
 * Holds the certificate report table and the certificate parameters. RapportsCertificat is a
 * constant table of reports indexed by report number. TParamDiplomes loads (level, teaching type,
 * certificate type) rules into FRegles and answers bitset queries over them. TDocumentsDiplomes
 * loads (certificate type, report id) links into FLiens and turns them into entries of the report
 * table. Both override LoadItems to read their rows into their own lists.
 */
#include "model/ParamDiplomes.h"

// The global starts as null.
TParamDiplomes* ParamDiplomes = nullptr;

namespace {

constexpr TRapportCertificat Rapport(int numero, QStringView titre, int choixEleves, int propose)
{
    // The third member is 0 for every report built this way.
    return {numero, titre, 0, choixEleves, propose};
}

// One title shared by all the German summary reports.
constexpr QStringView Protokoll = u"Zusammenfassendes Protokoll";

// Sets a bit of a set, ignoring values the set cannot hold.
template <std::size_t N> void Include(std::bitset<N>& set, int value)
{
    // Values outside 0..N−1, negatives included, are dropped rather than set.
    if (value >= 0 && value < static_cast<int>(N))
        set.set(static_cast<std::size_t>(value));
}

}  // namespace

// Constant-initialised: usable from any other static initialiser.
constexpr std::array<TRapportCertificat, 36> RapportsCertificat = {
    TRapportCertificat{},
    Rapport(1, u"Procès Verbal pour le certificat d'étude", 1, 1),
    Rapport(2, u"Liste des élèves", 1, 1),
    Rapport(3, u"Annexes 4", 0, 1),
    Rapport(4, u"Annexes 6", 0, 1),
    Rapport(5, u"Annexes 4", 0, 1),
    Rapport(6, u"Annexes 5", 0, 1),
    Rapport(7, u"", 0, 0),
    Rapport(8, u"Annexe 7", 0, 0),
    Rapport(9, u"Annexe 8", 0, 0),
    Rapport(10, u"Procès Verbal pour le certificat de qualification", 1, 1),
    Rapport(11, u"Certificat d'étude (Formule provisoire)", 1, 1),
    Rapport(12, u"CESS (Formule provisoire)", 1, 1),
    Rapport(13, u"Certificat de Qualification", 1, 1),
    Rapport(14, u"Liste officielle des élèves réguliers", 1, 1),
    Rapport(15, u"Certificat d'étude", 1, 1),
    Rapport(16, u"Certificat de gestion", 1, 1),
    Rapport(17, u"Certificat de Qualification (Formule provisoire)", 1, 1),
    Rapport(18, u"Annexe A : Procès Verbal", 1, 1),
    Rapport(19, u"Certificat d'enseignement secondaire du deuxième degré", 1, 1),
    Rapport(20,
        u"Certificat de Qualification de 7e année puériculture (élèves ayant terminé une 6e P puériculture)",
        1, 1),
    Rapport(21,
        u"Certificat de Qualification de 7e année puériculture (élèves ayant obtenu le C.E.S.S. en fin de "
        u"6eTQ)",
        1, 1),
    Rapport(22, Protokoll, 0, 1),
    Rapport(23, u"Abschlusszeugnis der Unterstufe des Sekundarunterrichts", 1, 1),
    Rapport(24, Protokoll, 0, 1),
    Rapport(25, u"Abschlusszeugnis der Oberstufe des Sekundarunterrichts", 1, 1),
    Rapport(26, Protokoll, 0, 1),
    Rapport(27, u"Studienzeugnis des sechsten Jahres des berufsbildenden Unterrichts", 1, 1),
    Rapport(28, Protokoll, 0, 1),
    Rapport(29, u"Befähigungsnachweis", 1, 1),
    Rapport(30, Protokoll, 0, 1),
    Rapport(31, u"Abschlusszeugnis der Grundschule", 1, 1),
    Rapport(32, Protokoll, 0, 1),
    Rapport(33, u"Nachweis der grundkenntnisse in betriebsführung", 1, 1),
    Rapport(34, Protokoll, 0, 1),
    Rapport(35, u"Studienzeugnis des zweiten jahres des berufsbildenden", 1, 1),
};

TParamDiplomes::TParamDiplomes(TDataModule1& dataModule)
    : TMasterDetail(dataModule)
{
    Load();
}

void TParamDiplomes::BuildQuery()
{
    TableName = QStringLiteral("PARAM_CERTIFICAT");
    // Only the three rule columns are selected, in a fixed order.
    SelectSQL = QStringLiteral("SELECT NIVEAU, TYPE_ENSEIGNEMENT, TYPE_CERTIFICAT FROM PARAM_CERTIFICAT "
                               "ORDER BY NIVEAU, TYPE_ENSEIGNEMENT, TYPE_CERTIFICAT");
}

void TParamDiplomes::LoadItems(QSqlQuery& query)
{
    // Clearing first keeps a reload from appending the rules twice.
    FRegles.clear();
    TRowReader row(query);
    while (query.next()) {
        // The teaching type is read as text: 0 when it is not a number.
        const int typeEnseignement = row.Str(QStringLiteral("TYPE_ENSEIGNEMENT")).toInt();
        // Each row gives one rule, so repeated rows give repeated rules; the bitset queries are
        // not affected by this.
        FRegles.append({row.Int(QStringLiteral("NIVEAU")), typeEnseignement,
            row.Int(QStringLiteral("TYPE_CERTIFICAT"))});
    }
}

TNiveaux TParamDiplomes::NiveauxOf(int typeCertificat) const
{
    // Each bit stands for one level that leads to the certificate; levels beyond the set's size
    // are lost.
    TNiveaux niveaux;
    for (const TRegle& regle : FRegles) {
        if (regle.TypeCertificat == typeCertificat)
            Include(niveaux, regle.Niveau);
    }
    return niveaux;
}

TNiveaux TParamDiplomes::TypesEnseignementOf(int typeCertificat, int niveau) const
{
    // This set holds teaching types even though its type is TNiveaux, so a teaching type beyond
    // its size is dropped.
    TNiveaux types;
    for (const TRegle& regle : FRegles) {
        if (regle.TypeCertificat == typeCertificat && regle.Niveau == niveau)
            Include(types, regle.TypeEnseignement);
    }
    return types;
}

TCertificats TParamDiplomes::CertificatsOf(int niveau, int typeEnseignement) const
{
    // Bit n is set when some rule for this level and teaching type names certificate type n.
    TCertificats certificats;
    for (const TRegle& regle : FRegles) {
        if (regle.Niveau == niveau && regle.TypeEnseignement == typeEnseignement)
            Include(certificats, regle.TypeCertificat);
    }
    return certificats;
}

bool TParamDiplomes::LeadsTo(int typeCertificat, int niveau, int typeEnseignement) const
{
    // std::bitset::test throws std::out_of_range for a position outside the set, so the range is
    // checked here and answers false.
    if (typeCertificat < 0 || typeCertificat >= static_cast<int>(TCertificats().size()))
        return false;
    return CertificatsOf(niveau, typeEnseignement).test(static_cast<std::size_t>(typeCertificat));
}

TDocumentsDiplomes::TDocumentsDiplomes(TDataModule1& dataModule)
    : TMasterDetail(dataModule)
{
    Load();
}

void TDocumentsDiplomes::BuildQuery()
{
    TableName = QStringLiteral("PARAM_CERTIFICAT_DOCUMENT");
    SelectSQL = QStringLiteral("SELECT TYPE_CERTIFICAT, RAPPORT_ID FROM PARAM_CERTIFICAT_DOCUMENT "
                               "ORDER BY TYPE_CERTIFICAT, RAPPORT_ID");
}

void TDocumentsDiplomes::LoadItems(QSqlQuery& query)
{
    // Clearing first keeps a reload from doubling the links.
    FLiens.clear();
    TRowReader row(query);
    while (query.next())
        FLiens.append({row.Int(QStringLiteral("TYPE_CERTIFICAT")), row.Int(QStringLiteral("RAPPORT_ID"))});
}

// Fills the fixed array from the front, in the query's RAPPORT_ID order. Slots left unused stay
// value-initialised, and links beyond the array's capacity are ignored.
TDocumentsCertificat TDocumentsDiplomes::DocumentsOf(int typeCertificat) const
{
    TDocumentsCertificat documents{};
    std::size_t count = 0;
    for (const TLien& lien : FLiens) {
        if (lien.TypeCertificat != typeCertificat)
            continue;
        // Index 0 of the table is an empty entry and ids past its end are unknown, so both are
        // skipped without taking a slot.
        if (lien.RapportId < 1 || lien.RapportId >= static_cast<int>(RapportsCertificat.size()))
            continue;
        // The table is indexed by report number, so RapportId is used directly as the index.
        documents.at(count) = RapportsCertificat.at(static_cast<std::size_t>(lien.RapportId));
        if (++count == documents.size())
            break;
    }
    return documents;
}
