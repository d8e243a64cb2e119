// The addresses of a list of pupils read at once: each pupil gets his own,
// in the stored order, and they save like addresses read one pupil at a
// time.
#include "SchoolFixture.h"
#include "StatementCounter.h"
#include "TestDatabase.h"
#include "core/Exceptions.h"
#include "model/Adresses.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <gtest/gtest.h>

namespace EleveAdressesTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Each test gets a Year1 school built over the fixture's data, plus four address rows: two for
// Alice, one for Bob, one for Chloe and none for Emma.
class EleveAdressesTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        // Stop before any database work if the base setup skipped this backend or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(db());
        // Alice: her second guardian stored before her first.
        insertAdresse(31, Alice, 1, u"père"_s);
        insertAdresse(32, Alice, 0, u"mère"_s);
        insertAdresse(33, Bob, 2, u"tuteur"_s);
        insertAdresse(34, Chloe, 0, u"mère de Chloé"_s);
        // The school is made after the inserts, so every address row already exists when a pupil's
        // list is first read.
        ecole = std::make_unique<TEcole>(dataModule(), Year1);
    }

    void TearDown() override
    {
        // The school is released first, while the database module it was made from still exists.
        ecole.reset();
        SchoolDatabaseTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    void insertAdresse(int id, int eleveId, int type, const QString& nom)
    {
        Exec(db(),
            u"INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, TYPE_ADRESSE, NOM_RESPONSABLE) VALUES (?, ?, ?, ?)"_s,
            {id, eleveId, type, nom});
    }

    // Collects NOM_RESPONSABLE from index 0 to Total()-1, so each comparison checks the order as
    // well as the names.
    static QStringList Names(TAdresses* adresses)
    {
        QStringList names;
        for (int i = 0; i < adresses->Total(); ++i)
            names.append(adresses->GetItem(i)->NOM_RESPONSABLE);
        return names;
    }

    std::unique_ptr<TEcole> ecole;
};

TEST_P(EleveAdressesTest, EachPupilGetsHisOwnInStoredOrder)
{
    TEleve* alice = ecole->FindEleve(Alice);
    TEleve* bob = ecole->FindEleve(Bob);
    TEleve* emma = ecole->FindEleve(Emma);
    // In any order, one of them twice.
    TEleve::LoadAdresses({emma, alice, bob, alice});
    // Alice's rows come in stored order, id 31 (type 1) before id 32 (type 0). Bob has his one row
    // and Emma an empty list. Alice named twice must still get each row once.
    const struct {
        TEleve* eleve;
        QStringList names;
    } cases[] = {
        {alice, {u"père"_s, u"mère"_s}},
        {bob, {u"tuteur"_s}},
        {emma, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Names(c.eleve->Adresses()), c.names) << c.eleve->PRENOM.toStdString();
        // Every list is tied to its own pupil's id, Emma's empty one included.
        EXPECT_EQ(c.eleve->Adresses()->EleveId(), c.eleve->Id);
    }
    // FindByType looks an address up by its type, not its place: type 0 sits second in Alice's
    // list.
    EXPECT_EQ(alice->Adresses()->FindByType(0)->NOM_RESPONSABLE, u"mère"_s);
}

TEST_P(EleveAdressesTest, AddressesAlreadyReadAreKept)
{
    TEleve* alice = ecole->FindEleve(Alice);
    // Alice's list is read alone first and changed only in memory. The batch must keep that same
    // object and must not read over the change.
    TAdresses* read = alice->Adresses();
    read->GetItem(0)->NOM_RESPONSABLE = u"changed in memory"_s;
    TEleve::LoadAdresses({alice, ecole->FindEleve(Bob)});
    EXPECT_EQ(alice->Adresses(), read);
    EXPECT_EQ(read->GetItem(0)->NOM_RESPONSABLE, u"changed in memory"_s);
}

TEST_P(EleveAdressesTest, OneStatementForTheList)
{
    QList<TEleve*> eleves;
    for (int id : {Alice, Bob, Chloe, Emma})
        eleves.append(ecole->FindEleve(id));
    // From here the counter counts statements run on this database.
    StatementCounter counter(db());
    TEleve::LoadAdresses(eleves);
    for (TEleve* eleve : eleves)
        eleve->Adresses();
    // The batch load and the four Adresses() calls together run one statement, so the calls use
    // what the batch already filled.
    EXPECT_EQ(counter.statements(), 1);
    TEleve::LoadAdresses(eleves);
    EXPECT_EQ(counter.statements(), 1) << "nothing read twice";
}

TEST_P(EleveAdressesTest, ReadTogetherTheySaveAlone)
{
    TEleve* alice = ecole->FindEleve(Alice);
    TEleve* bob = ecole->FindEleve(Bob);
    TEleve::LoadAdresses({alice, bob});
    // The type 0 entry is row 32.
    TAdresse* mere = alice->Adresses()->FindByType(0);
    mere->LOCALITE = u"Verviers"_s;
    alice->Adresses()->Add(mere);
    ASSERT_TRUE(alice->Adresses()->Save());
    EXPECT_EQ(
        Scalar(db(), u"SELECT LOCALITE FROM ADRESSE WHERE ADRESSE_ID = 32"_s).toString(), u"Verviers"_s);
    // Saving Alice's list leaves Bob's row 33 with its LOCALITE still NULL.
    EXPECT_TRUE(Scalar(db(), u"SELECT LOCALITE FROM ADRESSE WHERE ADRESSE_ID = 33"_s).isNull());

    // A row changed elsewhere since it was read is not overwritten.
    Exec(db(), u"UPDATE ADRESSE SET NOM_RESPONSABLE = ? WHERE ADRESSE_ID = 33"_s, {u"changé ailleurs"_s});
    TAdresse* tuteur = bob->Adresses()->GetItem(0);
    tuteur->LOCALITE = u"Liège"_s;
    bob->Adresses()->Add(tuteur);
    // Bob's row was read before the UPDATE, so Save throws EConcurrentChange, and the check below
    // shows the other change is kept.
    EXPECT_THROW(bob->Adresses()->Save(), EConcurrentChange);
    EXPECT_EQ(Scalar(db(), u"SELECT NOM_RESPONSABLE FROM ADRESSE WHERE ADRESSE_ID = 33"_s).toString(),
        u"changé ailleurs"_s);
}

}  // namespace

// Instantiates the TEST_P cases above over the backend parameters.
ORVO_INSTANTIATE_BACKENDS(EleveAdressesTest);

}  // namespace EleveAdressesTestFile
