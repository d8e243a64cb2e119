/*
 * Checks TModelesBulletins, the report-card models with their periods and page template, on every
 * backend the suite is instantiated for. SetUp builds the school schema and seeds two models
 * straight into the tables, and load() reads them into a fresh collection, so each test starts
 * from the same stored rows. Edits are registered through Add on the collection and written by
 * Save, and a second load() then shows only what reached the database. Exec and Scalar write and
 * read rows directly, without going through the model.
 */
#include "model/ModelesBulletins.h"
#include "SchoolFixture.h"
#include "TestDatabase.h"
#include "core/Exceptions.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace ModelesBulletinsTestFile {

namespace {

using SchoolFixture::Exec;
using SchoolFixture::Scalar;

// Model 3 ("Général", teaching type 1) has four periods stored out of order:
// 1 open, 2 OUVERT NULL, 3 open, 4 "0". Model 5 ("Premier degré", type 2) is
// obsolete and has no period or template.
class ModelesBulletinsTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // Stops when the base fixture skipped this backend or failed, since the schema and inserts
        // below need a working connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        // Model 5 is inserted before model 3, so the order the tests expect, model 3 first, cannot
        // come from insertion order.
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL, OBSOLETE, "
                           "TYPE_ENSEIGNEMENT) VALUES (?, ?, ?, ?, ?)"),
            {5, QStringLiteral("Premier degré"), 1, QStringLiteral("X"), 2});
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL, TYPE_ENSEIGNEMENT) "
                           "VALUES (?, ?, ?, ?)"),
            {3, QStringLiteral("Général"), 7, 1});
        // Periods go in as 3, 1, 4, 2; the tests that expect them by number show that the load
        // sorts them rather than keeping insertion order.
        insertPeriode(3, 3, QStringLiteral("Noël"), QStringLiteral("1"), 2);
        insertPeriode(3, 1, QStringLiteral("Toussaint"), QStringLiteral("1"), 1);
        insertPeriode(3, 4, QStringLiteral("Juin"), QStringLiteral("0"), 2);
        // A null QString variant stores SQL NULL in OUVERT, which the tests expect to read back as
        // a closed period, like "0".
        insertPeriode(3, 2, QStringLiteral("Novembre"), QVariant(QMetaType::fromType<QString>()), 1);
        // Raises the model counter above the seeded ids 3 and 5.
        Exec(db(), QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME = 'BULLETIN_MODELE'"));
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // Values follow from the period number: COTE_TOTAL is 20 times it, and the dates are that day
    // of September and October 2012, so period 3 gets 60, 2012-09-03 and 2012-10-03; COTE_COMPOR
    // 10 and TYPE_COTE_COMPORT "2" are shared by all.
    void insertPeriode(int modele, int num, const QString& libelle, const QVariant& ouvert, int type)
    {
        Exec(db(),
            QStringLiteral("INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, COTE_TOTAL, "
                           "COTE_COMPOR, TYPE_COTE_COMPORT, DATE_DEBUT, DATE_FIN, OUVERT, TYPE_PERIODE) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {modele, num, libelle, 20 * num, 10, QStringLiteral("2"), DateTimeToSql(EncodeDate(2012, 9, num)),
                DateTimeToSql(EncodeDate(2012, 10, num)), ouvert, type});
    }

    std::unique_ptr<TModelesBulletins> load() { return std::make_unique<TModelesBulletins>(dataModule()); }
};

