/*
 * Checks the lifecycle of a pupil's report card: generating it from the class card and grid,
 * reloading it, refusing duplicates across connections and within the database, rolling back a
 * failed creation, and the queries run on its periods and rows. The fixture inserts a subject
 * catalogue, a grid for 2A/GEN, a report model and a class card with two periods, then loads a
 * TEcole for the year. Tests reach cards through TEleve (Bulletin, GenerateBulletin,
 * PreviousBulletin) and edit rows through the period and row collections, re-adding a changed item
 * before SaveAll or Save. Many tests build a fresh TEcole on the same data module to prove that
 * values were stored and not just held in memory, and several loops call TearDown and SetUp so
 * that each case starts from an untouched database.
 */
#include "model/BulletinEleve.h"
#include "MemorySettings.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"

#include <memory>

#include <gtest/gtest.h>

namespace BulletinEleveTestFile {

namespace {

using namespace SchoolFixture;

// The school of 2012 with a grid 2A/GEN of subjects Math (10), a religion
// group (11) with two sub-courses (12, 13) and French (14); class card 50 of
// model 3 with periods 1 and 2.
class BulletinEleveTest : public BackendTest {
protected:
    // Grid (MATIERES_CLASSES) ids, which are also the ids of the card's rows; the catalogue ids
    // they point to are 1 to 5 in order.
    enum { Math = 10, Religion = 11, Catholique = 12, Morale = 13, Francais = 14, ClasseCard = 50 };

    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        Build(db());
        // Inserts a catalogue subject, passing its category as text and always with sub-subject
        // kind '0'.
        const auto matiere = [&](int id, const QString& name, int category, const QString& lien) {
            Exec(db(),
                QStringLiteral("INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, CODE_LIEN, "
                               "TYPE_SOUSMATIERE) VALUES (?, ?, ?, ?, '0')"),
                {id, name, QString::number(category), lien});
        };
        matiere(1, QStringLiteral("Math"), 0, QString());
        matiere(2, QStringLiteral("Religion"), 1, QString());
        matiere(3, QStringLiteral("Religion catholique"), 1, QStringLiteral("K"));
        matiere(4, QStringLiteral("Morale"), 1, QStringLiteral("M"));
        matiere(5, QStringLiteral("Français"), 0, QString());
        grid(Math, 1, 1);
        // The religion group is a root entry with division 1, and the two entries below name it as
        // their root; the tests expect only root-level entries to get a row on the card.
        grid(Religion, 2, 2, 0, 1);
        grid(Catholique, 3, 2, Religion, 1);
        grid(Morale, 4, 2, Religion, 1);
        grid(Francais, 5, 3);
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (3, 'M', 1)"));
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, "
                           "ANNEESCOLAIRE, MODELEID) VALUES (?, '2A', 'GEN', ?, 3)"),
            {int(ClasseCard), Year2});
        // Periods go in as 2 then 1, so tests that expect period ids 1 and 2 in that order show
        // that loading sorts by period number, not by insertion order.
        for (int num : {2, 1}) {
            Exec(db(),
                QStringLiteral("INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, "
                               "TYPE_PERIODE) VALUES (3, ?, ?, ?)"),
                {num, QStringLiteral("Période %1").arg(num), num + 4});
            Exec(db(),
                QStringLiteral("INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, "
                               "COTE_TOTAL) VALUES (?, ?, ?, 50)"),
                {int(ClasseCard), QStringLiteral("P%1 2A").arg(num), num});
        }
        // With the counter at 100, the first card generated gets id 101, which several tests
        // assert or collide with on purpose.
        Exec(db(), QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME = 'BULLETIN_ELEVE'"));
        m_ecole = std::make_unique<TEcole>(dataModule(), Year2);
    }

    void TearDown() override
    {
        // The school is destroyed before the base teardown releases the backend it was loaded
        // from; the loops that call TearDown then SetUp depend on this order.
        m_ecole.reset();
        BackendTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }
    int count(const QString& sql, const QVariantList& values = {})
    {
        return Scalar(db(), sql, values).toInt();
    }
    void grid(int id, int matiere, int pos, int root = 0, int division = 0)
    {
        // A NULL typed as int, so an entry without a root stores NULL in ROOT_MATIERECLASSE rather
        // than 0.
        const QVariant nullInt(QMetaType::fromType<int>());
        Exec(db(),
            QStringLiteral(
                "INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, ROOT_MATIERECLASSE) "
                "VALUES (?, ?, '2A', 'GEN', ?, 0, ?, ?, ?)"),
            {id, matiere, Year2, division, pos, root ? QVariant(root) : nullInt});
    }
    // Returns the grid ids of a period's rows in the order the collection holds them.
    static QList<int> rowIds(const TBulletinElevePeriode* periode)
    {
        QList<int> ids;
        for (int i = 0; i < periode->Matieres->Total(); ++i)
            ids.append(periode->Matieres->GetItem(i)->Id);
        return ids;
    }

