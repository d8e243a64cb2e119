/*
 * Exercises TEcole, the school of one year, on each backend. Each test builds the fixture school
 * with Year2 as the current year. The tests cover how the school picks each pupil's record of the
 * year and places its pupils in classes and grids in name order. They also cover enrolment,
 * unenrolment and deletion of a record, the saving of pupil columns, including a change refused
 * when another connection saved first, and the statistics counts. Finally they check that closing
 * the year is all or nothing and that it resets the user counters.
 */
#include "model/Ecole.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "model/ClassesBulletins.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/MetaClasses.h"
#include "model/ModelesBulletins.h"
#include "model/Utilisateurs.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace EcoleTestFile {

namespace {

using namespace SchoolFixture;

// Creates the schema and the fixture, then makes Year2 current, which leaves Year1 archived.
// TearDown restores the parameters saved here.
class EcoleTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // Skips the schema and fixture when the backend is skipped or the base set-up failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        Build(db());
        m_savedParams = GlobalParams;
        GlobalParams.AnneeScolaire = Year2;
    }

    void TearDown() override
    {
        GlobalParams = m_savedParams;
        BackendTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    int count(const QString& sql, const QVariantList& values = {})
    {
        return Scalar(db(), sql, values).toInt();
    }

    // Returns the first names in list order. A null list gives an empty list, because the loop
    // tests the pointer before each step.
    static QStringList namesOf(const TElevesListe* liste)
    {
        QStringList names;
        for (int i = 0; liste && i < liste->EleveCount(); ++i)
            names.append(liste->GetEleve(i)->PRENOM);
        return names;
    }

    // Returns the class keys in the school's order, from index 0 to ClasseCount() - 1.
    static QStringList classKeys(const TEcole& ecole)
    {
        QStringList keys;
        for (int i = 0; i < ecole.ClasseCount(); ++i)
            keys.append(ecole.GetClasse(i)->Key);
        return keys;
    }

    TORVOGlobalParams m_savedParams;
};

TEST_P(EcoleTest, RecordOfTheYearIsTheOpenOneElseTheLatestExit)
{
    constexpr int Year = 2020;
    // An exit date of 0 marks a record still open.
    const TDateTime open = 0;
    const TDateTime jan = EncodeDate(2021, 1, 10);
    const TDateTime feb = EncodeDate(2021, 2, 1);
    const TDateTime mar = EncodeDate(2021, 3, 20);
    struct Record {
        int id;
        int annee;
        TDateTime sortie;
    };
    struct Case {
        const char* name;
        QList<Record> records;
        QList<int> expected;  // the ETUDE_ID of each object of the pupil
    };
    const QList<Case> cases = {
        {"one open record", {{201, Year, open}}, {201}},
        {"open wins over closed", {{211, Year, jan}, {212, Year, open}}, {212}},
        {"all closed: the latest exit", {{221, Year, jan}, {222, Year, mar}, {223, Year, feb}}, {222}},
        {"two closed on the latest day", {{231, Year, mar}, {232, Year, mar}, {233, Year, feb}}, {231, 232}},
        {"two open records: two objects", {{241, Year, open}, {242, Year, open}}, {241, 242}},
        {"open only in another year", {{251, Year - 1, open}, {252, Year, feb}}, {252}},
        {"no record this year", {{261, Year - 1, open}}, {}},
        {"class missing from the class table", {{271, Year, open}}, {271}},
        {"class code in another case", {{281, Year, open}}, {281}},
    };
    // Each case gets its own pupil, numbered from 60 up in case order. The check loop below
    // restarts at 60 to match them.
    int eleveId = 60;
    for (const Case& c : cases) {
        InsertEleve(db(), eleveId, QStringLiteral("CASE"), QString::fromUtf8(c.name), QStringLiteral("M"), 0);
        for (const Record& r : c.records) {
            // Record 271 names a class that is not in the class table. Record 281 names 1A in
            // another case, and every other record is in 1A.
            const QString classe = r.id == 271 ? QStringLiteral("9Z")
                : r.id == 281                  ? QStringLiteral("1a")
                                               : QStringLiteral("1A");
            InsertEtude(
                db(), {r.id, eleveId, r.annee, classe, QStringLiteral("GEN"), {}, 0, r.sortie, {}, 0, 0});
        }
        ++eleveId;
    }

    // Reads the school of 2020 once, for all cases together.
    TEcole ecole(dataModule(), Year);
    eleveId = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> found;
        // Collects the ETUDE_ID of every school object of this pupil. They are sorted because only
        // the set is compared, not the school's order.
        for (int i = 0; i < ecole.Total(); ++i) {
            if (ecole.GetEleve(i)->Id == eleveId)
                found.append(ecole.GetEleve(i)->ETUDE_ID);
        }
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.expected);
        ++eleveId;
    }

    // Every object is in exactly one class; an unknown class has no level.
    TMetaClasses metaClasses(dataModule());
    // The class table is attached before any level is asked.
    ecole.MetaClasses = &metaClasses;
    int listed = 0;
    for (int i = 0; i < ecole.ClasseCount(); ++i)
        listed += ecole.GetClasse(i)->EleveCount();
    EXPECT_EQ(listed, ecole.Total());
    EXPECT_EQ(ecole.ClasseCount(), 2) << "1A and 1a share one class";
    EXPECT_EQ(ecole.GrilleCount(), 2);
    // This finds the 9Z class the read made, so it holds one pupil and is not added again. It has
    // no level because the class table has no row for it.
    TClasse* unknown = ecole.FindOrAddClasse(QStringLiteral("9Z"), QString());
    EXPECT_EQ(unknown->EleveCount(), 1);
    EXPECT_EQ(unknown->Niveau(), -1);
    EXPECT_EQ(unknown->TypeEnseignement(), 0);
}

