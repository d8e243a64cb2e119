/*
 * Tests a pupil's diplomas in TDiplomes: loading, AddOrMerge, Find and Save. It also tests
 * TMetaDiplome, which reads every pupil's diplomas, and the certificate names chosen by language.
 * The fixture creates the school schema with pupils 1 and 2. Inner scopes destroy a collection
 * after saving, so the next collection reads back what the rows hold. Each TEST_P runs once per
 * backend; the name test is an ordinary test that changes GlobalParams.Langue and restores it
 * afterwards.
 */
#include "model/Diplomes.h"
#include "TestDatabase.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace DiplomesTestFile {

namespace {

// Leaves ELEVE_ID unset; the tests expect the collection to fill it with its own pupil. The second
// session defaults to 0.
TDiplome* NewDiplome(
    int annee, const QString& classe, const QString& grille, int type, int session1, int session2 = 0)
{
    auto* diplome = new TDiplome;
    diplome->ANNEE_SCOLAIRE = annee;
    diplome->CLASSE_CODE = classe;
    diplome->GRILLE_CODE = grille;
    diplome->TYPE_CERTIFICAT = type;
    diplome->TYPE_RESULTAT_SESSION1 = session1;
    diplome->TYPE_RESULTAT_SESSION2 = session2;
    return diplome;
}

class DiplomesTest : public BackendTest {
protected:
    // Stops early on a skipped backend or a fatal failure, so no inserts run without a database.
    // Pupils 1 and 2 are created because the diplomas refer to them.
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID) VALUES (1)"));
        exec(QStringLiteral("INSERT INTO ELEVES (ELEVE_ID) VALUES (2)"));
    }

    // Returns -1 when the count query yields no row.
    int rowCount()
    {
        QSqlQuery q(dataModule().Database());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM DIPLOME")));
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_P(DiplomesTest, DiplomasAreStoredForTheirPupil)
{
    {
        TDiplomes diplomes(dataModule(), 1);
        EXPECT_EQ(diplomes.Total(), 0);
        diplomes.AddOrMerge(NewDiplome(2024, QStringLiteral("3A"), QStringLiteral("G1"), 1, 3));
        diplomes.AddOrMerge(NewDiplome(2024, QStringLiteral("3A"), QStringLiteral("G1"), 4, 1));
        ASSERT_NO_THROW(diplomes.Save());
        // The pupil id comes from the collection the diploma was added to, not from NewDiplome.
        EXPECT_EQ(diplomes.GetItem(0)->ELEVE_ID, 1);
    }
    TDiplomes diplomes(dataModule(), 1);
    ASSERT_EQ(diplomes.Total(), 2);
    // After the reload, item 0 holds the first diploma added (type 1, session 1 result 3) and has
    // a positive id assigned by the save.
    const TDiplome* diplome = diplomes.GetItem(0);
    EXPECT_GT(diplome->Id, 0);
    EXPECT_EQ(diplome->ELEVE_ID, 1);
    EXPECT_EQ(diplome->ANNEE_SCOLAIRE, 2024);
    EXPECT_EQ(diplome->CLASSE_CODE, QStringLiteral("3A"));
    EXPECT_EQ(diplome->GRILLE_CODE, QStringLiteral("G1"));
    EXPECT_EQ(diplome->TYPE_CERTIFICAT, 1);
    EXPECT_EQ(diplome->TYPE_RESULTAT_SESSION1, 3);
    EXPECT_EQ(diplome->TYPE_RESULTAT_SESSION2, 0);
    // Out-of-range indexes, both past the end and negative, return null.
    EXPECT_EQ(diplomes.GetItem(2), nullptr);
    EXPECT_EQ(diplomes.GetItem(-1), nullptr);

    // Pupil 2 has no diplomas, while TMetaDiplome sees both of pupil 1's.
    EXPECT_EQ(TDiplomes(dataModule(), 2).Total(), 0);
    TMetaDiplome tous(dataModule());
    EXPECT_EQ(tous.Total(), 2);
}

TEST_P(DiplomesTest, FindMatchesEveryValueExactly)
{
    // Find matches only when year, class, type and grid all agree; the class code is compared with
    // case, so "3a" misses.
    TDiplomes diplomes(dataModule(), 1);
    TDiplome* diplome
        = diplomes.AddOrMerge(NewDiplome(2024, QStringLiteral("3A"), QStringLiteral("G1"), 1, 1));
    struct Case {
        int annee;
        const char* classe;
        int type;
        const char* grille;
        bool found;
    };
    const Case cases[] = {
        {2024, "3A", 1, "G1", true},
        {2023, "3A", 1, "G1", false},
        {2024, "3a", 1, "G1", false},
        {2024, "3A", 2, "G1", false},
        {2024, "3A", 1, "G2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classe);
        EXPECT_EQ(diplomes.Find(c.annee, QLatin1String(c.classe), c.type, QLatin1String(c.grille)),
            c.found ? diplome : nullptr);
    }
}

// A second diploma with the same year, class, grid and type merges into the stored one. The stored
// session 1 result 3 is kept over the incoming 0, and session 2 becomes 1. The row turns
// osModified, and Save updates it rather than inserting a second row.
TEST_P(DiplomesTest, ASecondSessionResultChangesTheExistingRow)
{
    {
        TDiplomes diplomes(dataModule(), 1);
        diplomes.AddOrMerge(NewDiplome(2024, QStringLiteral("3A"), QStringLiteral("G1"), 1, 3));
        ASSERT_NO_THROW(diplomes.Save());
    }
    TDiplomes diplomes(dataModule(), 1);
    TDiplome* listed = diplomes.GetItem(0);
    // A diploma built without Find: merged, its result kept.
    TDiplome* merged
        = diplomes.AddOrMerge(NewDiplome(2024, QStringLiteral("3A"), QStringLiteral("G1"), 1, 0, 1));
    EXPECT_EQ(merged, listed);
    EXPECT_EQ(diplomes.Total(), 1);
    EXPECT_EQ(listed->State(), osModified);
    EXPECT_EQ(listed->TYPE_RESULTAT_SESSION1, 3);
    EXPECT_EQ(listed->TYPE_RESULTAT_SESSION2, 1);
    ASSERT_NO_THROW(diplomes.Save());
    EXPECT_EQ(rowCount(), 1);

    TDiplomes reloaded(dataModule(), 1);
    ASSERT_EQ(reloaded.Total(), 1);
    EXPECT_EQ(reloaded.GetItem(0)->TYPE_RESULTAT_SESSION1, 3);
    EXPECT_EQ(reloaded.GetItem(0)->TYPE_RESULTAT_SESSION2, 1);
}

// Two collections of the same pupil each add the same key. The first save lands; the second throws
// EDistributor, and its duplicate stays osNew. The table then still holds one row, so the G2
// diploma in that failed save is not stored either. The same key for pupil 2 saves without
// trouble.
TEST_P(DiplomesTest, TheTableHoldsOneRowPerPupilClassGridYearAndType)
{
    TDiplomes premier(dataModule(), 1);
    TDiplomes second(dataModule(), 1);
    premier.AddOrMerge(NewDiplome(2024, QStringLiteral("3A"), QStringLiteral("G1"), 1, 1));
    TDiplome* doublon = second.AddOrMerge(NewDiplome(2024, QStringLiteral("3A"), QStringLiteral("G1"), 1, 4));
    // Another pupil, grid or type is another row.
    second.AddOrMerge(NewDiplome(2024, QStringLiteral("3A"), QStringLiteral("G2"), 1, 4));
    ASSERT_NO_THROW(premier.Save());
    EXPECT_THROW(second.Save(), EDistributor);
    EXPECT_EQ(doublon->State(), osNew);
    EXPECT_EQ(rowCount(), 1);

    TDiplomes autre(dataModule(), 2);
    autre.AddOrMerge(NewDiplome(2024, QStringLiteral("3A"), QStringLiteral("G1"), 1, 1));
    ASSERT_NO_THROW(autre.Save());
    EXPECT_EQ(rowCount(), 2);
}

TEST_P(DiplomesTest, EveryDiplomaIsReadOnly)
{
    {
        TDiplomes diplomes(dataModule(), 1);
        diplomes.AddOrMerge(NewDiplome(2024, QStringLiteral("3A"), QStringLiteral("G1"), 1, 1));
        ASSERT_NO_THROW(diplomes.Save());
    }
    // TMetaDiplome refuses to save a touched diploma, and the stored session 1 result stays 1.
    TMetaDiplome tous(dataModule());
    ASSERT_EQ(tous.Total(), 1);
    tous.GetItem(0)->TYPE_RESULTAT_SESSION1 = 4;
    tous.AddOrTouch(tous.GetItem(0));
    EXPECT_THROW(tous.Save(), EDistributor);
    EXPECT_EQ(TDiplomes(dataModule(), 1).GetItem(0)->TYPE_RESULTAT_SESSION1, 1);
}

ORVO_INSTANTIATE_BACKENDS(DiplomesTest);

TEST(CertificatNameTest, NamesFollowTheSchoolLanguage)
{
    // Type 6 with an empty language gives the French name "CEB". Types 0 and 8 give an empty
    // string in either language.
    struct Case {
        int type;
        const char* langue;
        QString name;
    };
    const Case cases[] = {
        {6, "F", QStringLiteral("CEB")},
        {6, "D", QStringLiteral("Abschlusszeugnis der Grundschule")},
        {1, "F", QStringLiteral("certificat d'enseignement secondaire du deuxième degré")},
        {7, "D", QStringLiteral("Studienzeugnis des zweiten jahres des berufsbildenden")},
        {6, "", QStringLiteral("CEB")},
        {0, "F", QString()},
        {8, "D", QString()},
    };
    // Saves the global language so it can be restored after the loop; GetCertificatName reads it,
    // while CertificatName takes the language as an argument.
    const QString saved = GlobalParams.Langue;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CertificatName(c.type, QString::fromLatin1(c.langue)), c.name);
        TDiplome diplome;
        diplome.TYPE_CERTIFICAT = c.type;
        GlobalParams.Langue = QLatin1String(c.langue);
        EXPECT_EQ(diplome.GetCertificatName(), c.name);
    }
    GlobalParams.Langue = saved;
}

}  // namespace

}  // namespace DiplomesTestFile