    std::unique_ptr<TEcole> m_ecole;
};

TEST_P(BulletinEleveTest, GeneratesACardWithPeriodsAndOneRowPerTopLevelSubjectAndReadsItBack)
{
    TEleve* alice = m_ecole->FindEleve(Alice);
    ASSERT_NE(alice, nullptr);
    // Before any card exists, Bulletin throws rather than returning null.
    EXPECT_THROW(alice->Bulletin(), ENoBulletinEleve);

    TBulletinEleve* card = alice->GenerateBulletin();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(alice->GenerateBulletin(), nullptr);  // a card is already held
    EXPECT_EQ(card->Id, 101);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE WHERE ELEVEID = ? AND "
                                   "ANNEESCOLAIRE = ? AND BULLETINCLASSEID = ?"),
                  {int(Alice), Year2, int(ClasseCard)}),
        1);
    // Both class card periods are copied onto the new card.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = 101")), 2);
    // Three root-level rows in each of two periods gives 6, all with COTE_2 still NULL.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = 101 AND "
                                   "COTE_2 IS NULL")),
        6);

    // Dropping the held card forces Bulletin to reload it from the database.
    alice->FreeBulletins();
    TBulletinEleve* loaded = alice->Bulletin();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Eleve, alice);
    ASSERT_EQ(loaded->Periodes->Total(), 2);
    for (int i = 0; i < 2; ++i) {
        const TBulletinElevePeriode* periode = loaded->Periodes->GetItem(i);
        EXPECT_EQ(periode->Id, i + 1);
        EXPECT_EQ(periode->TypePeriode, i + 5);
        EXPECT_EQ(periode->Libelle(), QStringLiteral("P%1 2A").arg(i + 1));
        EXPECT_EQ(rowIds(periode), (QList<int>{Math, Religion, Francais}));
    }
}

TEST_P(BulletinEleveTest, ASecondWorkstationGeneratingTheSameCardGetsTheStoredOne)
{
    // A second data module with its own in-memory settings, connected to the same database, plays
    // the other workstation.
    MemorySettings otherSettings;
    TDataModule1 otherModule(otherSettings);
    otherModule.Connect(target());
    TEcole other(otherModule, Year2);
    TEleve* here = m_ecole->FindEleve(Alice);
    TEleve* there = other.FindEleve(Alice);
    EXPECT_THROW(there->Bulletin(), ENoBulletinEleve);
    TBulletinEleve* first = here->GenerateBulletin();
    ASSERT_NE(first, nullptr);
    // The other workstation never saw the first card, yet GenerateBulletin gives it the stored
    // card with the same id instead of inserting a second one.
    TBulletinEleve* second = there->GenerateBulletin();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Id, first->Id);
    EXPECT_EQ(second->Periodes->Total(), 2);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE WHERE ELEVEID = ?"), {int(Alice)}), 1);
}

TEST_P(BulletinEleveTest, TheDatabaseRefusesASecondCardForThePupilClassCardAndYear)
{
    TEleve* alice = m_ecole->FindEleve(Alice);
    TClasseBulletin* classe = alice->Grille()->ClasseBulletin();
    ASSERT_NE(classe, nullptr);
    MemorySettings otherSettings;
    TDataModule1 otherModule(otherSettings);
    otherModule.Connect(target());
    // Both collections, one per connection, add an unsaved card with its periods for the same
    // pupil, class card and year before either one saves.
    TBulletinsElevesSingle one(dataModule(), alice, alice->Grille()->MatieresClasse(), classe, Year2);
    TBulletinsElevesSingle two(otherModule, alice, alice->Grille()->MatieresClasse(), classe, Year2);
    one.Add(new TBulletinEleve(alice))->CreatePeriodes();
    two.Add(new TBulletinEleve(alice))->CreatePeriodes();
    one.Save();
    // The second save fails on the database's own refusal, and the counts show that it left no
    // card or periods of its own behind.
    EXPECT_THROW(two.Save(), EDistributor);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_PERIODE")), 2);
}

