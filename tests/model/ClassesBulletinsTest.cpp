/*
 * Checks TClassesBulletins, the class report cards of one school year. They are read from
 * BULLETIN_CLASSE with their periods from BULLETIN_CLASSE_PERIODE and linked to the models of
 * TModelesBulletins. Setup writes models and cards straight into the database and sets the
 * BULLETIN_CLASSE counter to 100, so saved cards take ids from 101; only then does it build the
 * model list the cards link to. GetOrCreate returns a listed card untouched, or makes a new one in
 * memory with copies of the model's periods. Save writes all new and changed cards and periods or
 * none of them, and a failed save leaves new cards at Id -1.
 */
#include "model/ClassesBulletins.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "model/ModelesBulletins.h"

#include <memory>

#include <gtest/gtest.h>

namespace ClassesBulletinsTestFile {

namespace {

using SchoolFixture::Exec;
using SchoolFixture::Scalar;

// Model 3 with periods 1 and 2, model 4 with period 1. Class cards of 2012:
// 10 (1A/G1, model 3, its periods stored out of order), 11 (1B/G1, a model
// that does not exist), 12 (1C/G1, no model); card 13 is 1A/G1 of 2011.
class ClassesBulletinsTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        for (int id : {3, 4})
            Exec(db(),
                QStringLiteral(
                    "INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (?, ?, 1)"),
                {id, QStringLiteral("Modèle %1").arg(id)});
        // Period 2 goes in before period 1, so loading must sort by number. Its dates move by 60
        // days and its total is 50 × 2 = 100, so a copy from model 3 ends on 31 October + 60 = 30
        // December.
        insertModelePeriode(3, 2, QStringLiteral("Noël"), 1.0);
        insertModelePeriode(3, 1, QStringLiteral("Toussaint"), 0.0);
        insertModelePeriode(4, 1, QStringLiteral("Année"), 0.0);
        // A null QVariant of type int binds SQL NULL as card 12's MODELEID.
        const QVariant noModel(QMetaType::fromType<int>());
        insertClasse(10, QStringLiteral("1A"), 2012, 3);
        insertClasse(11, QStringLiteral("1B"), 2012, 99);
        insertClasse(12, QStringLiteral("1C"), 2012, noModel);
        insertClasse(13, QStringLiteral("1A"), 2011, 3);
        insertClassePeriode(10, 2, QStringLiteral("Noël 1A"), 40.5);
        insertClassePeriode(10, 1, QStringLiteral("Toussaint 1A"), 30.5);
        insertClassePeriode(13, 1, QStringLiteral("Ancienne"), 20);
        // New cards take their ids from this counter, hence 101 and 102 after a save.
        Exec(db(), QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME = 'BULLETIN_CLASSE'"));
        // Built once the models are stored, so that it holds models 3 and 4 with their periods.
        m_modeles = std::make_unique<TModelesBulletins>(dataModule());
    }

    QSqlDatabase db() { return dataModule().Database(); }

    void insertModelePeriode(int modele, int num, const QString& libelle, double offset)
    {
        // Dates are day counts, so 60 × offset moves both ends by 60 days; COTE_TOTAL is 50 per
        // period number.
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, COTE_TOTAL, "
                           "COTE_COMPOR, TYPE_COTE_COMPORT, DATE_DEBUT, DATE_FIN, OUVERT, TYPE_PERIODE) "
                           "VALUES (?, ?, ?, ?, 10, '1', ?, ?, '1', 1)"),
            {modele, num, libelle, 50 * num, DateTimeToSql(EncodeDate(2012, 9, 1) + 60 * offset),
                DateTimeToSql(EncodeDate(2012, 10, 31) + 60 * offset)});
    }
    void insertClasse(int id, const QString& classe, int annee, const QVariant& modele)
    {
        Exec(db(),
            QStringLiteral(
                "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, "
                "MODELEID) VALUES (?, ?, 'G1', ?, ?)"),
            {id, classe, annee, modele});
    }
    void insertClassePeriode(int classe, int num, const QString& libelle, double coteTotal)
    {
        // Period num runs from 2012-09-num to 2012-11-num, so period 1 runs from 1 September to 1
        // November.
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, "
                           "DATE_DEBUT, DATE_FIN, COTE_TOTAL, COTE_COMPOR, TYPE_COTE_COMPORT) "
                           "VALUES (?, ?, ?, ?, ?, ?, 7.5, 2)"),
            {classe, libelle, num, DateTimeToSql(EncodeDate(2012, 9, num)),
                DateTimeToSql(EncodeDate(2012, 11, num)), coteTotal});
    }
    // Returns the first column of the first row as an int; it also reads a single MODELEID.
    int count(const QString& sql) { return Scalar(db(), sql).toInt(); }

    std::unique_ptr<TModelesBulletins> m_modeles;
};