TEST_P(EcoleTest, SchoolOfEachYearListsItsPupilsClassesAndGrids)
{
    TEcole first(dataModule(), Year1);
    // Year1 is before the current Year2, so its school reads as archived.
    EXPECT_TRUE(first.Archived());
    EXPECT_EQ(classKeys(first), (QStringList{QStringLiteral("1A"), QStringLiteral("1B")}));
    EXPECT_EQ(namesOf(first.GetClasse(0)), (QStringList{QStringLiteral("Alice"), QStringLiteral("Bob")}));
    EXPECT_EQ(namesOf(first.GetClasse(1)), (QStringList{QStringLiteral("Chloé"), QStringLiteral("Emma")}));
    // An index past the last class gives null, where GetEleve throws.
    EXPECT_EQ(first.GetClasse(2), nullptr);
    EXPECT_EQ(first.FindEleve(David), nullptr);  // no study record
    // The class lookup ignores case and adds nothing when it finds a class, so the count stays 2.
    // The grid lookup two lines below does not ignore case.
    EXPECT_EQ(first.FindOrAddClasse(QStringLiteral("1b"), QString()), first.GetClasse(1));
    EXPECT_EQ(first.ClasseCount(), 2);
    EXPECT_EQ(first.FindGrille(QStringLiteral("1A"), QStringLiteral("GEN")), first.GetGrille(0));
    EXPECT_EQ(first.FindGrille(QStringLiteral("1a"), QStringLiteral("GEN")), nullptr);
    // No class table is attached, so the level is -1.
    EXPECT_EQ(first.GetClasse(0)->Niveau(), -1);  // no class table yet

    TEcole second(dataModule(), Year2);
    EXPECT_FALSE(second.Archived());
    // Three pupils have a record in 2012. David has none.
    EXPECT_EQ(second.Total(), 3);
    EXPECT_EQ(classKeys(second), (QStringList{QStringLiteral("2A"), QStringLiteral("2B")}));
    EXPECT_EQ(namesOf(second.GetClasse(0)), (QStringList{QStringLiteral("Alice"), QStringLiteral("Emma")}));
    const TEleve* bob = second.FindEleve(Bob);
    ASSERT_NE(bob, nullptr);
    // Bob has two records in 2012, and the object carries Bob2012B. His grid is the LAT grid of
    // 2B.
    EXPECT_EQ(bob->ETUDE_ID, Bob2012B);
    EXPECT_EQ(bob->Grille(), second.FindGrille(QStringLiteral("2B"), QStringLiteral("LAT")));
    // The year runs from 1 September 2012 to 30 June 2013, and the label joins the two calendar
    // years.
    EXPECT_EQ(second.SchoolYearStart(), EncodeDate(2012, 9, 1));
    EXPECT_EQ(second.SchoolYearEnd(), EncodeDate(2013, 6, 30));
    EXPECT_EQ(second.SchoolYearLabel(), QStringLiteral("2012 - 2013"));

    // Lists Bob's records of every year, not only 2012, in the order checked below.
    QList<TEtude*> etudes;
    second.EtudesOfEleve(bob, etudes);
    QList<int> ids;
    for (const TEtude* e : etudes)
        ids.append(e->Id);
    EXPECT_EQ(ids, (QList<int>{Bob2011, Bob2012A, Bob2012B}));
}