TEST_P(BulletinEleveTest, AFailedCreationLeavesNothingBehindAndNothingHeld)
{
    struct Case {
        const char* name;
        const char* setup;  // makes the creation fail
        const char* cause;
    };
    const Case cases[] = {
        {"no class card", "UPDATE BULLETIN_CLASSE SET CODEGRILLE = 'X'",
            "Aucun modèle de bulletin n'est assigné à la grille de l'élève"},
        {"card id taken",
            "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
            "VALUES (101, 5, 2012, 50)",
            nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the fixture so that the previous case's setup SQL is gone.
        TearDown();
        SetUp();
        Exec(db(), QString::fromUtf8(c.setup));
        TEcole ecole(dataModule(), Year2);
        TEleve* alice = ecole.FindEleve(Alice);
        try {
            alice->GenerateBulletin();
            ADD_FAILURE() << "no error";
        } catch (const EGenerateBulletinError& error) {
            EXPECT_TRUE(error.message().startsWith(
                QStringLiteral("Erreur lors de la création d'un nouveau bulletin : ")));
            // The second case gives no cause, so only the message prefix is checked.
            if (c.cause) {
                EXPECT_TRUE(error.message().endsWith(QString::fromUtf8(c.cause))) << error.what();
            }
        }
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE WHERE ELEVEID = ?"), {int(Alice)}), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_PERIODE")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_MATIERE")), 0);
        // Nothing is held: the next attempt tries again instead of answering
        // null. On PostgreSQL the key taken stays taken (a gap): the next
        // attempt gets a free one.
        if (c.cause || GetParam() == DatabaseBackend::SQLite)
            EXPECT_THROW(alice->GenerateBulletin(), EGenerateBulletinError);
        else
            EXPECT_NE(alice->GenerateBulletin(), nullptr);
    }
}

TEST_P(BulletinEleveTest, CreatePeriodesOnACardWithPeriodsOnlyOffersToAddTheMissingRows)
{
    struct Case {
        int answer;
        int rowsPerPeriod;
    };
    // Answering yes adds the grid entry created after generation to each period, giving 4 rows per
    // period; no and cancel both keep the original 3.
    for (const Case c : {Case{mrYes, 4}, Case{mrNo, 3}, Case{mrCancel, 3}}) {
        SCOPED_TRACE(c.answer);
        TearDown();
        SetUp();
        m_ecole->FindEleve(Alice)->GenerateBulletin();
        grid(15, 1, 4);  // a subject added to the grid later
        TEcole ecole(dataModule(), Year2);
        TBulletinEleve* card = ecole.FindEleve(Alice)->Bulletin();
        // Drops the dialogs recorded during generation so only those shown by CreatePeriodes are
        // counted.
        m_dialogs.clear();
        m_dialogs.answerNext(c.answer);
        card->CreatePeriodes();
        // Exactly two dialogs are shown whatever the answer: a message and then the question.
        ASSERT_EQ(m_dialogs.calls().size(), 2);
        EXPECT_EQ(
            m_dialogs.calls().at(0).text, QStringLiteral("Il existe déjà des périodes pour ce bulletin"));
        EXPECT_EQ(m_dialogs.calls().at(1).text,
            QStringLiteral("Il existe déjà des périodes pour ce bulletin\nMise à jour ?"));
        // Whatever the answer, no periods are added, since both already exist.
        EXPECT_EQ(card->Periodes->Total(), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_PERIODE")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_MATIERE")), 2 * c.rowsPerPeriod);
        if (c.answer == mrYes) {
            // A grade typed into the added row is saved.
            TBulletinElevePeriode* periode = card->Periodes->GetItem(1);
            TBulletinEleveMatiere* added = periode->Matieres->FindById(15);
            ASSERT_NE(added, nullptr);
            added->COTE = QStringLiteral("12,5");
            periode->Matieres->Add(added);
            card->Periodes->SaveAll();
            EXPECT_EQ(Scalar(db(),
                          QStringLiteral("SELECT COTE FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ? "
                                         "AND PERIODE_NUM = 2 AND MATIEREID = 15"),
                          {card->Id})
                          .toString(),
                QStringLiteral("12,5"));
        }
    }
}

