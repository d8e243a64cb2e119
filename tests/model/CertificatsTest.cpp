/*
 * Checks loads from the seeded school database. TParamDiplomes reads the certificate rules of
 * PARAM_CERTIFICAT into bitsets of certificate types (8 bits) and of levels or teaching types (16
 * bits). TDocumentsDiplomes reads the documents each certificate lists from
 * PARAM_CERTIFICAT_DOCUMENT, and TAttestations reads the attestations of a school year. Each
 * object is built after the rows that addRule and addDocument insert, and values a set cannot hold
 * are dropped without failing the load. A missing table throws EDistributor, and TAttestations
 * refuses to save.
 */
#include "TestDatabase.h"
#include "core/Exceptions.h"
#include "model/Attestations.h"
#include "model/ParamDiplomes.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <initializer_list>

namespace CertificatsTestFile {

namespace {

// Builds a bitset with the listed positions set; std::bitset::set throws std::out_of_range for a
// position at or past N, so expectations name only positions the set can hold.
template <std::size_t N> std::bitset<N> Set(std::initializer_list<int> values)
{
    std::bitset<N> set;
    for (int value : values)
        set.set(static_cast<std::size_t>(value));
    return set;
}

// Lists the document numbers in order, skipping entries whose Numero is 0, which DocumentsOf
// returns for slots without a document.
QList<int> Numeros(const TDocumentsCertificat& documents)
{
    QList<int> numeros;
    for (const TRapportCertificat& document : documents) {
        if (document.Numero != 0)
            numeros.append(document.Numero);
    }
    return numeros;
}

class CertificatsTest : public SchoolDatabaseTest {
protected:
    // Adds one rule row after the seeded ones; objects built afterwards see it.
    void addRule(int niveau, int typeEnseignement, int typeCertificat)
    {
        exec(QStringLiteral("INSERT INTO PARAM_CERTIFICAT (NIVEAU, TYPE_ENSEIGNEMENT, TYPE_CERTIFICAT) "
                            "VALUES (%1, %2, %3)")
                 .arg(niveau)
                 .arg(typeEnseignement)
                 .arg(typeCertificat));
    }