TEST_P(EcoleTest, IndexGettersCheckTheirIndex)
{
    TEcole ecole(dataModule(), Year1);
    ASSERT_EQ(ecole.Total(), 4);
    // Three indexes out of range: below zero, exactly Total(), and far past it.
    for (int index : {-1, 4, 1000}) {
        SCOPED_TRACE(index);
        // A pupil out of the list is the list's error, never a stray read.
        EXPECT_THROW(ecole.GetEleve(index), EListIndexError);
        EXPECT_EQ(ecole.GetClasse(index), nullptr);
        EXPECT_EQ(ecole.GetGrille(index), nullptr);
        EXPECT_EQ(ecole.GetClasse(0)->GetEleve(index), nullptr);
        EXPECT_EQ(ecole.GetGrille(0)->GetEleve(index), nullptr);
    }
    // The message carries the index, here 4.
    try {
        ecole.GetEleve(4);
    } catch (const EListIndexError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Index de liste hors limites (4)"));
    }
    // GetEleve and FindEleve give the same object.
    EXPECT_EQ(ecole.GetEleve(3), ecole.FindEleve(ecole.GetEleve(3)->Id));
    // Every collection checks its index the same way.
    EXPECT_THROW(ecole.ClassesBulletins()->GetItem(ecole.ClassesBulletins()->Total()), EListIndexError);
    EXPECT_THROW(ecole.ModelesBulletins()->GetItem(-1), EListIndexError);
}

TEST_P(EcoleTest, TheFirstPupilAskedReadsEveryPupilsRecordOfTheYearAtOnce)
{
    TEcole ecole(dataModule(), Year2);
    TEleve* alice = ecole.FindEleve(Alice);
    TEleve* bob = ecole.FindEleve(Bob);
    TEleve* emma = ecole.FindEleve(Emma);
    ASSERT_TRUE(alice && bob && emma);
    // Changes a field directly and never saves it.
    alice->Etude()->CODE_LANGUE = QStringLiteral("EN");  // a change not yet saved
    EXPECT_FALSE(alice->IsSorti());
    // Gone from the table after the first question: the others were read with it.
    Exec(db(), QStringLiteral("DELETE FROM ETUDES WHERE ANNEE = ?"), {Year2});
    EXPECT_EQ(bob->Etude()->Id, Bob2012B);
    EXPECT_FALSE(bob->IsSorti());
    EXPECT_EQ(emma->Etude()->Id, Emma2012);
    EXPECT_EQ(emma->Etude()->CLASSE_CODE, QStringLiteral("2A"));
    // The unsaved value survives, and setting the field directly leaves the state at osNoChange.
    EXPECT_EQ(alice->Etude()->CODE_LANGUE, QStringLiteral("EN"));
    EXPECT_EQ(alice->Etude()->State(), osNoChange);
}

TEST_P(EcoleTest, AGridFindsItsClassReportCardOfTheYear)
{
    TEcole ecole(dataModule(), Year2);
    TGrilleClasse* grille = ecole.FindGrille(QStringLiteral("2B"), QStringLiteral("LAT"));
    ASSERT_NE(grille, nullptr);
    // No card exists yet for 2B/LAT.
    EXPECT_EQ(grille->ClasseBulletin(), nullptr);

    // Attributed afterwards: the grid looks again and finds it.
    TClasseBulletin* card
        = ecole.ClassesBulletins()->GetOrCreate(QStringLiteral("2B"), QStringLiteral("LAT"), nullptr);
    ecole.ClassesBulletins()->Save();
    EXPECT_EQ(grille->ClasseBulletin(), card);
    EXPECT_EQ(ecole.FindGrille(QStringLiteral("2A"), QStringLiteral("GEN"))->ClasseBulletin(), nullptr);

    // The school of the year reads the card back.
    TEcole again(dataModule(), Year2);
    TClasseBulletin* read = again.FindGrille(QStringLiteral("2B"), QStringLiteral("LAT"))->ClasseBulletin();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Id, card->Id);
    EXPECT_EQ(again.ModelesBulletins()->Total(), 0);
}