TEST_P(BulletinEleveTest, RowsAreWrittenAndReadBackPostponedWinningOverDeferred)
{
    TBulletinEleve* card = m_ecole->FindEleve(Alice)->GenerateBulletin();
    ASSERT_NE(card, nullptr);
    TBulletinElevePeriode* periode = card->Periodes->GetItem(0);
    TBulletinEleveMatiere* row = periode->Matieres->FindById(Math);
    row->COTE = QStringLiteral("14");
    row->COTE_COMPORTEMENT = QStringLiteral("B");
    row->COTE_AT = QStringLiteral("TB");
    row->REMARQUES = QStringLiteral("Bien");
    row->MENTION_TYPE = 2;
    // Both flags are set on one row to check which one survives the save.
    row->Ajourne = true;
    row->Differe = true;
    periode->Matieres->Add(row);
    periode->COTE_EDUCATEUR2 = QStringLiteral("A");
    periode->REM_TITULAIRE = QStringLiteral("Titulaire");
    card->Periodes->Add(periode);
    card->Periodes->SaveAll();
    // After SaveAll the postponed flag wins: Differe is cleared in memory and DIFFERE is stored as
    // NULL.
    EXPECT_FALSE(row->Differe);
    EXPECT_TRUE(Scalar(db(),
        QStringLiteral("SELECT DIFFERE FROM BULLETIN_ELEVE_MATIERE WHERE MATIEREID = ? AND "
                       "PERIODE_NUM = 1"),
        {int(Math)})
                    .isNull());

    // A fresh school rereads the card, so every value below comes from the database.
    TEcole ecole(dataModule(), Year2);
    TBulletinEleve* loaded = ecole.FindEleve(Alice)->Bulletin();
    const TBulletinElevePeriode* back = loaded->Periodes->GetItem(0);
    // FindByMatiere looks up by catalogue id 1 and must return the row whose id is grid id 10.
    const TBulletinEleveMatiere* read = back->Matieres->FindByMatiere(1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Id, Math);
    EXPECT_EQ(read->COTE, QStringLiteral("14"));
    EXPECT_EQ(read->COTE_COMPORTEMENT, QStringLiteral("B"));
    EXPECT_EQ(read->COTE_AT, QStringLiteral("TB"));
    EXPECT_EQ(read->REMARQUES, QStringLiteral("Bien"));
    EXPECT_EQ(read->MENTION_TYPE, 2);
    EXPECT_TRUE(read->Ajourne);
    EXPECT_FALSE(read->Differe);
    EXPECT_EQ(back->COTE_EDUCATEUR2, QStringLiteral("A"));
    EXPECT_EQ(back->REM_TITULAIRE, QStringLiteral("Titulaire"));
}

TEST_P(BulletinEleveTest, EditingOneCardLeavesAnotherWithTheSameNumbers)
{
    // Both cards come from the same class card, so their periods and rows share period numbers and
    // grid ids and differ only by card id.
    TBulletinEleve* alice = m_ecole->FindEleve(Alice)->GenerateBulletin();
    TBulletinEleve* emma = m_ecole->FindEleve(Emma)->GenerateBulletin();
    ASSERT_TRUE(alice && emma);
    TBulletinElevePeriode* emmaPeriode = emma->Periodes->GetItem(0);
    emmaPeriode->Matieres->FindById(Math)->COTE = QStringLiteral("9");
    emmaPeriode->Matieres->Add(emmaPeriode->Matieres->FindById(Math));
    emmaPeriode->REM_TITULAIRE = QStringLiteral("Emma");
    emma->Periodes->Add(emmaPeriode);
    emma->Periodes->SaveAll();

    TBulletinElevePeriode* periode = alice->Periodes->GetItem(0);
    TBulletinEleveMatiere* row = periode->Matieres->FindById(Math);
    row->COTE = QStringLiteral("17");
    periode->Matieres->Add(row);
    periode->REM_TITULAIRE = QStringLiteral("Alice");
    alice->Periodes->Add(periode);
    alice->Periodes->SaveAll();
    // Removing a row deletes it from this card only.
    periode->Matieres->Remove(periode->Matieres->FindById(Francais));
    periode->Matieres->Save();

    // Returns an invalid QVariant when no such row exists, which is how the French checks tell a
    // deleted row from an empty grade.
    const auto cote = [&](int bulletinId, int matiere) {
        return Scalar(db(),
            QStringLiteral("SELECT COTE FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ? AND PERIODE_NUM = 1 "
                           "AND MATIEREID = ?"),
            {bulletinId, matiere});
    };
    EXPECT_EQ(cote(alice->Id, Math).toString(), QStringLiteral("17"));
    EXPECT_EQ(cote(emma->Id, Math).toString(), QStringLiteral("9"));
    EXPECT_FALSE(cote(alice->Id, Francais).isValid());
    EXPECT_TRUE(cote(emma->Id, Francais).isValid());
    EXPECT_EQ(Scalar(db(),
                  QStringLiteral("SELECT REM_TITULAIRE FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ? AND "
                                 "PERIODE_NUM = 1"),
                  {emma->Id})
                  .toString(),
        QStringLiteral("Emma"));
}

TEST_P(BulletinEleveTest, ARowWhoseSubjectLeftTheGridIsIgnoredNotDeleted)
{
    ASSERT_NE(m_ecole->FindEleve(Alice)->GenerateBulletin(), nullptr);
    // The French grid entry is deleted after the card is generated, so its stored rows now point
    // to nothing.
    Exec(db(), QStringLiteral("DELETE FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = ?"), {int(Francais)});
    TEcole ecole(dataModule(), Year2);
    TBulletinEleve* card = ecole.FindEleve(Alice)->Bulletin();
    // Loading skips the rows with no grid entry.
    EXPECT_EQ(rowIds(card->Periodes->GetItem(0)), (QList<int>{Math, Religion}));
    // Saving the card must not delete those skipped rows: both periods' French rows are still
    // counted.
    card->Periodes->SaveAll();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_MATIERE WHERE MATIEREID = ?"),
                  {int(Francais)}),
        2);
}

