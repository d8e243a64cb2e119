#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/GlobalParams.h"
#include "model/Attestations.h"
#include "model/Diplomes.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/MetaClasses.h"

#include <gtest/gtest.h>

namespace EcoleDiplomesTestFile {

namespace {

using namespace SchoolFixture;

// Diplomas over the school of the fixture (2011: Alice and Bob in 1A, Chloe
// and Emma in 1B, all in grid GEN).
enum DiplomeId {
    AliceEtude = 31,       // type 3 of her class: success
    AliceGrille = 32,      // type 5, another grid
    BobEtude = 33,         // type 3: postponed, then success with restriction
    BobCasse = 34,         // type 4, class code of another case
    ChloeEtude = 35,       // type 3: refused
    ChloeQualif = 36,      // type 4: success (Chloe has left)
    EmmaAutreClasse = 37,  // type 3 of 1A while she is in 1B
    Emma2012 = 38,         // type 3 of the next year
};

class EcoleDiplomesTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        if (HasFatalFailure())
            return;
        Build(db());
        const QString gen = QStringLiteral("GEN");
        const QString c1A = QStringLiteral("1A");
        const QString c1B = QStringLiteral("1B");
        insertDiplome(AliceEtude, Alice, Year1, c1A, gen, 3, 1, 0);
        insertDiplome(AliceGrille, Alice, Year1, c1A, QStringLiteral("LAT"), 5, 1, 0);
        insertDiplome(BobEtude, Bob, Year1, c1A, gen, 3, 3, 2);
        insertDiplome(BobCasse, Bob, Year1, QStringLiteral("1a"), gen, 4, 1, 0);
        insertDiplome(ChloeEtude, Chloe, Year1, c1B, gen, 3, 4, 0);
        insertDiplome(ChloeQualif, Chloe, Year1, c1B, gen, 4, 1, 0);
        insertDiplome(EmmaAutreClasse, Emma, Year1, c1A, gen, 3, 1, 0);
        insertDiplome(Emma2012, Emma, Year2, QStringLiteral("2A"), gen, 3, 1, 0);
        Exec(db(), QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME = 'DIPLOME'"));
        m_savedParams = GlobalParams;
        GlobalParams.AnneeScolaire = Year2;
    }