TEST_P(EcoleTest, PupilColumnsAreWrittenWhenTheListIsSaved)
{
    TEcole ecole(dataModule(), Year1);
    TEleve* alice = ecole.FindEleve(Alice);
    alice->NOM = QStringLiteral("DUBOIS-LEROY");
    // A birth date of 0 is written as NULL.
    alice->DATE_NAISSANCE = 0;
    // The flag set here is written as 1. The export flag, never touched, stays NULL.
    alice->NoPhoto = true;
    // The pupil is handed back to the list, and Save then writes his changed columns.
    ecole.AddEleve(alice);
    ecole.Save();
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NOM FROM ELEVES WHERE ELEVE_ID = ?"), {Alice}).toString(),
        QStringLiteral("DUBOIS-LEROY"));
    EXPECT_TRUE(Scalar(db(), QStringLiteral("SELECT DATE_NAISSANCE FROM ELEVES WHERE ELEVE_ID = ?"), {Alice})
                    .isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT FLG_NO_PHOTO FROM ELEVES WHERE ELEVE_ID = ?"), {Alice}), 1);
    EXPECT_TRUE(Scalar(db(), QStringLiteral("SELECT FLG_NO_EXP_DATA FROM ELEVES WHERE ELEVE_ID = ?"), {Alice})
                    .isNull());
}

TEST_P(EcoleTest, ANewPupilIsListedAsNewLeavesWithARolledBackTransactionAndIsStoredOnce)
{
    TEcole ecole(dataModule(), Year1);
    const int listed = ecole.Total();
    // Each call makes a new pupil owned by the school and lists him as new.
    const auto add = [&ecole] {
        auto* eleve = new TEleve(&ecole);
        eleve->NOM = QStringLiteral("NOUVEAU");
        eleve->PRENOM = QStringLiteral("Noé");
        ecole.AddNewEleve(eleve);
        return eleve;
    };
    // A pupil added inside a transaction leaves the list when it is rolled back.
    dataModule().BeginTransaction();
    TEleve* undone = add();
    EXPECT_EQ(undone->State(), osNew);
    EXPECT_EQ(ecole.Total(), listed + 1);
    EXPECT_EQ(ecole.GetEleve(listed), undone);
    dataModule().Rollback();
    EXPECT_EQ(ecole.Total(), listed);

    // Added outside a transaction, the pupil stays after Save, no longer new, and is stored in
    // exactly one row.
    TEleve* kept = add();
    ecole.Save();
    EXPECT_EQ(kept->State(), osNoChange);
    EXPECT_EQ(ecole.Total(), listed + 1);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ELEVES WHERE NOM = ?"), {QStringLiteral("NOUVEAU")}), 1);
}

TEST_P(EcoleTest, EnrolCopiesThePupilAndWritesOnlyHisStudyRecord)
{
    TEcole previous(dataModule(), Year1);
    TEcole ecole(dataModule(), Year2);
    TEleve* chloe = previous.FindEleve(Chloe);
    ASSERT_NE(chloe, nullptr);

    // A null pupil enrols nobody and gives null.
    EXPECT_EQ(ecole.InscrireEleve(nullptr, QStringLiteral("2A"), QString(), QString()), nullptr);
    TEleve* enrolled = ecole.InscrireEleve(chloe, QStringLiteral("2A"), QStringLiteral("GEN"), QString());
    ASSERT_NE(enrolled, nullptr);
    // The result is a copy with the same Id and name, held by the school of 2012 and placed in 2A.
    EXPECT_NE(enrolled, chloe);
    EXPECT_EQ(enrolled->Id, Chloe);
    EXPECT_EQ(enrolled->PRENOM, QStringLiteral("Chloé"));
    EXPECT_EQ(enrolled->Classe(), ecole.GetClasse(0));
    EXPECT_TRUE(ecole.GetClasse(0)->Contains(enrolled));
    // The school has nothing left to save: the enrolment wrote its record at once, and the count
    // below shows that row.
    EXPECT_FALSE(ecole.IsModified());
    // A second time: already placed in a class of this year.
    EXPECT_EQ(ecole.InscrireEleve(chloe, QStringLiteral("2B"), QString(), QString()), nullptr);

    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ETUDES WHERE ELEVE_ID = ? AND ANNEE = ?"), {Chloe, Year2}),
        1);
    // The new record has key 101, the key the reads below use.
    EXPECT_EQ(enrolled->ETUDE_ID, 101);
    // The enrolment date is the start of the 2012 school year.
    EXPECT_EQ(DateTimeFromSql(
                  Scalar(db(), QStringLiteral("SELECT DATE_INSCRIPTION FROM ETUDES WHERE ETUDE_ID = 101"))),
        EncodeDate(2012, 9, 1));
    // The new record is written with religion code I.
    EXPECT_EQ(
        Scalar(db(), QStringLiteral("SELECT CODE_RELIGION FROM ETUDES WHERE ETUDE_ID = 101")).toString(),
        QStringLiteral("I"));
    ecole.Save();
    // Saving writes no second pupil row: there are still five pupils.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ELEVES")), 5);

    // Undoing it deletes the record of the year, never the pupil.
    ecole.DesinscrireEleve(enrolled);
    // Chloe keeps one record, and her pupil row stays.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES WHERE ELEVE_ID = ?"), {Chloe}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ELEVES WHERE ELEVE_ID = ?"), {Chloe}), 1);
    // She leaves the school, the class and the grid, and Alice and Emma keep their order.
    EXPECT_EQ(ecole.FindEleve(Chloe), nullptr);
    EXPECT_EQ(namesOf(ecole.GetClasse(0)), (QStringList{QStringLiteral("Alice"), QStringLiteral("Emma")}));
    EXPECT_EQ(namesOf(ecole.FindGrille(QStringLiteral("2A"), QStringLiteral("GEN"))),
        (QStringList{QStringLiteral("Alice"), QStringLiteral("Emma")}));
    ecole.Save();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ELEVES")), 5);
}