    void addDocument(int typeCertificat, int rapportId)
    {
        exec(QStringLiteral(
            "INSERT INTO PARAM_CERTIFICAT_DOCUMENT (TYPE_CERTIFICAT, RAPPORT_ID) VALUES (%1, %2)")
                 .arg(typeCertificat)
                 .arg(rapportId));
    }
};

TEST_P(CertificatsTest, SeededRulesTellWhichCertificatesAClassLeadsTo)
{
    const TParamDiplomes regles(dataModule());
    struct Case {
        int niveau;
        int typeEnseignement;
        TCertificats certificats;
    };
    const Case cases[] = {
        {3, 1, Set<8>({1})},
        {6, 3, Set<8>({2, 4, 5})},
        {6, 2, Set<8>({3, 4, 5})},
        {7, 2, Set<8>({2, 4, 5})},
        {1, 6, Set<8>({6})},
        {2, 2, Set<8>({7})},
        {5, 5, Set<8>({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.niveau << "/" << c.typeEnseignement);
        EXPECT_EQ(regles.CertificatsOf(c.niveau, c.typeEnseignement), c.certificats);
        // Types 8 and 9 lie past the eight-bit set, so LeadsTo must answer false for them.
        for (int type = 0; type < 10; ++type)
            EXPECT_EQ(
                regles.LeadsTo(type, c.niveau, c.typeEnseignement), type < 8 && c.certificats.test(type))
                << type;
    }

    // NiveauxOf gives the levels a certificate type is reached from, and TypesEnseignementOf the
    // teaching types for a type and a level; type 8 and the pair 4/5 have no rule.
    EXPECT_EQ(regles.NiveauxOf(1), Set<16>({3, 4}));
    EXPECT_EQ(regles.NiveauxOf(4), Set<16>({6, 7}));
    EXPECT_EQ(regles.NiveauxOf(6), Set<16>({1}));
    EXPECT_EQ(regles.NiveauxOf(8), Set<16>({}));
    EXPECT_EQ(regles.TypesEnseignementOf(1, 3), Set<16>({1, 3, 10}));
    EXPECT_EQ(regles.TypesEnseignementOf(4, 6), Set<16>({2, 3}));
    EXPECT_EQ(regles.TypesEnseignementOf(4, 7), Set<16>({2}));
    EXPECT_EQ(regles.TypesEnseignementOf(4, 5), Set<16>({}));
}

TEST_P(CertificatsTest, ValuesTheSetsCannotHoldAreIgnored)
{
    // Level 16, teaching type 16, certificate 8 and level -1 each lie outside the sets, so every
    // set below stays the seeded one and LeadsTo refuses 8 and -1.
    addRule(16, 1, 1);
    addRule(3, 16, 1);
    addRule(6, 3, 8);
    addRule(-1, 1, 1);
    const TParamDiplomes regles(dataModule());
    EXPECT_EQ(regles.NiveauxOf(1), Set<16>({3, 4}));
    EXPECT_EQ(regles.TypesEnseignementOf(1, 3), Set<16>({1, 3, 10}));
    EXPECT_EQ(regles.CertificatsOf(6, 3), Set<8>({2, 4, 5}));
    EXPECT_FALSE(regles.LeadsTo(8, 6, 3));
    EXPECT_FALSE(regles.LeadsTo(-1, 6, 3));
}

TEST_P(CertificatsTest, EachCertificateListsItsDocuments)
{
    const TDocumentsDiplomes documents(dataModule());
    EXPECT_EQ(Numeros(documents.DocumentsOf(1)), (QList<int>{22, 23}));
    // The seeded document 36 is none of the table's: left out, row kept.
    EXPECT_EQ(Numeros(documents.DocumentsOf(2)), (QList<int>{24, 25}));
    EXPECT_EQ(Numeros(documents.DocumentsOf(6)), (QList<int>{30, 31}));
    EXPECT_EQ(Numeros(documents.DocumentsOf(7)), (QList<int>{34, 35}));
    EXPECT_TRUE(Numeros(documents.DocumentsOf(8)).isEmpty());

    // The list has slots past its documents: type 2 has two, so its third entry carries number 0.
    const TDocumentsCertificat type2 = documents.DocumentsOf(2);
    EXPECT_EQ(type2.at(0).Titre, u"Zusammenfassendes Protokoll");
    EXPECT_EQ(type2.at(0).ChoixEleves, 0);
    EXPECT_EQ(type2.at(0).Propose, 1);
    EXPECT_EQ(type2.at(1).Titre, u"Abschlusszeugnis der Oberstufe des Sekundarunterrichts");
    EXPECT_EQ(type2.at(1).ChoixEleves, 1);
    EXPECT_EQ(type2.at(2).Numero, 0);

    QSqlQuery q(dataModule().Database());
    // The loader drops document 36 from the list but leaves its rule row in the table.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT COUNT(*) FROM PARAM_CERTIFICAT_DOCUMENT WHERE TYPE_CERTIFICAT = 2 AND RAPPORT_ID = 36")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_P(CertificatsTest, AtMostElevenDocumentsOfTheTableAreListed)
{
    // Type 3 has 26 and 27 seeded; twelve more in front of them, and two
    // numbers that name no document.
    addDocument(3, 0);
    for (int numero = 1; numero <= 12; ++numero)
        addDocument(3, numero);
    addDocument(3, 99);
    const TDocumentsDiplomes documents(dataModule());
    // Of 1 to 12, 26, 27 and 99, only 1 to 11 come out, in ascending number, so the list stops at
    // eleven.
    EXPECT_EQ(Numeros(documents.DocumentsOf(3)), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(documents.DocumentsOf(3).at(6).Titre, u"");
    EXPECT_EQ(documents.DocumentsOf(3).at(6).Propose, 0);
}

TEST_P(CertificatsTest, AMissingTableFailsTheLoad)
{
    exec(QStringLiteral("DROP TABLE PARAM_CERTIFICAT"));
    exec(QStringLiteral("DROP TABLE PARAM_CERTIFICAT_DOCUMENT"));
    // Each constructor reads its table at once, so a missing table surfaces as EDistributor from
    // the constructor itself.
    EXPECT_THROW(TParamDiplomes{dataModule()}, EDistributor);
    EXPECT_THROW(TDocumentsDiplomes{dataModule()}, EDistributor);
}

TEST_P(CertificatsTest, AttestationsInUseAreLoadedInKeyOrder)
{
    const TAttestations attestations(dataModule(), 2024);
    EXPECT_EQ(attestations.AnneeScolaire(), 2024);
    // 52 seeded, of which 23, 24, 29 and 30 are obsolete.
    ASSERT_EQ(attestations.Total(), 48);
    QList<int> ids;
    for (int i = 0; i < attestations.Total(); ++i)
        ids.append(attestations.GetItem(i)->Id);
    // Ids must rise through the list, in the key order of the load.
    EXPECT_TRUE(std::is_sorted(ids.cbegin(), ids.cend()));
    for (int obsolete : {23, 24, 29, 30})
        EXPECT_FALSE(ids.contains(obsolete)) << obsolete;

    const TAttestation* first = attestations.GetItem(0);
    EXPECT_EQ(first->Id, 1);
    EXPECT_EQ(first->CODECLASSE, QStringLiteral("G11OB"));
    EXPECT_EQ(first->NIVEAU, 1);
    EXPECT_EQ(first->TYPE_ENSEIGNEMENT, 6);
    EXPECT_EQ(first->TYPE_RESULTAT, 5);
    EXPECT_EQ(
        first->LIBELLE_COURT, QStringLiteral("Passage de la 1re année commune vers la 2e année commune"));
    EXPECT_EQ(first->NUMERO_ANNEXE, QStringLiteral("2"));
    EXPECT_EQ(first->OPTIONS_TYPE, 0);
    // Index 14 holds id 15 because no obsolete attestation comes before id 23.
    EXPECT_EQ(attestations.GetItem(14)->OPTIONS_TYPE, 1);  // id 15
}

TEST_P(CertificatsTest, ResultTypesAreThoseWithAnAttestationText)
{
    // Result type 16 is past the 16-bit set, so it must not show in the 1/6 case.
    exec(QStringLiteral("INSERT INTO ATTESTATIONS (ATTESTATION_ID, NIVEAU, TYPE_ENSEIGNEMENT, TYPE_RESULTAT) "
                        "VALUES (100, 1, 6, 16)"));
    const TAttestations attestations(dataModule(), 2024);
    struct Case {
        int niveau;
        int typeEnseignement;
        std::bitset<16> types;
    };
    const Case cases[] = {
        {1, 6, Set<16>({5, 6})},  // 16 cannot be held
        {1, 8, Set<16>({6, 8, 9})},
        {1, 7, Set<16>({5, 7, 10, 11})},
        {2, 7, Set<16>({10, 11})},  // 1 and 2 only in obsolete texts
        {3, 8, Set<16>({10, 11})},
        {4, 4, Set<16>({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.niveau << "/" << c.typeEnseignement);
        // ResultTypesOf counts only attestations in use, so types found only in obsolete texts, as
        // for 2/7, are absent.
        EXPECT_EQ(attestations.ResultTypesOf(c.niveau, c.typeEnseignement), c.types);
    }
}

TEST_P(CertificatsTest, AttestationsAreReadOnly)
{
    TAttestations attestations(dataModule(), 2024);
    // Changing a loaded attestation and flagging it for saving is allowed in memory; only Save
    // refuses, with EDistributor.
    attestations.GetItem(0)->LIBELLE_COURT = QStringLiteral("changé");
    attestations.AddOrTouch(attestations.GetItem(0));
    EXPECT_THROW(attestations.Save(), EDistributor);
}

// Runs each test once per database backend.
ORVO_INSTANTIATE_BACKENDS(CertificatsTest);

}  // namespace

}  // namespace CertificatsTestFile