TEST_P(ModelesBulletinsTest, LoadsModelsWithTheirPeriodsInNumberOrder)
{
    auto modeles = load();
    ASSERT_EQ(modeles->Total(), 2);
    TModeleBulletin* general = modeles->GetItem(0);
    EXPECT_EQ(general->Id, 3);
    EXPECT_EQ(general->LIBELLE, QStringLiteral("Général"));
    EXPECT_EQ(general->TYPE_TOTAL, 7);
    EXPECT_FALSE(general->Obsolete);
    EXPECT_TRUE(modeles->GetItem(1)->Obsolete);
    // FindById answers the listed object itself, and nullptr for an id that no model has.
    EXPECT_EQ(modeles->FindById(5), modeles->GetItem(1));
    EXPECT_EQ(modeles->FindById(4), nullptr);

    ASSERT_EQ(general->Periodes->Total(), 4);
    // From OUVERT: "1" open, NULL closed, "1" open, "0" closed.
    const bool closed[] = {false, true, false, true};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TModeleBulletinPeriode* periode = general->Periodes->GetItem(i);
        EXPECT_EQ(periode->PERIODENUM, i + 1);
        // A period's Id is its PERIODENUM.
        EXPECT_EQ(periode->Id, i + 1);
        EXPECT_EQ(periode->Closed, closed[i]);
        EXPECT_DOUBLE_EQ(periode->COTE_TOTAL, 20.0 * (i + 1));
        EXPECT_DOUBLE_EQ(periode->COTE_COMPOR, 10.0);
        EXPECT_EQ(periode->TYPE_COTE_COMPORT, 2);
        EXPECT_EQ(periode->DATE_DEBUT, EncodeDate(2012, 9, i + 1));
        EXPECT_EQ(periode->DATE_FIN, EncodeDate(2012, 10, i + 1));
    }
    // Index 2 holds "Noël", which was inserted first as period 3, so the sort is confirmed.
    EXPECT_EQ(general->Periodes->GetItem(2)->LIBELLE, QStringLiteral("Noël"));
    // PeriodType looks up by period number, not index: period 3 was stored with type 2, period 1
    // with type 1, and the unknown number 9 answers 0.
    EXPECT_EQ(general->PeriodType(3), 2);
    EXPECT_EQ(general->PeriodType(1), 1);
    EXPECT_EQ(general->PeriodType(9), 0);
    // The obsolete model has an empty period list, so Periodes can be read without a null check.
    EXPECT_EQ(modeles->GetItem(1)->Periodes->Total(), 0);
}

TEST_P(ModelesBulletinsTest, LastOpenIndexIsTheLastPeriodNotClosed)
{
    auto modeles = load();
    TModeleBulletinPeriodes& periodes = *modeles->FindById(3)->Periodes;
    // As stored: open, closed, open, closed.
    EXPECT_EQ(periodes.LastOpenIndex(), 2);
    struct Case {
        bool closed[4];
        int expected;
    };
    // LastOpenIndex is the highest index whose Closed is false; with all four closed it answers
    // -1.
    const Case cases[] = {
        {{true, true, true, true}, -1},
        {{false, true, true, true}, 0},
        {{true, true, true, false}, 3},
        {{false, false, false, true}, 2},
    };
    for (const Case& c : cases) {
        // Closed is set in memory only; LastOpenIndex reads the objects, with no reload.
        for (int i = 0; i < 4; ++i)
            periodes.GetItem(i)->Closed = c.closed[i];
        EXPECT_EQ(periodes.LastOpenIndex(), c.expected);
    }
    // A model without periods also answers -1.
    EXPECT_EQ(modeles->FindById(5)->Periodes->LastOpenIndex(), -1);
}

TEST_P(ModelesBulletinsTest, LayoutBytesRoundTrip)
{
    QByteArray bytes("<?xml version=\"1.0\"?><report><page size=\"A4\"/></report>");
    // The appended NUL, 0xFF and 0x80 bytes check that the template goes through as raw bytes: a
    // NUL would end a C string and 0xFF is never valid UTF-8.
    bytes.append('\0').append(char(0xFF)).append(char(0x80)).append("fin");

    auto modeles = load();
    TModeleBulletin* general = modeles->FindById(3);
    EXPECT_TRUE(general->GetLayout().readAll().isEmpty());
    general->SetLayout(bytes);
    // Add on a model already listed registers its change, so that Save writes the template.
    modeles->Add(general);
    modeles->Save();

    auto reloaded = load();
    TModeleBulletin* again = reloaded->FindById(3);
    // Layout() answers the stored bytes directly, and GetLayout() a reader over them.
    EXPECT_EQ(again->Layout(), bytes);
    // Every reader starts at the beginning of the template.
    EXPECT_EQ(again->GetLayout().readAll(), bytes);
    EXPECT_EQ(again->GetLayout().readAll(), bytes);

    // An emptied template is stored as NULL and reads back empty.
    again->SetLayout({});
    reloaded->Add(again);
    reloaded->Save();
    EXPECT_TRUE(
        Scalar(db(), QStringLiteral("SELECT LAYOUT FROM BULLETIN_MODELE WHERE MODELEID = 3")).isNull());
    EXPECT_TRUE(load()->FindById(3)->Layout().isEmpty());
}