TEST_P(EcoleTest, APupilEnrolledOrMovedDuringTheSessionTakesHisPlaceInHisClassAndGrid)
{
    TEcole previous(dataModule(), Year1);
    TEcole ecole(dataModule(), Year2);
    // Finds the existing 2A class, so it adds none.
    TClasse* classe = ecole.FindOrAddClasse(QStringLiteral("2A"), QString());
    TGrilleClasse* grille = ecole.FindGrille(QStringLiteral("2A"), QStringLiteral("GEN"));
    ASSERT_NE(grille, nullptr);
    // Checks that the class and its grid list the same names in the same order.
    const auto expectOrder = [&](const QStringList& names) {
        EXPECT_EQ(namesOf(classe), names);
        EXPECT_EQ(namesOf(grille), names);
    };
    expectOrder({QStringLiteral("Alice"), QStringLiteral("Emma")});

    // Enrolled from the former year: LEROY between DUBOIS and MARTIN.
    ASSERT_NE(ecole.InscrireEleve(
                  previous.FindEleve(Chloe), QStringLiteral("2A"), QStringLiteral("GEN"), QString()),
        nullptr);
    expectOrder({QStringLiteral("Alice"), QStringLiteral("Chloé"), QStringLiteral("Emma")});

    // A new pupil, as the enrolment wizard stores him.
    auto* lucas = new TEleve(&ecole);
    lucas->NOM = QStringLiteral("Lambert");
    lucas->PRENOM = QStringLiteral("Lucas");
    // The pupil row is stored first, as the wizard does. SetEtude below then places him in his
    // class and grid.
    ecole.AddEleve(lucas);
    ecole.Save();
    auto* etude = new TEtude;
    etude->CLASSE_CODE = QStringLiteral("2A");
    etude->GRILLE_CODE = QStringLiteral("GEN");
    etude->DATE_INSCRIPTION = EncodeDate(2012, 10, 1);
    // Lucas's surname, Lambert, lands between DUBOIS and LEROY. The order ignores case: by
    // character codes, "LEROY" would come before "Lambert".
    lucas->SetEtude(etude);
    expectOrder(
        {QStringLiteral("Alice"), QStringLiteral("Lucas"), QStringLiteral("Chloé"), QStringLiteral("Emma")});

    // Moved from 2B: MARTIN Bob before MARTIN Emma.
    TEleve* bob = ecole.FindEleve(Bob);
    // Bob's own record, edited to name 2A and GEN, is handed back to SetEtude. This moves him out
    // of 2B, and the two MARTINs are ordered by first name.
    TEtude* moved = bob->Etude();
    moved->CLASSE_CODE = QStringLiteral("2A");
    moved->GRILLE_CODE = QStringLiteral("GEN");
    bob->SetEtude(moved);
    expectOrder({QStringLiteral("Alice"), QStringLiteral("Lucas"), QStringLiteral("Chloé"),
        QStringLiteral("Bob"), QStringLiteral("Emma")});

    // The school read again lists them the same way.
    TEcole reread(dataModule(), Year2);
    // A fresh read of the year gives the same order the live lists reached.
    EXPECT_EQ(namesOf(reread.FindOrAddClasse(QStringLiteral("2A"), QString())), namesOf(classe));
}