    void TearDown() override
    {
        GlobalParams = m_savedParams;
        BackendTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    void insertDiplome(int id, int eleveId, int annee, const QString& classe, const QString& grille, int type,
        int session1, int session2)
    {
        Exec(db(),
            QStringLiteral(
                "INSERT INTO DIPLOME (DIPLOME_ID, ELEVE_ID, ANNEE_SCOLAIRE, CLASSE_CODE, GRILLE_CODE, "
                "TYPE_CERTIFICAT, TYPE_RESULTAT_SESSION1, TYPE_RESULTAT_SESSION2) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, eleveId, annee, classe, grille, type, session1, session2});
    }

    int count(const QString& sql, const QVariantList& values = {})
    {
        return Scalar(db(), sql, values).toInt();
    }

    static QList<int> idsOf(const QList<TDiplome*>& list)
    {
        QList<int> ids;
        for (const TDiplome* diplome : list)
            ids.append(diplome->Id);
        return ids;
    }

private:
    TORVOGlobalParams m_savedParams;
};

TEST_P(EcoleDiplomesTest, CertificateCountsByLevelTypeAgeAndCertificate)
{
    TEcole ecole(dataModule(), Year1);
    TComptageSexes sexes{9, 9};
    ecole.CountCertificats(1, 1, sexes, 1, 0, 3);
    EXPECT_EQ(sexes.Garcons + sexes.Filles, 0) << "no class table: nobody has a level";

    TMetaClasses metaClasses(dataModule());
    ecole.MetaClasses = &metaClasses;
    struct Case {
        const char* name;
        int level;
        int mode;
        int age;
        int certificat;
        int boys;
        int girls;
    };
    // Ages on 31/12/2012: Alice 12, Bob 13, Chloe 12, Emma 113.
    const Case cases[] = {
        // Alice (session 1) and Bob (session 2); Chloe refused, Emma's is of
        // another class.
        {"type 3, at least 0", 1, 1, 0, 3, 1, 1},
        {"type 3, exactly 12", 1, 0, 12, 3, 0, 1},
        {"type 3, at least 13", 1, 1, 13, 3, 1, 0},
        {"type 3, exactly 113", 1, 0, 113, 3, 0, 0},
        // Chloe counts though she has left; Bob's class code differs in case.
        {"type 4, at least 0", 1, 1, 0, 4, 0, 1},
        {"type 5 of another grid", 1, 1, 0, 5, 0, 0},
        {"type 3, other level", 2, 1, 0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ecole.CountCertificats(c.level, 1, sexes, c.mode, c.age, c.certificat);
        EXPECT_EQ(sexes.Garcons, c.boys);
        EXPECT_EQ(sexes.Filles, c.girls);
    }

    // Served from the school's one load of the table, not read per pupil.
    Exec(db(), QStringLiteral("DELETE FROM DIPLOME WHERE ELEVE_ID = ?"), {Bob});
    ecole.CountCertificats(1, 1, sexes, 1, 0, 3);
    EXPECT_EQ(sexes.Garcons, 1);

    // A decision the pupil holds unsaved is counted as it now stands.
    ecole.FindEleve(Alice)->AddDiplome(3, 4, 1);
    ecole.FindEleve(Emma)->AddDiplome(3, 1, 1);
    ecole.CountCertificats(1, 1, sexes, 1, 0, 3);
    EXPECT_EQ(sexes.Garcons, 1);
    EXPECT_EQ(sexes.Filles, 1) << "Emma instead of Alice";
}

TEST_P(EcoleDiplomesTest, PupilFindsTheDiplomaOfHisYearClassAndGrid)
{
    struct Case {
        const char* name;
        int year;
        int eleve;
        int certificat;
        int expectedId;  // 0: none
    };
    const Case cases[] = {
        {"own class and grid", Year1, Alice, 3, AliceEtude},
        {"another grid", Year1, Alice, 5, 0},
        {"no such type", Year1, Alice, 4, 0},
        {"class code in another case", Year1, Bob, 4, 0},
        {"left pupil", Year1, Chloe, 4, ChloeQualif},
        {"another class", Year1, Emma, 3, 0},
        {"next year's class", Year2, Emma, 3, Emma2012},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEcole ecole(dataModule(), c.year);
        TEleve* eleve = ecole.FindEleve(c.eleve);
        ASSERT_NE(eleve, nullptr);
        const TDiplome* diplome = eleve->FindDiplome(c.certificat);
        EXPECT_EQ(diplome ? diplome->Id : 0, c.expectedId);
    }
}

TEST_P(EcoleDiplomesTest, DiplomasOfAllYearsComeFromOneLoadInLoadOrder)
{
    TEcole ecole(dataModule(), Year2);
    TEleve david;
    david.Id = David;
    struct Case {
        const char* name;
        const TEleve* eleve;
        QList<int> ids;
    };
    const Case cases[] = {
        {"two years", ecole.FindEleve(Emma), {EmmaAutreClasse, Emma2012}},
        {"one year", ecole.FindEleve(Alice), {AliceEtude, AliceGrille}},
        {"none", &david, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TDiplome*> list;
        ecole.DiplomesOfEleve(ecole.FindEleve(Bob), list);  // replaced, not appended to
        ecole.DiplomesOfEleve(c.eleve, list);
        EXPECT_EQ(idsOf(list), c.ids);
    }
    TMetaDiplome* all = ecole.MetaDiplome();
    EXPECT_EQ(all, ecole.MetaDiplome());
    EXPECT_EQ(all->Total(), 8);

    // The pupil's list is made once and not refreshed.
    TEleve* emma = ecole.FindEleve(Emma);
    const QList<TDiplome*>& list = emma->DiplomesList();
    insertDiplome(39, Emma, Year2, QStringLiteral("2A"), QStringLiteral("GEN"), 4, 1, 0);
    EXPECT_EQ(&emma->DiplomesList(), &list);
    EXPECT_EQ(idsOf(emma->DiplomesList()), (QList<int>{EmmaAutreClasse, Emma2012}));
    QList<TDiplome*> again;
    ecole.DiplomesOfEleve(emma, again);
    EXPECT_EQ(again.size(), 2) << "the school's load is kept too";
}

TEST_P(EcoleDiplomesTest, ChildrenAreMadeOnFirstUseAndKept)
{
    TEcole ecole(dataModule(), Year1);
    TEleve* alice = ecole.FindEleve(Alice);
    // Made on first use: a row stored before the first use is read.
    insertDiplome(39, Alice, Year1, QStringLiteral("1A"), QStringLiteral("GEN"), 4, 1, 0);
    TDiplomes* diplomes = alice->Diplomes();
    EXPECT_EQ(diplomes->EleveId(), Alice);
    EXPECT_EQ(diplomes->Total(), 3);
    // Kept: a row stored afterwards is not.
    insertDiplome(40, Alice, Year1, QStringLiteral("1A"), QStringLiteral("GEN"), 6, 1, 0);
    EXPECT_EQ(alice->Diplomes(), diplomes);
    EXPECT_EQ(diplomes->Total(), 3);
    EXPECT_EQ(alice->FindDiplome(6), nullptr);

    TAttestations* attestations = ecole.Attestations();
    EXPECT_EQ(ecole.Attestations(), attestations);
    EXPECT_EQ(attestations->AnneeScolaire(), Year1);
    const int inUse = count(QStringLiteral("SELECT COUNT(*) FROM ATTESTATIONS WHERE OBSOLETE IS NULL"));
    EXPECT_GT(inUse, 0);
    EXPECT_EQ(attestations->Total(), inUse);
    // Every child, the merged-away diploma included, goes with its owner
    // (the sanitizer's leak check holds this).
    TDiplome* kept = alice->AddDiplome(4, 3, 2);
    EXPECT_EQ(kept->Id, 39);
}

TEST_P(EcoleDiplomesTest, PupilDiplomaSavedThroughThePupilRoundTrips)
{
    {
        TEcole ecole(dataModule(), Year1);
        TEleve* bob = ecole.FindEleve(Bob);
        TDiplome* added = bob->AddDiplome(5, 3, 1);
        EXPECT_EQ(added->State(), osNew);
        // The second session's result goes to the same diploma.
        EXPECT_EQ(bob->AddDiplome(5, 1, 2), added);
        // A stored diploma takes the new result: its row changes, no second
        // row is made.
        TDiplome* stored = bob->AddDiplome(3, 4, 2);
        EXPECT_EQ(stored->Id, BobEtude);
        EXPECT_EQ(bob->Diplomes()->Total(), 3);
        bob->Diplomes()->Save();
        EXPECT_FALSE(bob->Diplomes()->IsModified());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DIPLOME WHERE ELEVE_ID = ?"), {Bob}), 3);

    TEcole ecole(dataModule(), Year1);
    TEleve* bob = ecole.FindEleve(Bob);
    const TDiplome* added = bob->FindDiplome(5);
    ASSERT_NE(added, nullptr);
    EXPECT_GE(added->Id, 101) << "the id comes from the counter";
    EXPECT_EQ(added->ELEVE_ID, Bob);
    EXPECT_EQ(added->ANNEE_SCOLAIRE, Year1);
    EXPECT_EQ(added->CLASSE_CODE, QStringLiteral("1A"));
    EXPECT_EQ(added->GRILLE_CODE, QStringLiteral("GEN"));
    EXPECT_EQ(added->TYPE_RESULTAT_SESSION1, 3);
    EXPECT_EQ(added->TYPE_RESULTAT_SESSION2, 1);
    const TDiplome* stored = bob->FindDiplome(3);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->TYPE_RESULTAT_SESSION1, 3);
    EXPECT_EQ(stored->TYPE_RESULTAT_SESSION2, 4);
}

ORVO_INSTANTIATE_BACKENDS(EcoleDiplomesTest);

}  // namespace

}  // namespace EcoleDiplomesTestFile