TEST_P(BulletinEleveTest, FindMissingCotesListsTheUngradedRowsOfTheLastOpenPeriod)
{
    TBulletinEleve* card = m_ecole->FindEleve(Alice)->GenerateBulletin();
    ASSERT_NE(card, nullptr);
    // These grades stay in memory only; each case reloads the card and sets them again.
    card->Periodes->GetItem(0)->Matieres->FindById(Math)->COTE = QStringLiteral("12");
    card->Periodes->GetItem(1)->Matieres->FindById(Francais)->COTE = QStringLiteral("13");
    struct Case {
        const char* openPeriods;  // PERIODENUM IN (...)
        QList<int> missing;
        QString libelle;
    };
    const Case cases[] = {
        {"1", {Religion, Francais}, QStringLiteral("P1 2A")},
        {"1, 2", {Math, Religion}, QStringLiteral("P2 2A")},
        {"0", {}, QStringLiteral("unchanged")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openPeriods);
        // Clears OUVERT on every model period before marking only the periods listed for the case
        // as open.
        Exec(db(), QStringLiteral("UPDATE BULLETIN_MODELE_PERIODE SET OUVERT = NULL"));
        Exec(db(),
            QStringLiteral("UPDATE BULLETIN_MODELE_PERIODE SET OUVERT = '1' WHERE PERIODENUM IN (%1)")
                .arg(QString::fromUtf8(c.openPeriods)));
        TEcole ecole(dataModule(), Year2);
        TBulletinEleve* loaded = ecole.FindEleve(Alice)->Bulletin();
        loaded->Periodes->GetItem(0)->Matieres->FindById(Math)->COTE = QStringLiteral("12");
        loaded->Periodes->GetItem(1)->Matieres->FindById(Francais)->COTE = QStringLiteral("13");
        // The list starts with a null entry and the label with a marker value, so the checks prove
        // that the list is cleared and the label is only written when an open period is found.
        QList<TBulletinEleveMatiere*> list{nullptr};
        QString libelle = QStringLiteral("unchanged");
        // The return value must equal the number of rows listed.
        EXPECT_EQ(loaded->FindMissingCotes(list, libelle), c.missing.size());
        QList<int> ids;
        for (const TBulletinEleveMatiere* row : list)
            ids.append(row->Id);
        EXPECT_EQ(ids, c.missing);
        EXPECT_EQ(libelle, c.libelle);
    }
}

TEST_P(BulletinEleveTest, IsFinalPeriodReachedFollowsTheModelsPeriodKindsAndDates)
{
    ASSERT_NE(m_ecole->FindEleve(Alice)->GenerateBulletin(), nullptr);
    // Period 1 starts on the first of September 2012 and period 2 on the first of March 2013; the
    // case dates fall on or one day before these starts.
    Exec(db(), QStringLiteral("UPDATE BULLETIN_MODELE_PERIODE SET DATE_DEBUT = ? WHERE PERIODENUM = 1"),
        {DateTimeToSql(EncodeDate(2012, 9, 1))});
    Exec(db(), QStringLiteral("UPDATE BULLETIN_MODELE_PERIODE SET DATE_DEBUT = ? WHERE PERIODENUM = 2"),
        {DateTimeToSql(EncodeDate(2013, 3, 1))});
    struct Case {
        int lastKind;   // TYPE_PERIODE of period 2
        int modelKind;  // TYPE_TOTAL
        TDateTime date;
        bool expected;
    };
    const Case cases[] = {
        {6, 1, EncodeDate(2012, 8, 31), false},  // kind 6 last: the one before is final
        {6, 1, EncodeDate(2012, 9, 1), true},
        {1, 1, EncodeDate(2012, 9, 1), false},  // the last period is final
        {1, 1, EncodeDate(2013, 3, 1), true},
        {1, 6, EncodeDate(2012, 9, 1), false},  // kind 6 model, no third period from the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastKind << " " << c.modelKind << " " << c.date);
        // Changes the kind of period 2 and the model's total kind for each case, then reloads the
        // school so the card sees them.
        Exec(db(), QStringLiteral("UPDATE BULLETIN_MODELE_PERIODE SET TYPE_PERIODE = ? WHERE PERIODENUM = 2"),
            {c.lastKind});
        Exec(db(), QStringLiteral("UPDATE BULLETIN_MODELE SET TYPE_TOTAL = ?"), {c.modelKind});
        TEcole ecole(dataModule(), Year2);
        EXPECT_EQ(ecole.FindEleve(Alice)->Bulletin()->IsFinalPeriodReached(c.date), c.expected);
    }
}

