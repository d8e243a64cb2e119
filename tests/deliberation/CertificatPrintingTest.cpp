// The rows of the certificate minutes and the records of the certificates
// over SchoolFixture's year 2011 (1A: Alice, Bob; 1B: Chloe, who left, and
// Emma), from the results as stored.
#include "deliberation/CertificatPrinting.h"

#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/GlobalParams.h"
#include "documents/Form2.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace CertificatPrintingTestFile {

namespace {

using namespace SchoolFixture;
using namespace Qt::StringLiterals;

// Each test runs once per backend that ORVO_INSTANTIATE_BACKENDS sets up. It works over a fresh
// SchoolFixture database with one grid for 1A, a first-session result of 1 with a council remark
// for Alice, and a first-session result of 3 for Bob.
class CertificatPrintingTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // When the base skipped this backend or already failed, there is no usable database to
        // build the schema on.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        Build(db());
        // The description holds "&" and "<", so the rows and records show that it arrives as
        // typed.
        Exec(db(),
            u"INSERT INTO GRILLE (GRILLE_ID, CLASSE_CODE, GRILLE_CODE, DESCRIPTION) VALUES (?, ?, ?, ?)"_s,
            {1, u"1A"_s, u"GEN"_s, u"Allgemein & <Latein>"_s});
        Exec(db(), u"UPDATE ETUDES SET RESULTAT_SESSION1 = 1, CONSEIL = 'Bravo' WHERE ETUDE_ID = ?"_s,
            {int(Alice2011)});
        // Postponed in June, certified in September.
        Exec(db(), u"UPDATE ETUDES SET RESULTAT_SESSION1 = 3 WHERE ETUDE_ID = ?"_s, {int(Bob2011)});
    }

    void TearDown() override
    {
        // The school goes first because it holds raw pointers to the grids and the class table,
        // and it must never outlive them.
        m_ecole.reset();
        m_grilles.reset();
        m_metaClasses.reset();
        BackendTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // Adds a certificate row of type 1 on grid GEN for Year1. r1 and r2 are the results of the two
    // sessions, and the tests use 0 for a session without a decision.
    void diplome(int id, int eleve, const char* classe, int r1, int r2)
    {
        Exec(db(),
            u"INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, CLASSE_CODE, GRILLE_CODE, ANNEE_SCOLAIRE, "
            "TYPE_CERTIFICAT, TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2) VALUES (?, ?, ?, 'GEN', ?, 1, ?, ?)"_s,
            {id, eleve, QString::fromLatin1(classe), Year1, r1, r2});
    }

    // Built on first use, after SetUp has written its rows, and dropped in TearDown, so each test
    // reads its own data. The grids and the class table exist before the school is pointed at
    // them.
    TEcole& ecole()
    {
        if (!m_ecole) {
            m_metaClasses = std::make_unique<TMetaClasses>(dataModule());
            m_grilles = std::make_unique<TGrilles>(dataModule());
            m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
            m_ecole->MetaClasses = m_metaClasses.get();
            m_ecole->Grilles = m_grilles.get();
        }
        return *m_ecole;
    }

    QList<TClasse*> classes()
    {
        QList<TClasse*> all;
        for (int i = 0; i < ecole().ClasseCount(); ++i)
            all.append(ecole().GetClasse(i));
        return all;
    }

    // The tree as lines: sections, grids indented by two, pupils by four.
    static QStringList lines(const TReportTree& tree)
    {
        QStringList out;
        for (const TReportNode& section : tree.Roots()) {
            out.append(section.Text + u" "_s + section.Values.Value(u"TypeResultat"_s));
            for (const TReportNode& grid : section.Children()) {
                out.append(u"  "_s + grid.Values.Value(u"Option"_s));
                // A missing value still leaves its space: Emma has no birth date, so her line is "
                // Emma ". A grid without an option prints as just the two-space indent.
                for (const TReportNode& pupil : grid.Children())
                    out.append(u"    "_s + pupil.Values.Value(u"PrenomEleve"_s) + u" "_s
                        + pupil.Values.Value(u"DateNaissanceEleve"_s));
            }
        }
        return out;
    }

    std::unique_ptr<TMetaClasses> m_metaClasses;
    std::unique_ptr<TGrilles> m_grilles;
    std::unique_ptr<TEcole> m_ecole;
};