TEST_P(ModelesBulletinsTest, SavesAModelWithItsPeriodsAllOrNothing)
{
    auto modeles = load();
    TModeleBulletin* general = modeles->FindById(3);
    // Add of an already listed model answers that same object.
    EXPECT_EQ(modeles->Add(general), general);
    general->LIBELLE = QStringLiteral("Général 2");
    // Index 1 is period 2, whose OUVERT is NULL; clearing Closed should store it as open once
    // saved.
    TModeleBulletinPeriode* deux = general->Periodes->GetItem(1);
    deux->LIBELLE = QStringLiteral("Carnaval");
    deux->Closed = false;
    deux->TYPE_PERIODE = 6;
    general->Periodes->Add(deux);
    // A second period 1 breaks the model's unique period numbers.
    auto* twin = new TModeleBulletinPeriode;
    twin->Id = twin->PERIODENUM = 1;
    twin->LIBELLE = QStringLiteral("Double");
    general->Periodes->Add(twin);

    // A detail refused by a key reads as a change made elsewhere.
    EXPECT_THROW(modeles->Save(), EConcurrentChange);
    // The model row keeps its old label, so the header write was undone together with the failing
    // period: all or nothing.
    EXPECT_EQ(
        Scalar(db(), QStringLiteral("SELECT LIBELLE FROM BULLETIN_MODELE WHERE MODELEID = 3")).toString(),
        QStringLiteral("Général"));
    EXPECT_EQ(Scalar(db(),
                  QStringLiteral(
                      "SELECT LIBELLE FROM BULLETIN_MODELE_PERIODE WHERE MODELEID = 3 AND PERIODENUM = 2"))
                  .toString(),
        QStringLiteral("Novembre"));
    // After the failure the model collection has no pending change, while the period list still
    // reports one because the new period remains osNew.
    EXPECT_FALSE(modeles->IsModified());
    EXPECT_TRUE(general->Periodes->IsModified());
    // The stored rows were read again into the same objects: the changes
    // are made anew; the new period waits to be saved.
    EXPECT_EQ(general->LIBELLE, QStringLiteral("Général"));
    EXPECT_EQ(general->Periodes->GetItem(1), deux);
    EXPECT_EQ(deux->LIBELLE, QStringLiteral("Novembre"));
    EXPECT_EQ(twin->State(), osNew);
    // The reload discarded the edits, so they are made and registered again before the second
    // Save.
    general->LIBELLE = QStringLiteral("Général 2");
    modeles->Add(general);
    deux->LIBELLE = QStringLiteral("Carnaval");
    deux->Closed = false;
    deux->TYPE_PERIODE = 6;
    general->Periodes->Add(deux);

    // Renumbered, the new period goes in with the rest.
    twin->Id = twin->PERIODENUM = 5;
    modeles->Save();
    EXPECT_FALSE(modeles->IsModified());
    auto reloaded = load();
    TModeleBulletin* again = reloaded->FindById(3);
    EXPECT_EQ(again->LIBELLE, QStringLiteral("Général 2"));
    // Five periods: the four seeded ones and the renumbered new one.
    ASSERT_EQ(again->Periodes->Total(), 5);
    EXPECT_EQ(again->Periodes->GetItem(1)->LIBELLE, QStringLiteral("Carnaval"));
    // Index 4 is the new period, now number 5, placed last by the number sort.
    EXPECT_EQ(again->Periodes->GetItem(4)->LIBELLE, QStringLiteral("Double"));
    EXPECT_FALSE(again->Periodes->GetItem(1)->Closed);
    EXPECT_EQ(again->PeriodType(2), 6);
    // Period 4 was not edited, so its stored "0" is left as it was.
    EXPECT_EQ(Scalar(db(),
                  QStringLiteral(
                      "SELECT OUVERT FROM BULLETIN_MODELE_PERIODE WHERE MODELEID = 3 AND PERIODENUM = 4"))
                  .toString(),
        QStringLiteral("0"));
}

TEST_P(ModelesBulletinsTest, AMaximumTheColumnCannotHoldIsRefused)
{
    for (const double maximum : {1e12, -1e12, std::nan("")}) {
        SCOPED_TRACE(maximum);
        // A new load each round, so the change refused in the previous round does not carry over.
        auto modeles = load();
        TModeleBulletinPeriode* periode = modeles->FindById(3)->Periodes->GetItem(0);
        periode->COTE_TOTAL = maximum;
        modeles->FindById(3)->Periodes->Add(periode);
        // Only the period list is saved here, and the refusal raises EDistributor.
        EXPECT_THROW(modeles->FindById(3)->Periodes->Save(), EDistributor);
        // The stored maximum stays 20, the seeded 20 times period number 1.
        EXPECT_EQ(Scalar(db(),
                      QStringLiteral("SELECT COTE_TOTAL FROM BULLETIN_MODELE_PERIODE WHERE MODELEID = 3 "
                                     "AND PERIODENUM = 1"))
                      .toInt(),
            20);
    }
}