TEST_P(BulletinEleveTest, TheEducatorGradeGoesToTheNumericOrTheTextColumn)
{
    struct Case {
        QString text;
        QString numeric;
        QString other;
    };
    // A number with a decimal comma or a whole number goes to COTE_EDUCATEUR, anything else goes
    // to COTE_EDUCATEUR2, and an empty text clears both; CoteEducateurText gives back the text
    // that was set.
    const Case cases[] = {
        {QStringLiteral("12,5"), QStringLiteral("12,5"), QString()},
        {QStringLiteral("15"), QStringLiteral("15"), QString()},
        {QStringLiteral("A"), QString(), QStringLiteral("A")},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TBulletinElevePeriode periode;
        // Both columns start as "old", so each case also proves that the column not chosen is
        // cleared.
        periode.COTE_EDUCATEUR = QStringLiteral("old");
        periode.COTE_EDUCATEUR2 = QStringLiteral("old");
        periode.SetCoteEducateur(c.text);
        EXPECT_EQ(periode.COTE_EDUCATEUR, c.numeric);
        EXPECT_EQ(periode.COTE_EDUCATEUR2, c.other);
        EXPECT_EQ(periode.CoteEducateurText(), c.text);
    }
}

TEST_P(BulletinEleveTest, ARowNamesThePupilsActualCourseAndItsTeacher)
{
    for (int id : {7, 8, 9})
        Exec(db(), QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, ?, 'P')"),
            {id, QStringLiteral("PROF%1").arg(id)});
    Exec(db(),
        QStringLiteral("INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, CODE_LIEN, "
                       "TYPE_SOUSMATIERE) VALUES (6, 'Langue moderne 1', '2', NULL, '1'), "
                       "(7, 'English', '2', 'EN', '1'), (8, 'Nederlands', '2', 'NL', '1')"));
    // A language group, root entry 16, with English (17) and Dutch (18) below it, all at position
    // 4 with division 1.
    grid(16, 6, 4, 0, 1);
    grid(17, 7, 4, 16, 1);
    grid(18, 8, 4, 16, 1);
    // English has a teacher on its grid entry, and so does the Catholic course.
    Exec(db(), QStringLiteral("UPDATE MATIERES_CLASSES SET PROFID = 7 WHERE MATIERESCLASSEID = 17"));
    Exec(db(), QStringLiteral("UPDATE MATIERES_CLASSES SET PROFID = 8 WHERE MATIERESCLASSEID = ?"),
        {int(Catholique)});
    // Dutch is split: teacher 9's group holds Emma.
    Exec(db(),
        QStringLiteral("INSERT INTO MATIERES_CLASSES_PROFS (MATIERESCLASSESPROF_ID, MATIERESCLASSEID, "
                       "PROFESSEUR_ID) VALUES (1, 18, 9)"));
    Exec(db(),
        QStringLiteral("INSERT INTO MATIERES_CLASSES_PROFS_ELEVES (MATIERESCLASSESPROF_ID, ELEVE_ID) "
                       "VALUES (1, ?)"),
        {int(Emma)});
    // The pupils' study records choose the language course by its link code: English for Alice,
    // Dutch for Emma.
    Exec(db(), QStringLiteral("UPDATE ETUDES SET CODE_LANGUE = 'EN' WHERE ETUDE_ID = ?"), {int(Alice2012)});
    Exec(db(), QStringLiteral("UPDATE ETUDES SET CODE_LANGUE = 'NL' WHERE ETUDE_ID = ?"), {int(Emma2012)});
    TEcole ecole(dataModule(), Year2);

    struct Case {
        int eleve;
        int row;
        QString cours;
        QString libelle;
        int professeur;  // 0: none
    };
    // The course label names the course the pupil actually follows, while Libelle keeps the group
    // name for religion but includes the language course; Emma's Dutch teacher comes from the
    // split group, since entry 18 has no PROFID.
    const Case cases[] = {
        {Alice, Math, QStringLiteral("Math"), QStringLiteral("Math"), 0},
        {Alice, Religion, QStringLiteral("Religion catholique"), QStringLiteral("Religion"), 8},
        {Alice, 16, QStringLiteral("Langue moderne 1: English"), QStringLiteral("Langue moderne 1: English"),
            7},
        {Emma, Religion, QStringLiteral("Religion"), QStringLiteral("Religion"), 0},  // no course for "P"
        {Emma, 16, QStringLiteral("Langue moderne 1: Nederlands"),
            QStringLiteral("Langue moderne 1: Nederlands"), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eleve << " " << c.row);
        TEleve* eleve = ecole.FindEleve(c.eleve);
        TBulletinEleve* card = nullptr;
        try {
            // The school is shared across cases, so the first case for each pupil generates the
            // card and later cases read the held one.
            card = eleve->Bulletin();
        } catch (const ENoBulletinEleve&) {
            card = eleve->GenerateBulletin();
        }
        ASSERT_NE(card, nullptr);
        const TBulletinEleveMatiere* row = card->Periodes->GetItem(0)->Matieres->FindById(c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->MatiereClasse()->Id, c.row);
        EXPECT_EQ(row->LibelleCours(), c.cours);
        EXPECT_EQ(row->Libelle(), c.libelle);
        const TProfesseur* professeur = row->Professeur();
        EXPECT_EQ(professeur ? professeur->Id : 0, c.professeur);
        // NomProfesseur must agree with the teacher found, and be empty when there is none.
        EXPECT_EQ(row->NomProfesseur(), professeur ? professeur->GetTitledName() : QString());
    }
}