TEST_P(CertificatPrintingTest, TheMinutesListEachPupilWhoHasNotLeftUnderTheSectionOfHisSessionsResult)
{
    // Alice succeeded in June; Bob was decided in September only; Emma was
    // refused in June; Chloe left.
    diplome(90, Alice, "1A", 1, 0);
    diplome(91, Bob, "1A", 0, 1);
    diplome(92, Emma, "1B", 4, 0);
    diplome(93, Chloe, "1B", 1, 0);
    const TDiplomesCertificat stored = ReadDiplomesCertificat(dataModule(), Year1, 1);
    const struct {
        int session;
        QStringList expected;
    } cases[] = {
        {1,
            {u"1. Admis 1"_s, u"  Allgemein & <Latein>"_s, u"    Alice 15/05/2000"_s, u"2. Ajourne 3"_s,
                u"  Allgemein & <Latein>"_s, u"    Bob 03/02/1999"_s, u"3. Refuse 4"_s, u"  "_s,
                u"    Emma "_s}},
        {2, {u"1. Admis 1"_s, u"  Allgemein & <Latein>"_s, u"    Bob 03/02/1999"_s, u"3. Refuse 4"_s}},
    };
    // In session 1, Bob stands under "2. Ajourne 3" even though his diploma's first result is 0;
    // the 3 is the first-session result that SetUp stored in ETUDES. Emma's grid line is blank
    // because 1B has no grid, and Chloe, who left, is absent. Session 2 has no Ajourne section and
    // lists Bob alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        const TReportTree tree = ProtokollTree(ecole(), classes(), stored, c.session, {1, 0});
        EXPECT_EQ(lines(tree), c.expected);
        // Each section, grid and pupil is one node, so the count equals the number of lines: 9 in
        // session 1 and 4 in session 2.
        EXPECT_EQ(CountNodes(tree), c.expected.size());
    }
    // Another teaching type, or another level, has its sections alone.
    for (const TPartieProtokoll partie : {TPartieProtokoll{2, 0}, TPartieProtokoll{1, 6}})
        EXPECT_EQ(CountNodes(ProtokollTree(ecole(), classes(), stored, 1, partie)), 3);
}

TEST_P(CertificatPrintingTest, TheDocumentsKnowTheirPartsTemplatesAndTypes)
{
    // Documents 22, 24, 26, 32 and 34 split their minutes into four parts of teaching types 2, 1,
    // 3 and 10, all at level 0.
    const QList<TPartieProtokoll> four{{2, 0}, {1, 0}, {3, 0}, {10, 0}};
    for (int document : {22, 24, 26, 32, 34}) {
        const QList<TPartieProtokoll> parties = PartiesProtokoll(document);
        ASSERT_EQ(parties.size(), 4) << document;
        for (qsizetype i = 0; i < 4; ++i) {
            EXPECT_EQ(parties[i].TypeEnseignement, four[i].TypeEnseignement) << document;
            EXPECT_EQ(parties[i].Niveau, 0) << document;
        }
    }
    // Document 28 has three parts at levels 6, 7 and 6, the last of teaching type 3. Document 30
    // has three parts, the second of type 6.
    const QList<TPartieProtokoll> cq = PartiesProtokoll(28);
    ASSERT_EQ(cq.size(), 3);
    EXPECT_EQ((QList<int>{cq[0].Niveau, cq[1].Niveau, cq[2].Niveau}), (QList<int>{6, 7, 6}));
    EXPECT_EQ(cq[2].TypeEnseignement, 3);
    const QList<TPartieProtokoll> ceb = PartiesProtokoll(30);
    ASSERT_EQ(ceb.size(), 3);
    EXPECT_EQ(ceb[1].TypeEnseignement, 6);
    // The certificates of types 1, 2, 3, 4, 6, 5, 7.
    const QList<int> types{1, 2, 3, 4, 6, 5, 7};
    // The odd numbers are the certificates: i = 0 gives document 23 of type 1, and i = 4 gives
    // document 31 of type 6. The odd numbers have no parts, while each even number from 22 to 34
    // has a template.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(CertificatTypeOfDocument(23 + 2 * i), types[i]);
        EXPECT_TRUE(PartiesProtokoll(23 + 2 * i).isEmpty());
        EXPECT_FALSE(CertificatTemplate(22 + 2 * i).isEmpty());
    }
    // The numbers just outside the range, and 0 and 1, have neither parts nor a certificate type.
    for (int document : {0, 1, 21, 36}) {
        EXPECT_TRUE(PartiesProtokoll(document).isEmpty()) << document;
        EXPECT_EQ(CertificatTypeOfDocument(document), 0) << document;
    }
}