TEST_P(ClassesBulletinsTest, LoadsTheYearsCardsWithPeriodsInOrderAndTheirModels)
{
    TClassesBulletins cards(dataModule(), 2012, m_modeles.get());
    // Only the three 2012 cards are loaded; card 13 belongs to 2011.
    ASSERT_EQ(cards.Total(), 3);
    TClasseBulletin* card = cards.Find(QStringLiteral("1A"), QStringLiteral("G1"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Id, 10);
    // The card points at the very model object the model list holds.
    EXPECT_EQ(card->Modele, m_modeles->FindById(3));
    ASSERT_EQ(card->Periodes->Total(), 2);
    const TClasseBulletinPeriode* first = card->Periodes->GetItem(0);
    EXPECT_EQ(first->PERIODENUM, 1);
    // Periods come back in number order whatever the stored order, and each period's Id is its
    // number.
    EXPECT_EQ(first->Id, 1);
    EXPECT_EQ(first->LIBELLE, QStringLiteral("Toussaint 1A"));
    EXPECT_DOUBLE_EQ(first->COTE_TOTAL, 30.5);
    EXPECT_DOUBLE_EQ(first->COTE_COMPOR, 7.5);
    EXPECT_EQ(first->TYPE_COTE_COMPORT, 2);
    EXPECT_EQ(first->DATE_DEBUT, EncodeDate(2012, 9, 1));
    EXPECT_EQ(first->DATE_FIN, EncodeDate(2012, 11, 1));
    EXPECT_EQ(card->Periodes->GetItem(1)->LIBELLE, QStringLiteral("Noël 1A"));
    EXPECT_EQ(card->Periodes->FindByNum(2), card->Periodes->GetItem(1));
    EXPECT_EQ(card->Periodes->FindByNum(3), nullptr);

    // A model id naming no model, and no model at all, give no model.
    EXPECT_EQ(cards.Find(QStringLiteral("1B"), QStringLiteral("G1"))->Modele, nullptr);
    EXPECT_EQ(cards.Find(QStringLiteral("1C"), QStringLiteral("G1"))->Modele, nullptr);
    // Codes compare exactly.
    EXPECT_EQ(cards.Find(QStringLiteral("1a"), QStringLiteral("G1")), nullptr);
    EXPECT_EQ(cards.Find(QStringLiteral("1A"), QStringLiteral("G2")), nullptr);

    // Without a model list no card gets a model, even one whose id exists.
    TClassesBulletins withoutModels(dataModule(), 2012, nullptr);
    EXPECT_EQ(withoutModels.Find(QStringLiteral("1A"), QStringLiteral("G1"))->Modele, nullptr);
    TClassesBulletins earlier(dataModule(), 2011, m_modeles.get());
    ASSERT_EQ(earlier.Total(), 1);
    EXPECT_EQ(earlier.GetItem(0)->Periodes->GetItem(0)->LIBELLE, QStringLiteral("Ancienne"));
}

TEST_P(ClassesBulletinsTest, GetOrCreateKeepsAnExistingCard)
{
    TClassesBulletins cards(dataModule(), 2012, m_modeles.get());
    TClasseBulletin* existing = cards.Find(QStringLiteral("1C"), QStringLiteral("G1"));
    // A listed card is returned as it stands: the model passed in is neither assigned nor copied,
    // and the list stays unmodified.
    EXPECT_EQ(
        cards.GetOrCreate(QStringLiteral("1C"), QStringLiteral("G1"), m_modeles->FindById(4)), existing);
    EXPECT_EQ(existing->Modele, nullptr);
    EXPECT_EQ(existing->Periodes->Total(), 0);
    EXPECT_EQ(cards.Total(), 3);
    EXPECT_FALSE(cards.IsModified());
}

TEST_P(ClassesBulletinsTest, GetOrCreateCopiesTheModelPeriodsAndSavesOnRequest)
{
    TClassesBulletins cards(dataModule(), 2012, m_modeles.get());
    TModeleBulletin* modele = m_modeles->FindById(3);
    // A new card is made in memory with state osNew and a copy of each of the model's periods,
    // numbered and given Ids from 1.
    TClasseBulletin* card = cards.GetOrCreate(QStringLiteral("2A"), QStringLiteral("G1"), modele);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->State(), osNew);
    EXPECT_EQ(card->Modele, modele);
    ASSERT_EQ(card->Periodes->Total(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TModeleBulletinPeriode* source = modele->Periodes->GetItem(i);
        const TClasseBulletinPeriode* copy = card->Periodes->GetItem(i);
        EXPECT_EQ(copy->PERIODENUM, i + 1);
        EXPECT_EQ(copy->Id, i + 1);
        EXPECT_EQ(copy->LIBELLE, source->LIBELLE);
        EXPECT_DOUBLE_EQ(copy->COTE_TOTAL, source->COTE_TOTAL);
        EXPECT_DOUBLE_EQ(copy->COTE_COMPOR, source->COTE_COMPOR);
        EXPECT_EQ(copy->TYPE_COTE_COMPORT, source->TYPE_COTE_COMPORT);
        EXPECT_EQ(copy->DATE_DEBUT, source->DATE_DEBUT);
        EXPECT_EQ(copy->DATE_FIN, source->DATE_FIN);
        EXPECT_EQ(copy->State(), osNew);
    }
    // Nothing is written until the caller saves.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_CLASSE")), 4);
    // Asking again for the same codes finds the unsaved card, so passing nullptr as the model does
    // not make a second one.
    EXPECT_EQ(cards.GetOrCreate(QStringLiteral("2A"), QStringLiteral("G1"), nullptr), card);

    // Without a model the new card gets no periods, and saving stores NULL as its MODELEID.
    TClasseBulletin* bare = cards.GetOrCreate(QStringLiteral("2B"), QStringLiteral("G1"), nullptr);
    EXPECT_EQ(bare->Periodes->Total(), 0);
    cards.Save();
    EXPECT_FALSE(cards.IsModified());
    // 2A was created first and takes 101 from the counter, then 2B takes 102.
    EXPECT_EQ(card->Id, 101);
    EXPECT_EQ(count(QStringLiteral("SELECT MODELEID FROM BULLETIN_CLASSE WHERE BULLETINCLASSEID = 101 AND "
                                   "ANNEESCOLAIRE = 2012")),
        3);
    EXPECT_TRUE(
        Scalar(db(), QStringLiteral("SELECT MODELEID FROM BULLETIN_CLASSE WHERE BULLETINCLASSEID = 102"))
            .isNull());

    // A fresh load shows what was written: the model link and the copied period 2, with its total
    // of 100 and its end on 30 December.
    TClassesBulletins reloaded(dataModule(), 2012, m_modeles.get());
    TClasseBulletin* again = reloaded.Find(QStringLiteral("2A"), QStringLiteral("G1"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Modele, modele);
    ASSERT_EQ(again->Periodes->Total(), 2);
    EXPECT_EQ(again->Periodes->GetItem(1)->LIBELLE, QStringLiteral("Noël"));
    EXPECT_DOUBLE_EQ(again->Periodes->GetItem(1)->COTE_TOTAL, 100.0);
    EXPECT_EQ(again->Periodes->GetItem(1)->DATE_FIN, EncodeDate(2012, 12, 30));
}

TEST_P(ClassesBulletinsTest, SavesACardWithItsPeriodsAllOrNothing)
{
    TClassesBulletins cards(dataModule(), 2012, m_modeles.get());
    TClasseBulletin* card
        = cards.GetOrCreate(QStringLiteral("2A"), QStringLiteral("G1"), m_modeles->FindById(3));
    TClasseBulletin* existing = cards.Find(QStringLiteral("1A"), QStringLiteral("G1"));
    existing->Periodes->GetItem(0)->COTE_TOTAL = 45.5;
    // Re-adding a listed period marks it for saving, as the 45.5 found after the second save
    // shows.
    existing->Periodes->Add(existing->Periodes->GetItem(0));
    // A second period 1 breaks the card's key.
    auto* twin = new TClasseBulletinPeriode;
    twin->Id = twin->PERIODENUM = 1;
    twin->LIBELLE = QStringLiteral("Double");
    card->Periodes->Add(twin);

    // The duplicate period 1 makes the save fail and none of it is written: the new card keeps Id
    // -1, the counts stay at 4 cards and 3 periods, and card 10's period 1 still holds 30.5.
    EXPECT_THROW(cards.Save(), EDistributor);
    EXPECT_EQ(card->Id, -1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_CLASSE")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BULLETIN_CLASSE_PERIODE")), 3);
    EXPECT_DOUBLE_EQ(
        Scalar(db(),
            QStringLiteral("SELECT COTE_TOTAL FROM BULLETIN_CLASSE_PERIODE WHERE BULLETINCLASSEID = 10 "
                           "AND PERIODENUM = 1"))
            .toDouble(),
        30.5);

    // Renumbered, the new period goes in with the rest. On PostgreSQL the
    // key the failed save took stays taken (a gap).
    twin->Id = twin->PERIODENUM = 3;
    // The same objects save again once the key is unique; the earlier change to card 10 goes in
    // with the new card.
    cards.Save();
    const int id = GetParam() == DatabaseBackend::PostgreSQL ? 102 : 101;
    EXPECT_EQ(card->Id, id);
    EXPECT_EQ(
        Scalar(db(),
            QStringLiteral("SELECT COUNT(*) FROM BULLETIN_CLASSE_PERIODE WHERE BULLETINCLASSEID = ?"), {id})
            .toInt(),
        3);
    EXPECT_DOUBLE_EQ(
        Scalar(db(),
            QStringLiteral("SELECT COTE_TOTAL FROM BULLETIN_CLASSE_PERIODE WHERE BULLETINCLASSEID = 10 "
                           "AND PERIODENUM = 1"))
            .toDouble(),
        45.5);
    // The other year's card with the same number is untouched.
    EXPECT_DOUBLE_EQ(
        Scalar(db(),
            QStringLiteral("SELECT COTE_TOTAL FROM BULLETIN_CLASSE_PERIODE WHERE BULLETINCLASSEID = 13 "
                           "AND PERIODENUM = 1"))
            .toDouble(),
        20.0);
}