TEST_P(BulletinEleveTest, FindForProfFindsTheRowOfTheTeachersSubject)
{
    for (int id : {7, 8})
        Exec(db(), QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, 'P', 'P')"),
            {id});
    Exec(db(), QStringLiteral("UPDATE MATIERES_CLASSES SET PROFID = 7 WHERE MATIERESCLASSEID = ?"),
        {int(Math)});
    TEcole ecole(dataModule(), Year2);
    TBulletinEleve* card = ecole.FindEleve(Alice)->GenerateBulletin();
    ASSERT_NE(card, nullptr);
    struct Case {
        int professeur;
        int matiere;   // catalogue id of the entry
        int expected;  // row id, 0: none
    };
    // Teacher 7 holds only the Math entry: catalogue 1 finds the Math row, catalogue 5 (French)
    // finds nothing, and teacher 8, who holds no entry, finds nothing.
    for (const Case c : {Case{7, 1, Math}, Case{7, 5, 0}, Case{8, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.professeur << " " << c.matiere);
        // Only the catalogue id is set on the entry passed in.
        TMatiere entry;
        entry.Id = c.matiere;
        const TProfesseur* professeur = ecole.Professeurs()->FindById(c.professeur);
        ASSERT_NE(professeur, nullptr);
        const TBulletinEleveMatiere* row
            = card->Periodes->GetItem(1)->Matieres->FindForProf(professeur, entry, nullptr);
        EXPECT_EQ(row ? row->Id : 0, c.expected);
    }
}

// Alice's card of the year on class card 51 (2B/LAT), with period 1 only:
// Math (catalogue 1) graded, the educator's grade a letter.
class PreviousBulletinTest : public BulletinEleveTest {
protected:
    // Inserts an earlier card of the same year with the given id on a second class card, 51, using
    // the same model but one period; its only row points to grid entry 30 for catalogue 1, marked
    // adjourned and with a COTE_2 value.
    void insertEarlierCard(int id)
    {
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, "
                           "ANNEESCOLAIRE, MODELEID) VALUES (51, '2B', 'LAT', ?, 3)"),
            {Year2});
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, "
                           "COTE_TOTAL) VALUES (51, 'P1 2B', 1, 50)"));
        Exec(db(),
            QStringLiteral("INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, "
                           "CODEGRILLE, ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS) "
                           "VALUES (30, 1, '2B', 'LAT', ?, 0, 0, 1)"),
            {Year2});
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, "
                           "BULLETINCLASSEID) VALUES (?, ?, ?, 51)"),
            {id, int(Alice), Year2});
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM, COTE_EDUCATEUR2, "
                           "REMARQUES_EDUCATEUR, REM_TITULAIRE) VALUES (?, 1, 'B', 'Calme', 'Tit')"),
            {id});
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_ELEVE_MATIERE (BULLETINID, PERIODE_NUM, MATIEREID, COTE, "
                           "COTE_COMPORTEMENT, COTE_AT, REMARQUES, MENTION_TYPE, AJOURNE, COTE_2) "
                           "VALUES (?, 1, 30, '15', 'A', 'TB', 'Bien', 3, '1', '9')"),
            {id});
    }
};