TEST_P(EcoleTest, APupilRenamedTakesHisNewPlaceInHisClassAndGridOnceTheChangeCommits)
{
    // 2A and its grid GEN hold DUBOIS Alice, MARTIN Emma.
    struct Case {
        const char* name;
        QString nom;
        QString prenom;
        bool inTransaction;
        bool commit;
        QStringList order;
    };
    const QString alice = QStringLiteral("Alice");
    const QString emma = QStringLiteral("Emma");
    // The cases rename Alice past Emma, keep MARTIN with a first name before hers, rename her
    // outside a transaction, and roll a rename back.
    for (const Case& c : {
             Case{"surname after the other's", QStringLiteral("ZEGERS"), alice, true, true, {emma, alice}},
             Case{"first name before the other's", QStringLiteral("MARTIN"), QStringLiteral("Aline"), true,
                 true, {QStringLiteral("Aline"), emma}},
             Case{"outside a transaction", QStringLiteral("PÉTRY"), alice, false, true, {emma, alice}},
             Case{"rolled back", QStringLiteral("ZEGERS"), alice, true, false, {alice, emma}},
         }) {
        SCOPED_TRACE(c.name);
        TEcole ecole(dataModule(), Year2);
        TClasse* classe = ecole.FindOrAddClasse(QStringLiteral("2A"), QString());
        TGrilleClasse* grille = ecole.FindGrille(QStringLiteral("2A"), QStringLiteral("GEN"));
        ASSERT_NE(grille, nullptr);
        ASSERT_EQ(namesOf(classe), (QStringList{alice, emma}));
        TEleve* renamed = ecole.FindEleve(Alice);
        const QString nom = renamed->NOM;
        const QString prenom = renamed->PRENOM;
        // Only the cases that say so open a transaction, so one rename commits without one.
        if (c.inTransaction)
            dataModule().BeginTransaction();
        // As the enrolment wizard and the import write a changed identity;
        // the import puts the former name back on a rollback.
        dataModule().OnRollback([renamed, nom, prenom] {
            renamed->NOM = nom;
            renamed->PRENOM = prenom;
        });
        renamed->NOM = c.nom;
        renamed->PRENOM = c.prenom;
        ecole.AddEleve(renamed);
        ecole.Save();
        // The lists move the pupil only once the change commits. A rollback leaves them in the
        // former order.
        if (c.inTransaction && c.commit)
            dataModule().Commit();
        else if (c.inTransaction)
            dataModule().Rollback();
        EXPECT_EQ(namesOf(classe), c.order);
        EXPECT_EQ(namesOf(grille), c.order);
        // The school read again lists them the same way.
        TEcole reread(dataModule(), Year2);
        EXPECT_EQ(namesOf(reread.FindOrAddClasse(QStringLiteral("2A"), QString())), c.order);
        // Puts the former name back in the table, so the next case starts from DUBOIS Alice,
        // MARTIN Emma.
        Exec(db(), QStringLiteral("UPDATE ELEVES SET NOM = ?, PRENOM = ? WHERE ELEVE_ID = ?"),
            {nom, prenom, Alice});
    }
}