TEST_P(ModelesBulletinsTest, BlankLabelsAreNotAdded)
{
    auto modeles = load();
    TModeleBulletin* general = modeles->FindById(3);
    // Spaces alone count as blank, so Add answers nullptr and registers nothing.
    general->LIBELLE = QStringLiteral("  ");
    EXPECT_EQ(modeles->Add(general), nullptr);
    TModeleBulletinPeriode* periode = general->Periodes->GetItem(0);
    // A null label is blank too.
    periode->LIBELLE = QString();
    EXPECT_EQ(general->Periodes->Add(periode), nullptr);
    // Neither refused Add leaves a change pending, in the models or in the periods.
    EXPECT_FALSE(modeles->IsModified());
    EXPECT_FALSE(general->Periodes->IsModified());
}

TEST_P(ModelesBulletinsTest, AdaptPeriodsToYearMovesDatesIntoTheSchoolYear)
{
    struct Case {
        const char* name;
        QDate debut, fin;
        int year;
        QDate newDebut, newFin;
        bool touched;
    };
    // In these cases, dates from September to December take the given year and dates from January
    // to August the year after. With year 2012, 2010-10-15 becomes 2012-10-15 and 2011-03-01
    // becomes 2013-03-01. A 29 February moved into a non-leap year becomes the 28th (2014-02-28),
    // and stays the 29th in a leap year (2012). A period whose dates already lie in the school
    // year is not marked modified.
    const Case cases[] = {
        {"autumn", {2010, 10, 15}, {2010, 12, 20}, 2012, {2012, 10, 15}, {2012, 12, 20}, true},
        {"spring", {2011, 3, 1}, {2011, 6, 30}, 2012, {2013, 3, 1}, {2013, 6, 30}, true},
        // The end first lands in an earlier school year than the start.
        {"summer", {2011, 8, 20}, {2011, 9, 10}, 2012, {2013, 8, 20}, {2013, 9, 10}, true},
        // Both in school year 2012, the end before the start: kept.
        {"end before start", {2011, 6, 1}, {2011, 9, 15}, 2012, {2013, 6, 1}, {2012, 9, 15}, true},
        {"29 February, no leap year", {2012, 2, 29}, {2012, 3, 31}, 2013, {2014, 2, 28}, {2014, 3, 31}, true},
        {"29 February, leap year", {2016, 2, 29}, {2016, 3, 31}, 2011, {2012, 2, 29}, {2012, 3, 31}, true},
        {"already in the year", {2012, 9, 1}, {2013, 6, 30}, 2012, {2012, 9, 1}, {2013, 6, 30}, false},
        // July belongs to the next school year: both dates are rewritten.
        {"end in July", {2012, 9, 1}, {2013, 7, 15}, 2012, {2012, 9, 1}, {2013, 7, 15}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto modeles = load();
        TModeleBulletinPeriodes& periodes = *modeles->FindById(3)->Periodes;
        TModeleBulletinPeriode* periode = periodes.GetItem(0);
        periode->DATE_DEBUT = DateTimeFromQDate(c.debut);
        periode->DATE_FIN = DateTimeFromQDate(c.fin);
        // The other periods get dates inside the school year, so they stay unchanged, which the
        // last check confirms.
        for (int i = 1; i < periodes.Total(); ++i) {
            periodes.GetItem(i)->DATE_DEBUT = EncodeDate(c.year, 9, 1);
            periodes.GetItem(i)->DATE_FIN = EncodeDate(c.year + 1, 6, 30);
        }
        modeles->FindById(3)->AdaptPeriodsToYear(c.year);
        EXPECT_EQ(DateFromDateTime(periode->DATE_DEBUT), c.newDebut);
        EXPECT_EQ(DateFromDateTime(periode->DATE_FIN), c.newFin);
        // Direct field assignments leave a period osNoChange, as period 1 shows, so osModified
        // here can only come from AdaptPeriodsToYear.
        EXPECT_EQ(periode->State() == osModified, c.touched);
        EXPECT_EQ(periodes.GetItem(1)->State(), osNoChange);
    }
}

TEST_P(ModelesBulletinsTest, AdaptedDatesAreSavedAndBlankPeriodsNotTouched)
{
    auto modeles = load();
    TModeleBulletin* general = modeles->FindById(3);
    // A blank label, assigned directly without Add.
    general->Periodes->GetItem(3)->LIBELLE = QString();
    general->AdaptPeriodsToYear(2014);
    EXPECT_EQ(general->Periodes->GetItem(3)->State(), osNoChange);
    // The blank period's start is moved in memory all the same, but no change is registered, so
    // Save skips it and the stored start stays 2012-09-04.
    EXPECT_EQ(general->Periodes->GetItem(3)->DATE_DEBUT, EncodeDate(2014, 9, 4));
    modeles->Save();

    auto reloaded = load();
    const TModeleBulletinPeriodes& periodes = *reloaded->FindById(3)->Periodes;
    // Period 1's seeded 2012-09-01 to 2012-10-01 has moved to 2014.
    EXPECT_EQ(periodes.GetItem(0)->DATE_DEBUT, EncodeDate(2014, 9, 1));
    EXPECT_EQ(periodes.GetItem(0)->DATE_FIN, EncodeDate(2014, 10, 1));
    EXPECT_EQ(periodes.GetItem(3)->DATE_DEBUT, EncodeDate(2012, 9, 4));
}

TEST_P(ModelesBulletinsTest, APeriodWithoutDatesIsLeftAsItIs)
{
    // Period 2 loses both dates.
    Exec(db(),
        QStringLiteral("UPDATE BULLETIN_MODELE_PERIODE SET DATE_DEBUT = NULL, DATE_FIN = NULL "
                       "WHERE MODELEID = 3 AND PERIODENUM = 2"));
    // A start and no end.
    Exec(db(),
        QStringLiteral(
            "UPDATE BULLETIN_MODELE_PERIODE SET DATE_FIN = NULL WHERE MODELEID = 3 AND PERIODENUM = 3"));
    auto modeles = load();
    TModeleBulletin* general = modeles->FindById(3);
    TModeleBulletinPeriodes& periodes = *general->Periodes;
    general->AdaptPeriodsToYear(2015);
    // The others move as ever.
    EXPECT_EQ(periodes.GetItem(0)->DATE_DEBUT, EncodeDate(2015, 9, 1));
    EXPECT_EQ(periodes.GetItem(0)->State(), osModified);
    // Missing dates read as 0, and they are neither moved nor marked.
    EXPECT_EQ(periodes.GetItem(1)->DATE_DEBUT, 0);
    EXPECT_EQ(periodes.GetItem(1)->DATE_FIN, 0);
    EXPECT_EQ(periodes.GetItem(1)->State(), osNoChange);
    // Period 3's start moves to 2015-09-03 while its missing end stays 0, and the period is marked
    // for saving.
    EXPECT_EQ(periodes.GetItem(2)->DATE_DEBUT, EncodeDate(2015, 9, 3));
    EXPECT_EQ(periodes.GetItem(2)->DATE_FIN, 0);
    EXPECT_EQ(periodes.GetItem(2)->State(), osModified);
    modeles->Save();

    auto reloaded = load();
    const TModeleBulletinPeriodes& stored = *reloaded->FindById(3)->Periodes;
    EXPECT_EQ(stored.GetItem(1)->DATE_DEBUT, 0);
    EXPECT_EQ(stored.GetItem(2)->DATE_DEBUT, EncodeDate(2015, 9, 3));
    EXPECT_EQ(stored.GetItem(2)->DATE_FIN, 0);
    // Once in the year, nothing is left to move.
    reloaded->FindById(3)->AdaptPeriodsToYear(2015);
    EXPECT_FALSE(reloaded->FindById(3)->Periodes->IsModified());
}

TEST_P(ModelesBulletinsTest, AdaptPeriodsToYearFailureChangesNothing)
{
    auto modeles = load();
    TModeleBulletin* general = modeles->FindById(3);
    // The first period would move; the third ends on a value that is no day.
    general->Periodes->GetItem(2)->DATE_FIN = 1e12;
    // The third period's end of 1e12 makes the adaptation throw EOrvoError.
    EXPECT_THROW(general->AdaptPeriodsToYear(2015), EOrvoError);
    for (int i = 0; i < general->Periodes->Total(); ++i) {
        SCOPED_TRACE(i);
        // Every start still holds its seeded 2012 date and no period is modified, including period
        // 1, which comes before the failing one, so nothing is applied when any period fails.
        EXPECT_EQ(general->Periodes->GetItem(i)->DATE_DEBUT, EncodeDate(2012, 9, i + 1));
        EXPECT_EQ(general->Periodes->GetItem(i)->State(), osNoChange);
    }
    EXPECT_FALSE(general->Periodes->IsModified());
}

ORVO_INSTANTIATE_BACKENDS(ModelesBulletinsTest);

}  // namespace

}  // namespace ModelesBulletinsTestFile