TEST_P(PreviousBulletinTest, TheEarlierCardIsTheOneOfTheOtherClassCardWhateverItsId)
{
    // Id 0 inserts no earlier card; 60 and 200 lie below and above the 101 of the new card, so id
    // order cannot be what picks the earlier card.
    for (int earlierId : {0, 60, 200}) {
        SCOPED_TRACE(earlierId);
        TearDown();
        SetUp();
        if (earlierId)
            insertEarlierCard(earlierId);
        TEcole ecole(dataModule(), Year2);
        TEleve* alice = ecole.FindEleve(Alice);
        ASSERT_NE(alice->GenerateBulletin(), nullptr);
        TBulletinEleve* earlier = alice->PreviousBulletin();
        if (!earlierId) {
            EXPECT_EQ(earlier, nullptr);
            continue;
        }
        ASSERT_NE(earlier, nullptr);
        EXPECT_EQ(earlier->Id, earlierId);
        EXPECT_EQ(earlier->ClasseBulletin->Id, 51);
        EXPECT_EQ(alice->PreviousBulletin(), earlier);  // held
    }
}

TEST_P(PreviousBulletinTest, CopyPreviousCotesFillsOnlyUngradedPeriodsUpToTheShorterList)
{
    insertEarlierCard(60);
    for (bool alreadyGraded : {false, true}) {
        SCOPED_TRACE(alreadyGraded);
        // The earlier card on class card 51 is kept; the class card 50 card is deleted before each
        // pass, so each pass generates a new one.
        Exec(
            db(), QStringLiteral("DELETE FROM BULLETIN_ELEVE WHERE BULLETINCLASSEID = ?"), {int(ClasseCard)});
        TEcole ecole(dataModule(), Year2);
        TEleve* alice = ecole.FindEleve(Alice);
        TBulletinEleve* card = alice->GenerateBulletin();
        ASSERT_NE(card, nullptr);
        TBulletinElevePeriode* first = card->Periodes->GetItem(0);
        if (alreadyGraded) {
            // Grades period 1 and saves it, so there is no ungraded period left to copy into.
            first->Matieres->FindById(Francais)->COTE = QStringLiteral("8");
            first->Matieres->Add(first->Matieres->FindById(Francais));
            card->Periodes->SaveAll();
        }
        // Starts with a marker entry, so the check proves that the list of filled period labels is
        // rebuilt from scratch.
        QStringList list{QStringLiteral("stale")};
        alice->CopyPreviousCotes(list);
        // The earlier card has one period, so only period 1 can be filled; once it holds a grade
        // the list stays empty.
        EXPECT_EQ(list, alreadyGraded ? QStringList() : QStringList{QStringLiteral("P1 2A")});

        TEcole reread(dataModule(), Year2);
        TBulletinEleve* stored = reread.FindEleve(Alice)->Bulletin();
        const TBulletinElevePeriode* periode = stored->Periodes->GetItem(0);
        const TBulletinEleveMatiere* math = periode->Matieres->FindById(Math);
        if (alreadyGraded) {
            EXPECT_TRUE(math->COTE.isEmpty());
            EXPECT_TRUE(periode->CoteEducateurText().isEmpty());
            continue;
        }
        EXPECT_EQ(math->COTE, QStringLiteral("15"));
        EXPECT_EQ(math->COTE_COMPORTEMENT, QStringLiteral("A"));
        EXPECT_EQ(math->COTE_AT, QStringLiteral("TB"));
        EXPECT_EQ(math->REMARQUES, QStringLiteral("Bien"));
        EXPECT_EQ(math->MENTION_TYPE, 3);
        // The adjourned flag and COTE_2 of the earlier row are not copied, while the grades,
        // remarks and mention are.
        EXPECT_FALSE(math->Ajourne);
        EXPECT_TRUE(math->COTE_2.isEmpty());
        // Religion has no matching row on the earlier card, so it stays ungraded.
        EXPECT_TRUE(periode->Matieres->FindById(Religion)->COTE.isEmpty());
        // A letter grade stays out of the numeric column.
        EXPECT_TRUE(periode->COTE_EDUCATEUR.isEmpty());
        EXPECT_EQ(periode->COTE_EDUCATEUR2, QStringLiteral("B"));
        EXPECT_EQ(periode->REMARQUES_EDUCATEUR, QStringLiteral("Calme"));
        // The educator's remark is copied, but the form teacher's remark is not.
        EXPECT_TRUE(periode->REM_TITULAIRE.isEmpty());
        // Period 2 has no matching period on the earlier card and is left untouched.
        EXPECT_TRUE(stored->Periodes->GetItem(1)->Matieres->FindById(Math)->COTE.isEmpty());
    }
}

// Each fixture runs once for every backend; the derived fixture reruns every inherited test as
// well as its own.
ORVO_INSTANTIATE_BACKENDS(BulletinEleveTest);
ORVO_INSTANTIATE_BACKENDS(PreviousBulletinTest);

}  // namespace

}  // namespace BulletinEleveTestFile