TEST_P(EcoleTest, UnenrolledPupilLeavesHisClassAndGrid)
{
    TEcole ecole(dataModule(), Year2);
    TEleve* bob = ecole.FindEleve(Bob);
    TGrilleClasse* lat = bob->Grille();
    ecole.DesinscrireEleve(bob);
    EXPECT_EQ(lat->EleveCount(), 0);
    EXPECT_EQ(ecole.FindOrAddClasse(QStringLiteral("2B"), QString())->EleveCount(), 0);
    // The object keeps no record: its key is -1 and its class code is empty.
    EXPECT_EQ(bob->ETUDE_ID, -1);
    EXPECT_TRUE(bob->CLASSE_CODE.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES WHERE ETUDE_ID = ?"), {Bob2012B}), 0);
    // Only the 2012 record used is deleted. Bob keeps his other two.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES WHERE ELEVE_ID = ?"), {Bob}), 2);
}

TEST_P(EcoleTest, DeletingAnEnrolmentKeepsThePupilRow)
{
    TEcole ecole(dataModule(), Year2);
    TEleve* alice = ecole.FindEleve(Alice);
    // Removes Alice from the school and her class. After Save, only her 2011 record and her pupil
    // row remain.
    ecole.DeleteInscription(alice);
    EXPECT_EQ(ecole.FindEleve(Alice), nullptr);
    EXPECT_FALSE(ecole.GetClasse(0)->Contains(alice));
    ecole.Save();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES WHERE ELEVE_ID = ?"), {Alice}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES WHERE ETUDE_ID = ?"), {Alice2011}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ELEVES WHERE ELEVE_ID = ?"), {Alice}), 1);
}

TEST_P(EcoleTest, ClosingTheYearResetsCountersAndRaisesTheYearOnly)
{
    // A user whose counter is 7, which the closing must set to 0.
    Exec(db(),
        QStringLiteral(
            "INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, COMPTEUR) VALUES (1, 'A', 7)"));
    // Sets parameter 15 to 2011. The closing raises it by one.
    Exec(db(), QStringLiteral("UPDATE PARAMETRE SET VALEUR = '2011' WHERE PARAMETRE_ID = 15"));
    TEcole ecole(dataModule(), Year1);
    ecole.CloseYear();
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 15")).toString(),
        QStringLiteral("2012"));
    EXPECT_EQ(count(QStringLiteral("SELECT COMPTEUR FROM UTILISATEUR WHERE UTILISATEUR_ID = 1")), 0);
    // The records are left as they were: eight in all, six of them open.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES")), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETUDES WHERE DATE_SORTIE IS NULL")), 6);
}

TEST_P(EcoleTest, ClosingTheYearIsAllOrNothing)
{
    Exec(db(),
        QStringLiteral(
            "INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, COMPTEUR) VALUES (1, 'A', 7)"));
    TEcole ecole(dataModule(), Year1);
    // Dropping the table makes the raising of the year fail after the counters were reset. The
    // counter must come back to 7.
    exec(QStringLiteral("DROP TABLE PARAMETRE"));  // the raising of the year fails
    EXPECT_THROW(ecole.CloseYear(), EOrvoError);
    EXPECT_EQ(count(QStringLiteral("SELECT COMPTEUR FROM UTILISATEUR WHERE UTILISATEUR_ID = 1")), 7);
}

