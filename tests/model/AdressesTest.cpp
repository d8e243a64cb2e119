/*
 * Checks that an address list loaded for one pupil holds only that pupil's rows, that a lookup by
 * address type returns the first loaded match or nothing, and that a saved address comes back
 * field for field. Each test runs on every backend, over a school built by the shared fixture plus
 * three ADRESSE rows inserted in SetUp. Saving draws the new row's id from a counter, and every
 * test reads the result back through a fresh list or straight SQL.
 */
#include "model/Adresses.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace AdressesTestFile {

namespace {

using namespace SchoolFixture;

class AdressesTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // Stops before touching the schema when the backend is skipped or the base setup already
        // failed fatally.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        Build(db());
        // Bob: two second-guardian addresses and no legal domicile.
        insertAdresse(31, Bob, 1, QStringLiteral("first"));
        insertAdresse(32, Bob, 1, QStringLiteral("second"));
        // Alice's type-0 row must not show up in Bob's list, which the lookup test for type 0
        // relies on.
        insertAdresse(33, Alice, 0, QStringLiteral("Alice"));
    }

    QSqlDatabase db() { return dataModule().Database(); }

    void insertAdresse(int id, int eleveId, int type, const QString& nom)
    {
        Exec(db(),
            QStringLiteral("INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, TYPE_ADRESSE, NOM_RESPONSABLE) "
                           "VALUES (?, ?, ?, ?)"),
            {id, eleveId, type, nom});
    }
};

TEST_P(AdressesTest, FindByTypeGivesTheFirstLoadedOrNone)
{
    TAdresses bob(dataModule(), Bob);
    ASSERT_EQ(bob.Total(), 2);
    struct Case {
        int type;
        int expectedId;  // 0: none
    };
    // Type 0 finds nothing because the only type-0 row belongs to Alice; type 1 matches both 31
    // and 32 and must give 31, the first loaded; type 2 has no row at all.
    for (const Case& c : {Case{0, 0}, Case{1, 31}, Case{2, 0}}) {
        SCOPED_TRACE(c.type);
        const TAdresse* found = bob.FindByType(c.type);
        EXPECT_EQ(found ? found->Id : 0, c.expectedId);
    }
}

TEST_P(AdressesTest, NewAddressRoundTripsWithCounterId)
{
    {
        TAdresses adresses(dataModule(), David);
        auto* a = new TAdresse;
        a->ADRESSE = QStringLiteral("Rue Haute");
        a->NUMERO = QStringLiteral("12");
        a->BOITE = QStringLiteral("b3");
        a->CODE_POSTAL = QStringLiteral("4700");
        a->LOCALITE = QStringLiteral("Eupen");
        a->CODE_PAYS = QStringLiteral("BEL");
        a->TITRE_RESPONSABLE = 2;
        a->NOM_RESPONSABLE = QStringLiteral("PETIT");
        a->PRENOM_RESPONSABLE = QStringLiteral("Jean");
        a->TEL_DOMICILE = QStringLiteral("087");
        a->TEL_BUREAU = QStringLiteral("04");
        a->TEL_GSM = QStringLiteral("0475");
        a->EMAIL = QStringLiteral("jean@example.org");
        a->QUALITE_RESPONSABLE = 3;
        a->TYPE_ADRESSE = 2;
        adresses.Add(a);
        EXPECT_EQ(a->ELEVE_ID, David);
        adresses.Save();
        // The test expects the id drawn from the counter on Save to be 101 and written back into
        // the object.
        EXPECT_EQ(a->Id, 101);
    }
    // A second list is built after the first goes out of scope, so the values below come from the
    // database and not from the saved object.
    TAdresses loaded(dataModule(), David);
    ASSERT_EQ(loaded.Total(), 1);
    const TAdresse* a = loaded.GetItem(0);
    EXPECT_EQ(a->Id, 101);
    EXPECT_EQ(a->ELEVE_ID, David);
    EXPECT_EQ(a->ADRESSE, QStringLiteral("Rue Haute"));
    EXPECT_EQ(a->NUMERO, QStringLiteral("12"));
    EXPECT_EQ(a->BOITE, QStringLiteral("b3"));
    EXPECT_EQ(a->CODE_POSTAL, QStringLiteral("4700"));
    EXPECT_EQ(a->LOCALITE, QStringLiteral("Eupen"));
    EXPECT_EQ(a->CODE_PAYS, QStringLiteral("BEL"));
    EXPECT_EQ(a->TITRE_RESPONSABLE, 2);
    EXPECT_EQ(a->NOM_RESPONSABLE, QStringLiteral("PETIT"));
    EXPECT_EQ(a->PRENOM_RESPONSABLE, QStringLiteral("Jean"));
    EXPECT_EQ(a->TEL_DOMICILE, QStringLiteral("087"));
    EXPECT_EQ(a->TEL_BUREAU, QStringLiteral("04"));
    EXPECT_EQ(a->TEL_GSM, QStringLiteral("0475"));
    EXPECT_EQ(a->EMAIL, QStringLiteral("jean@example.org"));
    EXPECT_EQ(a->QUALITE_RESPONSABLE, 3);
    EXPECT_EQ(a->TYPE_ADRESSE, 2);
}

TEST_P(AdressesTest, ChangesAndDeletionsTouchOnlyThePupilsRows)
{
    TAdresses bob(dataModule(), Bob);
    bob.GetItem(0)->LOCALITE = QStringLiteral("Liège");
    // The edited item is passed to Add again before Save, and the check on row 31 confirms that
    // this is enough for its change to be written.
    bob.Add(bob.GetItem(0));
    bob.Delete(bob.GetItem(1));
    bob.Save();
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT LOCALITE FROM ADRESSE WHERE ADRESSE_ID = 31")).toString(),
        QStringLiteral("Liège"));
    // Three rows minus the deleted 32 leaves 2, so Alice's row 33 survived Bob's save.
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ADRESSE")).toInt(), 2);
    EXPECT_EQ(
        Scalar(db(), QStringLiteral("SELECT ELEVE_ID FROM ADRESSE WHERE ADRESSE_ID = 33")).toInt(), Alice);
}

// Runs each TEST_P of the fixture once for every backend the macro supplies.
ORVO_INSTANTIATE_BACKENDS(AdressesTest);

}  // namespace

}  // namespace AdressesTestFile