TEST_P(CertificatPrintingTest, ACertificateRecordCarriesThePupilsClassGridAndFirstSessionDecision)
{
    diplome(90, Alice, "1A", 1, 0);
    diplome(91, Bob, "1A", 3, 1);
    const TDiplomesCertificat stored = ReadDiplomesCertificat(dataModule(), Year1, 1);
    QList<TEleve*> eleves;
    for (int id : {Alice, Bob, Emma})
        eleves.append(ecole().FindEleve(id));
    // GlobalParams is process-wide, so its saved copy is put back at the end and the director's
    // name does not reach later tests.
    const auto savedParams = GlobalParams;
    GlobalParams.NomDirecteur = u"Schmitz"_s;
    for (int session : {1, 2}) {
        SCOPED_TRACE(session);
        TForm2 batch;
        batch.InitBatch();
        // Each session yields exactly one record among the three pupils. Session 1 gives Alice,
        // whose diploma holds 1 for that session; session 2 gives Bob, whose diploma holds 1 for
        // it. Emma has no diploma row.
        EXPECT_EQ(AddCertificats(batch, eleves, stored, 1, session, QByteArray()), 1);
        ASSERT_EQ(batch.Rapports().size(), 1u);
        const TNameValues record = batch.Rapports().front()->Records.front();
        EXPECT_EQ(record.Value(u"PRENOMELEVE"_s), session == 1 ? u"Alice"_s : u"Bob"_s);
        EXPECT_EQ(record.Value(u"CLASSE"_s), u"1A"_s);
        EXPECT_EQ(record.Value(u"OPTION"_s), u"Allgemein & <Latein>"_s);
        EXPECT_EQ(record.Value(u"NIVEAU"_s), u"1"_s);
        EXPECT_EQ(record.Value(u"TYPEENSEIGNEMENT"_s), u"1"_s);
        EXPECT_EQ(record.Value(u"TYPECERTIFICAT"_s), u"1"_s);
        EXPECT_EQ(record.Value(u"SESSION"_s), QString::number(session));
        // The first session's decision, whichever session is printed.
        EXPECT_EQ(record.Value(u"TYPERESULTAT"_s), session == 1 ? u"1"_s : u"3"_s);
        // The remark "Bravo" was stored on Alice's study row, so Bob's record has none.
        EXPECT_EQ(record.Value(u"CONSEIL"_s), session == 1 ? u"Bravo"_s : QString());
        // The fixture's year is 2011, so the school year prints as 2011 - 2012 and both session
        // end dates fall in 2012.
        EXPECT_EQ(record.Value(u"ANNEESCOLAIRE"_s), u"2011 - 2012"_s);
        EXPECT_EQ(record.Value(u"DATEFINANNEE1"_s), u"30/06/2012"_s);
        EXPECT_EQ(record.Value(u"DATEFINANNEE2"_s), u"15/09/2012"_s);
        EXPECT_EQ(record.Value(u"NOMDIR"_s), u"Schmitz"_s);
    }
    GlobalParams = savedParams;
}

// Runs every test of the fixture on each backend.
ORVO_INSTANTIATE_BACKENDS(CertificatPrintingTest);

}  // namespace

}  // namespace CertificatPrintingTestFile