TEST_P(EcoleTest, StatisticsByLevelTypeSexAndAge)
{
    TEcole ecole(dataModule(), Year1);
    TComptageReligions religions;
    ecole.CountReligions(1, 1, religions);
    // Without a class table no pupil has a level, so nothing is counted.
    EXPECT_EQ(religions.Counts[0], 0) << "no class table: nobody has a level";

    TMetaClasses metaClasses(dataModule());
    ecole.MetaClasses = &metaClasses;
    ecole.CountReligions(1, 1, religions);
    // Alice K, Bob M; Chloe left; Emma's X counts nowhere.
    EXPECT_EQ(religions.Counts, (std::array<int, 8>{1, 1, 0, 0, 0, 0, 0, 2}));

    struct Case {
        const char* name;
        int level;
        int mode;
        int age;
        int boys;
        int girls;
    };
    // Ages on 31/12/2012: Alice 12, Bob 13, Chloe 12, Emma (no birth date)
    // 113. Successes: Alice, Bob (second session), Chloe (left, counted),
    // Emma.
    const Case cases[] = {
        {"at least 0", 1, 1, 0, 1, 3},
        {"exactly 12", 1, 0, 12, 0, 2},
        {"at least 13", 1, 1, 13, 1, 1},
        {"other level", 2, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh count.
        TComptageSexes sexes;
        ecole.CountReussites(c.level, 1, sexes, c.mode, c.age);
        EXPECT_EQ(sexes.Garcons, c.boys);
        EXPECT_EQ(sexes.Filles, c.girls);
    }

    // A decision recorded since is counted as it now stands.
    ASSERT_TRUE(ecole.FindEleve(Alice)->SetDeliberation(1, 0, {}, {}, {}, {}, {}, {}));
    TComptageSexes sexes;
    ecole.CountReussites(1, 1, sexes, 1, 0);
    EXPECT_EQ(sexes.Filles, 2);
}

TEST_P(EcoleTest, APupilChangedOnTwoWorkstationsKeepsTheFirstSave)
{
    MemorySettings otherSettings;
    // A second data module on the same database plays the other workstation.
    TDataModule1 other(otherSettings);
    other.Connect(target());
    TEcole here(dataModule(), Year1);
    TEcole there(other, Year1);

    TEleve* elsewhere = there.FindEleve(Alice);
    elsewhere->NOM = QStringLiteral("Martin-Durand");
    there.AddEleve(elsewhere);
    // The other workstation saves its change to Alice first.
    there.Save();

    TEleve* alice = here.FindEleve(Alice);
    alice->PRENOM = QStringLiteral("Alicia");
    here.AddEleve(alice);
    // Here a change to another column of the same pupil must still be refused, because the row
    // changed since it was read.
    try {
        here.Save();
        FAIL() << "the second save overwrote the first";
    } catch (const EConcurrentChange& e) {
        EXPECT_EQ(e.message(), EConcurrentChange::Message());
    }
    // The table keeps the first save and has nothing of the second.
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NOM FROM ELEVES WHERE ELEVE_ID = 1")).toString(),
        QStringLiteral("Martin-Durand"));
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT PRENOM FROM ELEVES WHERE ELEVE_ID = 1")).toString(),
        QStringLiteral("Alice"));
    // The same object, read again: the classes and the tree still hold it.
    EXPECT_EQ(here.FindEleve(Alice), alice);
    // The refused object now holds the stored values, with its own change dropped, and has no
    // change pending.
    EXPECT_EQ(alice->NOM, QStringLiteral("Martin-Durand"));
    EXPECT_EQ(alice->PRENOM, QStringLiteral("Alice"));
    EXPECT_EQ(alice->State(), osNoChange);
}

TEST_P(EcoleTest, APupilWithNullsDatesAndEmptyTextsIsSavedTwiceInARow)
{
    TEcole ecole(dataModule(), Year1);
    TEleve* alice = ecole.FindEleve(Alice);
    const struct {
        const char* what;
        std::function<void(TEleve&)> change;
    } edits[] = {
        {"birth date", [](TEleve& e) { e.DATE_NAISSANCE = EncodeDate(2001, 3, 4); }},
        {"notes", [](TEleve& e) { e.NOTES = QStringLiteral("allergie"); }},
        {"empty notes", [](TEleve& e) { e.NOTES.clear(); }},
        {"no birth date", [](TEleve& e) { e.DATE_NAISSANCE = 0; }},
        {"flag", [](TEleve& e) { e.NoPhoto = !e.NoPhoto; }},
        {"email", [](TEleve& e) { e.EMAIL = QStringLiteral("alice@example.org"); }},
    };
    // Each edit is saved on top of the previous save. Every save must find the row as the last one
    // left it, nulls and empty texts included, and leave the pupil unchanged.
    for (const auto& edit : edits) {
        edit.change(*alice);
        ecole.AddEleve(alice);
        EXPECT_NO_THROW(ecole.Save()) << edit.what;
        EXPECT_EQ(alice->State(), osNoChange) << edit.what;
    }
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT EMAIL FROM ELEVES WHERE ELEVE_ID = 1")).toString(),
        QStringLiteral("alice@example.org"));
}

TEST_P(EcoleTest, TheYearClosingMovesTheUserCountersForGood)
{
    Exec(db(),
        QStringLiteral(
            "INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, COMPTEUR) VALUES (1, 'A', 7)"));
    Exec(db(), QStringLiteral("UPDATE PARAMETRE SET VALEUR = '2011' WHERE PARAMETRE_ID = 15"));
    TUtilisateurs users(dataModule());
    TEcole ecole(dataModule(), Year1);
    ecole.CloseYear();

    // A user read before the closing, saved after it.
    TUtilisateur* user = users.GetItem(0);
    user->SetPassword(QStringLiteral("nouveau"));
    users.Add(user);
    users.Save();
    EXPECT_EQ(count(QStringLiteral("SELECT COMPTEUR FROM UTILISATEUR WHERE UTILISATEUR_ID = 1")), 0);
    EXPECT_EQ(user->COMPTEUR, 0);
}

ORVO_INSTANTIATE_BACKENDS(EcoleTest);

}  // namespace

}  // namespace EcoleTestFile