TEST_P(ClassesBulletinsTest, AddKeepsTheUnsavedPeriodsOfAListedCard)
{
    TClassesBulletins cards(dataModule(), 2012, m_modeles.get());
    TClasseBulletin* card = cards.Find(QStringLiteral("1A"), QStringLiteral("G1"));
    // The period change is made and flagged before the card itself is added again.
    card->Periodes->GetItem(0)->LIBELLE = QStringLiteral("Changée");
    card->Periodes->Add(card->Periodes->GetItem(0));
    // Adding a card already listed returns that same card and keeps its periods' unsaved changes.
    EXPECT_EQ(cards.Add(card), card);
    EXPECT_EQ(card->Periodes->GetItem(0)->LIBELLE, QStringLiteral("Changée"));
    EXPECT_TRUE(card->Periodes->IsModified());
}

TEST(ClassesBulletinsMessages, NoModelAssigned)
{
    // This message needs no database, so it is a plain test outside the backend fixture.
    EXPECT_EQ(ENoModeleBulletinAssigned().message(),
        QStringLiteral("Aucun modèle de bulletin n'est assigné à la grille de l'élève"));
}

// Runs each parametrized test once per database backend.
ORVO_INSTANTIATE_BACKENDS(ClassesBulletinsTest);

}  // namespace

}  // namespace ClassesBulletinsTestFile
