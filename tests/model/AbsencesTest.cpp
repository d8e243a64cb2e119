/*
 * Tests the absence register of one pupil (TAbsences) and the pupil-level counts built on it. The
 * first test checks in memory how a period's type and justification make it covered or refused.
 * The others go against a database through the fixture: they mark periods by period, half or day
 * over date ranges, clear periods, change or re-read justifications and load registers one at a
 * time or many at once. Expected days are written as "period:type:code" per stored period; the
 * cases show absent as 1, late as 2, none as 0, and "-" for no justification. Some tests count the
 * SQL statements sent, so a change to loading or writing may break them without changing any
 * value.
 */
#include "AbsenceFixture.h"
#include "StatementCounter.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/ModeleJustificatifs.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace AbsencesTestFile {

namespace {

using namespace SchoolFixture;

// Dates of one school week and the start of the next, so ranges can cross a weekend.
const TDateTime Monday = EncodeDate(2011, 10, 3);
const TDateTime Wednesday = EncodeDate(2011, 10, 5);
const TDateTime Friday = EncodeDate(2011, 10, 7);
const TDateTime Saturday = EncodeDate(2011, 10, 8);
const TDateTime Sunday = EncodeDate(2011, 10, 9);
const TDateTime NextMonday = EncodeDate(2011, 10, 10);
// Marking this date writes nothing in the cases below, so the fixture treats it as a non-school
// day.
const TDateTime Holiday = EncodeDate(2011, 9, 27);  // a Tuesday

// Needs no database: periods and justifications are built in memory with hand-made models.
TEST(AbsencePeriods, CoveredAndRefused)
{
    TModeleJustificatif valid;
    valid.VALIDE = true;
    TModeleJustificatif invalid;
    TJustificatifAbsence validJustif;
    validJustif.Modele = &valid;
    TJustificatifAbsence invalidJustif;
    invalidJustif.Modele = &invalid;
    // A justification with no model: when late, it is refused like an invalid one.
    TJustificatifAbsence noKind;
    struct Case {
        int type;
        const TJustificatifAbsence* justificatif;
        bool covered;
        bool refused;
    };
    // A period of type none is always covered. An absent period with no justification is neither
    // covered nor refused. A justification whose model is not valid refuses the period instead of
    // covering it.
    const Case cases[] = {
        {taNone, nullptr, true, false},
        {taNone, &invalidJustif, true, false},
        {taAbsent, nullptr, false, false},
        {taAbsent, &validJustif, true, false},
        {taAbsent, &invalidJustif, false, true},
        {taRetard, &validJustif, true, false},
        {taRetard, &invalidJustif, false, true},
        {taRetard, &noKind, false, true},
    };
    for (const Case& c : cases) {
        THeureAbsence period(1);
        period.TypeAbsence = c.type;
        // The period's Justificatif field takes a non-const pointer; the table holds const ones.
        period.Justificatif = const_cast<TJustificatifAbsence*>(c.justificatif);
        EXPECT_EQ(period.IsCovered(), c.covered) << c.type << " " << (c.justificatif != nullptr);
        EXPECT_EQ(period.IsRefused(), c.refused) << c.type << " " << (c.justificatif != nullptr);
    }
    // A justification built by default has no stored row yet, so it reports itself new.
    EXPECT_TRUE(TJustificatifAbsence().IsNew());
}

// The fixture as it stands, named separately so its tests get their own backend instantiation.
class AbsencesTest : public AbsenceDatabaseTest { };

// One marking before the marking under test.
struct Marking {
    int selector;
    int heure;
    int type;
    // Otherwise a justification kind, such as MotParents or Certificat, given to newJustificatif.
    int kind;  // 0: no justification
};

// Periods 1 to 5 form the morning and 6 to 9 the afternoon. With the free Wednesday setting, the
// afternoon is dropped: a whole day gives 1 to 5 and period 6 gives nothing. An excuse over a late
// period keeps it late (2:2:E). A certificate turns every period absent (4 was already). Sortie
// sets the type to 0. Marking absent with no justification removes the earlier one. Periods 0 and
// 10 write nothing.
TEST_P(AbsencesTest, SettersPerSelectorKindAndNonSchoolDay)
{
    struct Case {
        const char* name;
        TDateTime date;
        bool mercrediLibre;
        std::optional<Marking> before;
        Marking marking;
        const char* expected;
    };
    const Case cases[] = {
        {"one period", Monday, false, {}, {hsPeriod, 3, taAbsent, 0}, "3:1:-"},
        {"the morning", Monday, false, {}, {hsMorning, 0, taAbsent, 0}, "1:1:- 2:1:- 3:1:- 4:1:- 5:1:-"},
        {"the afternoon late", Monday, false, {}, {hsAfternoon, 0, taRetard, 0}, "6:2:- 7:2:- 8:2:- 9:2:-"},
        {"the whole day", Monday, false, {}, {hsDay, 0, taAbsent, 0},
            "1:1:- 2:1:- 3:1:- 4:1:- 5:1:- 6:1:- 7:1:- 8:1:- 9:1:-"},
        {"free Wednesday afternoon: whole day", Wednesday, true, {}, {hsDay, 0, taAbsent, 0},
            "1:1:- 2:1:- 3:1:- 4:1:- 5:1:-"},
        {"free Wednesday afternoon: period 6", Wednesday, true, {}, {hsPeriod, 6, taAbsent, 0}, ""},
        {"free Wednesday afternoon: the afternoon", Wednesday, true, {}, {hsAfternoon, 0, taAbsent, 0}, ""},
        {"Wednesday afternoon without the setting", Wednesday, false, {}, {hsAfternoon, 0, taAbsent, 0},
            "6:1:- 7:1:- 8:1:- 9:1:-"},
        {"a holiday", Holiday, false, {}, {hsDay, 0, taAbsent, 0}, ""},
        {"a holiday with a justification", Holiday, false, {}, {hsMorning, 0, taAbsent, MotParents}, ""},
        {"an excuse fills the clear periods only", Monday, false, Marking{hsPeriod, 2, taRetard, 0},
            {hsMorning, 0, taAbsent, MotParents}, "1:1:E 2:2:E 3:1:E 4:1:E 5:1:E"},
        {"a certificate keeps absences absent", Monday, false, Marking{hsPeriod, 4, taAbsent, 0},
            {hsMorning, 0, taAbsent, Certificat}, "1:1:B 2:1:B 3:1:B 4:1:B 5:1:B"},
        {"an information kind clears the periods", Monday, false, Marking{hsMorning, 0, taAbsent, 0},
            {hsMorning, 0, taNone, Sortie}, "1:0:S 2:0:S 3:0:S 4:0:S 5:0:S"},
        {"absent without a justification removes it", Monday, false,
            Marking{hsPeriod, 3, taAbsent, MotParents}, {hsPeriod, 3, taAbsent, 0}, "3:1:-"},
        {"a period above the day's", Monday, false, {}, {hsPeriod, 10, taAbsent, 0}, ""},
        {"no period", Monday, false, {}, {hsPeriod, 0, taAbsent, MotParents}, ""},
        {"a late period over an absence", Monday, false, Marking{hsPeriod, 3, taAbsent, 0},
            {hsPeriod, 3, taRetard, 0}, "3:2:-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table, so a case's before-marking is the only existing
        // period.
        exec(QStringLiteral("DELETE FROM ABSENCES"));
        // A global setting: each case sets it, so it does not leak from the case before.
        GlobalParams.MercrediApresMidiLibre = c.mercrediLibre;
        auto absences = makeRegister(Alice, c.date, c.date);
        // Applies the optional earlier marking first, then the marking under test, through one
        // loop.
        for (const std::optional<Marking>& m : {c.before, std::optional<Marking>(c.marking)}) {
            if (!m)
                continue;
            // Each marking gets a fresh justification of the given kind, or none for kind 0.
            ASSERT_TRUE(absences->SetAbsences(m->selector, m->heure, 0,
                m->kind ? newJustificatif(m->kind) : nullptr, m->type, c.date, c.date));
        }
        // The day object is made even when nothing is written, as on the holiday.
        ASSERT_NE(absences->FindJour(c.date), nullptr);  // made even on a holiday
        EXPECT_EQ(memoryDay(*absences, c.date), QString::fromUtf8(c.expected));
        EXPECT_EQ(storedDay(Alice, c.date), QString::fromUtf8(c.expected));
        // A fresh register reads back what was written.
        EXPECT_EQ(memoryDay(*makeRegister(Alice, c.date, c.date), c.date), QString::fromUtf8(c.expected));
    }
}

// With five periods per day there is no afternoon: the afternoon and period 7 write nothing, and
// the day keeps 5 periods.
TEST_P(AbsencesTest, FiveAndFewerPeriodsLeaveNoAfternoon)
{
    GlobalParams.HeuresParJour = 5;
    auto absences = makeRegister(Alice, Monday, Monday);
    // Returns true although nothing is stored: nothing to mark is not a failure.
    ASSERT_TRUE(absences->SetAbsences(hsAfternoon, 0, 0, nullptr, taAbsent, Monday, Monday));
    ASSERT_TRUE(absences->SetAbsences(hsPeriod, 7, 0, nullptr, taAbsent, Monday, Monday));
    EXPECT_EQ(absences->FindJour(Monday)->HeureCount(), 5);
    EXPECT_EQ(storedDay(Alice, Monday), QString());
    ASSERT_TRUE(absences->SetAbsences(hsDay, 0, 0, nullptr, taAbsent, Monday, Monday));
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("1:1:- 2:1:- 3:1:- 4:1:- 5:1:-"));
}

// Ranges mark weekdays only: Friday to the next Monday gives two days. An end before the start
// gives none. A new justification is inserted only if the range holds a weekday, so a weekend
// leaves it new. A holiday still inserts it, but writes no absence rows.
TEST_P(AbsencesTest, RangesSkipWeekendsAndInsertANewJustificationOnce)
{
    struct Case {
        const char* name;
        TDateTime from;
        TDateTime to;
        int kind;
        QList<TDateTime> marked;
        int justificatifs;  // rows of JUSTIFICATIFS afterwards
    };
    const Case cases[] = {
        {"Friday to Monday", Friday, NextMonday, 0, {Friday, NextMonday}, 0},
        {"an end before the start", NextMonday, Friday, 0, {}, 0},
        {"a new justification over a weekend", Saturday, Sunday, MotParents, {}, 0},
        {"a new justification over a week", Monday, NextMonday, MotParents,
            {Monday, Monday + 1, Wednesday, Monday + 3, Friday, NextMonday}, 1},
        {"a new justification over a holiday", Holiday, Holiday, MotParents, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM ABSENCES"));
        exec(QStringLiteral("DELETE FROM JUSTIFICATIFS"));
        // The register is made over Monday only; marking outside that range still works.
        auto absences = makeRegister(Alice, Monday, Monday);
        TJustificatifAbsence* justificatif = c.kind ? newJustificatif(c.kind) : nullptr;
        ASSERT_TRUE(absences->SetAbsences(hsPeriod, 1, 0, justificatif, taAbsent, c.from, c.to));
        // A week of markings inserts the new justification once, not once per day.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JUSTIFICATIFS")), c.justificatifs);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ABSENCES")), c.marked.size());
        const QString expected = c.kind ? QStringLiteral("1:1:E") : QStringLiteral("1:1:-");
        for (TDateTime date : c.marked)
            EXPECT_EQ(storedDay(Alice, date), expected) << FormatDate(date).toStdString();
        if (justificatif) {
            // A justification turns not-new only when its row was inserted.
            EXPECT_EQ(justificatif->IsNew(), c.justificatifs == 0);
            if (!justificatif->IsNew()) {
                EXPECT_EQ(absences->FindJustificatif(justificatif->JUSTIF_ID), justificatif);
                EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT JUSTIF_ID) FROM ABSENCES")),
                    c.marked.isEmpty() ? 0 : 1);
            }
        }
    }
}

// Without a counter row, no id can be drawn for the new justification. The marking returns false
// before touching memory or the database: Monday keeps its earlier period, and Friday gets no day
// object.
TEST_P(AbsencesTest, AFailingCounterStopsTheMarkingBeforeAnyWrite)
{
    auto absences = makeRegister(Alice, Monday, Monday);
    ASSERT_TRUE(absences->SetAbsences(hsPeriod, 2, 0, nullptr, taAbsent, Monday, Monday));
    // Removes the counter that NextId draws justification ids from.
    exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = 'JUSTIFICATIFS'"));
    TJustificatifAbsence* justificatif = newJustificatif(MotParents);
    EXPECT_FALSE(absences->SetAbsences(hsMorning, 0, 0, justificatif, taAbsent, Monday, Friday));
    // The failure is reported through the recorded dialogs, not by an exception.
    EXPECT_FALSE(m_dialogs.calls().isEmpty());  // the counter said why
    EXPECT_TRUE(justificatif->IsNew());
    EXPECT_EQ(absences->JustificatifCount(), 0);
    EXPECT_EQ(memoryDay(*absences, Monday), QStringLiteral("2:1:-"));
    EXPECT_EQ(absences->FindJour(Friday), nullptr);
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("2:1:-"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JUSTIFICATIFS")), 0);
}

// A trigger refuses Wednesday's insert. With a new justification, the whole range is one
// transaction: the exception leaves no rows and no justification, and every day in memory comes
// back empty. Without one, each day commits alone: Tuesday stays written, Wednesday stays empty in
// memory, and Friday is never reached.
TEST_P(AbsencesTest, AFailedMarkingWithANewJustificationWritesNothing)
{
    auto absences = makeRegister(Alice, Monday, Friday);
    // Wednesday's rows cannot be written: the whole marking is undone.
    exec(QStringLiteral("CREATE TABLE BLOCKED (X INTEGER)"));
    // Each backend needs its own trigger syntax.
    if (GetParam() == DatabaseBackend::SQLite) {
        // SQLite keeps the date as text here, so the row is matched by its date prefix.
        exec(
            QStringLiteral("CREATE TRIGGER NO_WEDNESDAY BEFORE INSERT ON ABSENCES "
                           "WHEN NEW.DATE_ABS LIKE '2011-10-05%' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        // PostgreSQL triggers call a function, which compares the row to a DATE value.
        exec(QStringLiteral("CREATE FUNCTION NO_WEDNESDAY() RETURNS TRIGGER AS $$ BEGIN "
                            "IF NEW.DATE_ABS = DATE '2011-10-05' THEN RAISE EXCEPTION 'refused'; END IF; "
                            "RETURN NEW; END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER NO_WEDNESDAY BEFORE INSERT ON ABSENCES "
                            "FOR EACH ROW EXECUTE FUNCTION NO_WEDNESDAY()"));
    }
    // The justification stays new after the rollback, and no register lookup by id finds it.
    TJustificatifAbsence* justificatif = newJustificatif(MotParents);
    EXPECT_THROW(
        absences->SetAbsences(hsPeriod, 1, 0, justificatif, taAbsent, Monday, Friday), EDatabaseError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ABSENCES")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JUSTIFICATIFS")), 0);
    EXPECT_TRUE(justificatif->IsNew());
    EXPECT_EQ(absences->FindJustificatif(1), nullptr);
    // Memory is rolled back too, not only the database.
    for (TDateTime date = Monday; date <= Friday; date += 1)
        EXPECT_EQ(memoryDay(*absences, date), QString()) << FormatDate(date).toStdString();

    // Without a new justification each day is its own transaction: the days
    // before the refused one stay written.
    EXPECT_THROW(absences->SetAbsences(hsPeriod, 1, 0, nullptr, taAbsent, Monday, Friday), EDatabaseError);
    // Tuesday was committed before Wednesday's failure, so it stays written.
    EXPECT_EQ(storedDay(Alice, Monday + 1), QStringLiteral("1:1:-"));
    EXPECT_EQ(memoryDay(*absences, Wednesday), QString());
    EXPECT_EQ(storedDay(Alice, Friday), QString());
}

// Clearing without the detach flag keeps the justified row with type 0. With the flag the row
// goes, and the emptied day stays in memory. A date with no day is left alone. A period outside
// school time keeps its type.
TEST_P(AbsencesTest, ClearingAPeriod)
{
    auto absences = makeRegister(Alice, Monday, Monday);
    ASSERT_TRUE(absences->SetAbsences(hsPeriod, 2, 0, newJustificatif(MotParents), taAbsent, Monday, Monday));
    ASSERT_TRUE(absences->SetAbsences(hsPeriod, 4, 0, nullptr, taRetard, Monday, Monday));

    // Without the detach flag the justification stays: the row stays, clear.
    absences->ClearPeriod(2, false, Monday);
    // Period 2 keeps its excuse with type 0; the late period 4 is untouched.
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("2:0:E 4:2:-"));
    absences->ClearPeriod(2, true, Monday);
    absences->ClearPeriod(4, true, Monday);
    EXPECT_EQ(storedDay(Alice, Monday), QString());
    ASSERT_NE(absences->FindJour(Monday), nullptr);  // the day stays, empty
    EXPECT_EQ(memoryDay(*absences, Monday), QString());

    // No day was made for Friday, and clearing does not make one.
    absences->ClearPeriod(1, true, Friday);  // no day: nothing
    EXPECT_EQ(absences->FindJour(Friday), nullptr);

    // This setting makes Wednesday's period 7 a non-school period.
    GlobalParams.MercrediApresMidiLibre = true;
    insertAbsence(Alice, Wednesday, 7, taAbsent);
    auto fresh = makeRegister(Alice, Wednesday, Wednesday);
    // The register is read after the insert, so it sees period 7.
    fresh->ClearPeriod(7, true, Wednesday);  // a non-school period keeps its type
    EXPECT_EQ(storedDay(Alice, Wednesday), QStringLiteral("7:1:-"));
}

// Changing a justification retypes every period it covers in the range: Sortie gives type 0,
// MotParents 1 and Certificat 1 with code B. A period without it, Wednesday's period 8, is
// untouched. The stored row takes the new kind, user code and remarks.
TEST_P(AbsencesTest, ChangingAJustificationRetypesItsPeriods)
{
    auto absences = makeRegister(Alice, Monday, Friday);
    // The second argument is the number the stored row is checked for below (JUSTIF_NUM = 7).
    TJustificatifAbsence* justificatif = newJustificatif(MotParents, 7);
    ASSERT_TRUE(absences->SetAbsences(hsMorning, 0, 0, nullptr, taRetard, Monday, Monday));
    // The excuse fills the morning periods but keeps Monday's late type, as the check below shows
    // (1:2:E).
    ASSERT_TRUE(absences->SetAbsences(hsMorning, 0, 0, justificatif, taAbsent, Monday, Friday));
    ASSERT_TRUE(absences->SetAbsences(hsPeriod, 8, 0, nullptr, taAbsent, Wednesday, Wednesday));
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("1:2:E 2:2:E 3:2:E 4:2:E 5:2:E"));

    struct Case {
        const char* name;
        int kind;
        const char* monday;
        const char* wednesday;
    };
    // Going back to an excuse retypes Monday's periods to absent: their earlier late type is not
    // restored.
    const Case cases[] = {
        {"to an information kind", Sortie, "1:0:S 2:0:S 3:0:S 4:0:S 5:0:S",
            "1:0:S 2:0:S 3:0:S 4:0:S 5:0:S 8:1:-"},
        {"back to an excuse", MotParents, "1:1:E 2:1:E 3:1:E 4:1:E 5:1:E",
            "1:1:E 2:1:E 3:1:E 4:1:E 5:1:E 8:1:-"},
        {"to a certificate", Certificat, "1:1:B 2:1:B 3:1:B 4:1:B 5:1:B",
            "1:1:B 2:1:B 3:1:B 4:1:B 5:1:B 8:1:-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        justificatif->Modele = modeles()->FindById(c.kind);
        // Markup and an apostrophe must reach the row unchanged: the count query binds them as
        // parameters.
        justificatif->REMARQUES = QStringLiteral("<b>note</b> d'élève");
        absences->ChangeJustificatif(justificatif, QStringLiteral("DIR"), Monday, Friday);
        EXPECT_EQ(storedDay(Alice, Monday), QString::fromUtf8(c.monday));
        EXPECT_EQ(storedDay(Alice, Wednesday), QString::fromUtf8(c.wednesday));
        EXPECT_EQ(memoryDay(*absences, Monday), QString::fromUtf8(c.monday));
        // Exactly one row must match kind, user code, number and remarks after each change.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JUSTIFICATIFS WHERE TYPE_JUSTIF_ID = ? AND "
                                       "USER_CODE = 'DIR' AND JUSTIF_NUM = 7 AND REMARQUES = ?"),
                      {c.kind, justificatif->REMARQUES}),
            1);
    }
}

// A row changed by another connection makes ChangeJustificatif throw EConcurrentChange. Neither
// the database nor memory is changed, and the justification is read again from its row, with
// model, number, remarks and user code. The next change on the re-read object goes through.
TEST_P(AbsencesTest, AJustificationChangedElsewhereIsReadAgain)
{
    auto absences = makeRegister(Alice, Monday, Monday);
    TJustificatifAbsence* justificatif = newJustificatif(MotParents, 3);
    ASSERT_TRUE(absences->SetAbsences(hsPeriod, 1, 0, justificatif, taAbsent, Monday, Monday));
    // Changes the row behind the register's back, as another workstation would.
    exec(QStringLiteral("UPDATE JUSTIFICATIFS SET REMARQUES = 'ailleurs', JUSTIF_NUM = 4"));

    justificatif->Modele = modeles()->FindById(Sortie);
    EXPECT_THROW(
        absences->ChangeJustificatif(justificatif, QStringLiteral("DIR"), Monday, Monday), EConcurrentChange);
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("1:1:E"));
    EXPECT_EQ(memoryDay(*absences, Monday), QStringLiteral("1:1:E"));
    // The object now holds the stored values, dropping the local change of kind.
    EXPECT_EQ(justificatif->REMARQUES, QStringLiteral("ailleurs"));
    EXPECT_EQ(justificatif->JUSTIF_NUM, 4);
    EXPECT_EQ(justificatif->Modele->Id, int(MotParents));
    EXPECT_EQ(justificatif->USER_CODE, QStringLiteral("SEC"));

    // Read again, the next change goes through.
    justificatif->Modele = modeles()->FindById(Sortie);
    // After the re-read, the object matches the row, so the change is accepted.
    absences->ChangeJustificatif(justificatif, QStringLiteral("DIR"), Monday, Monday);
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("1:0:S"));
}

// An arrival time is stored only with a single late period. Marking a period late again with a
// time of 0 keeps its stored time, and a time given for a half is not stored.
TEST_P(AbsencesTest, ArrivalTimesOfLatePeriods)
{
    const TDateTime eight = Monday + EncodeTime(8, 25);
    // Inserted by hand with a time, so loading of HEURE_RETARD can be checked.
    Exec(db(),
        QStringLiteral("INSERT INTO ABSENCES (ELEVE_ID, DATE_ABS, HEURE, TYPE_ABSENCE, HEURE_RETARD) "
                       "VALUES (?, ?, 1, 2, ?)"),
        {Alice, DateTimeToSql(Monday), DateTimeToSql(eight)});
    // Reads the stored arrival time of one of Alice's Monday periods.
    const auto storedTime = [this](int heure) {
        return DateTimeFromSql(Scalar(db(),
            QStringLiteral(
                "SELECT HEURE_RETARD FROM ABSENCES WHERE ELEVE_ID = ? AND DATE_ABS = ? AND HEURE = ?"),
            {Alice, DateTimeToSql(Monday), heure}));
    };
    // The register loads the stored arrival time into the period.
    auto absences = makeRegister(Alice, Monday, Monday);
    EXPECT_EQ(absences->FindJour(Monday)->GetHeure(1)->HeureRetard, eight);

    // Another period marked late with its time; the first keeps its own,
    // marked late again without one.
    const TDateTime nine = Monday + EncodeTime(9, 10);
    ASSERT_TRUE(absences->SetAbsences(hsPeriod, 2, nine, nullptr, taRetard, Monday, Monday));
    // A time of 0 means none given: period 1 keeps its 8:25 time.
    ASSERT_TRUE(absences->SetAbsences(hsPeriod, 1, 0, newJustificatif(MotParents), taRetard, Monday, Monday));
    EXPECT_EQ(storedTime(1), eight);
    EXPECT_EQ(storedTime(2), nine);
    // A time given for a half is not taken.
    ASSERT_TRUE(absences->SetAbsences(hsAfternoon, 0, nine, nullptr, taRetard, Monday, Monday));
    // A time given for a half is not stored, so the field reads back as 0.
    EXPECT_EQ(storedTime(6), 0);
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("1:2:E 2:2:- 6:2:- 7:2:- 8:2:- 9:2:-"));
}

// Loading skips rows outside the periods 1 to 9, and writing the day leaves them stored. A
// justification of a kind added after the models were read loads with no model: it shows "?", is
// not valid, has type 0, and its period counts as unjustified.
TEST_P(AbsencesTest, LoadingPassesOverForeignPeriodsAndUnknownKinds)
{
    // Periods 0 and 10 lie outside the day's periods.
    insertAbsence(Alice, Monday, 0, taAbsent);
    insertAbsence(Alice, Monday, 10, taAbsent);
    insertAbsence(Alice, Monday, 3, taRetard);
    // A kind added elsewhere after this workstation read the kinds.
    exec(QStringLiteral("INSERT INTO TYPE_JUSTIF (TYPE_JUSTIF_ID, LIBELLE, TYPE_JUSTIF, CODE_JUSTIF, VALIDE) "
                        "VALUES (9, 'Nouveau', 1, 'Z', 1)"));
    // Kind 9 is in TYPE_JUSTIF but not among the models the register was given.
    const int unknown = insertJustificatif(9);
    insertAbsence(Alice, Monday, 5, taAbsent, unknown);

    auto absences = makeRegister(Alice, Monday, Monday);
    EXPECT_EQ(memoryDay(*absences, Monday), QStringLiteral("3:2:- 5:1:?"));
    const TJustificatifAbsence* justificatif = absences->FindJustificatif(unknown);
    ASSERT_NE(justificatif, nullptr);
    EXPECT_FALSE(justificatif->IsValide());
    EXPECT_EQ(justificatif->TypeJustif(), 0);
    // The morning holds late period 3 and absent period 5 under the unknown kind; they count as
    // one unjustified half-day.
    EXPECT_EQ(absences->CountDemiJoursNonJustifies(Monday, Monday), 1);

    // Writing the day leaves the periods outside 1..9 as they are.
    absences->SetAbsences(hsDay, 0, 0, nullptr, taNone, Monday, Monday);
    // Type none with no justification clears periods 1 to 9; the rows for 0 and 10 stay.
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("0:1:- 10:1:-"));
}

// GetJour and EnsureRange load days outside the loaded range and widen it; FindJour only looks and
// needs the exact date. The static EnsureRange fills many registers with one read each time. Every
// register keeps only its own pupil's rows, and two registers of one pupil each get their own
// justification objects.
TEST_P(AbsencesTest, TheRangeGrowsOnDemand)
{
    insertAbsence(Alice, Monday, 1, taAbsent);
    const int justifId = insertJustificatif(MotParents);
    insertAbsence(Alice, Friday, 2, taAbsent, justifId);
    insertAbsence(Bob, Friday, 3, taAbsent);

    // Nothing is stored for Wednesday, so no day is made.
    auto absences = makeRegister(Alice, Wednesday, Wednesday);
    EXPECT_EQ(absences->JourCount(), 0);
    // Loads Friday and stretches the last date to it; the first date stays Wednesday.
    EXPECT_NE(absences->GetJour(Friday), nullptr);
    EXPECT_EQ(absences->FirstDate(), Wednesday);
    EXPECT_EQ(absences->LastDate(), Friday);
    EXPECT_EQ(memoryDay(*absences, Friday), QStringLiteral("2:1:E"));
    // FindJour does not load, and Monday lies outside the range.
    EXPECT_EQ(absences->FindJour(Monday), nullptr);
    // A date with a time part finds no day.
    EXPECT_EQ(absences->FindJour(Friday + 0.5), nullptr);  // exactly the date
    // Widens the range back to Monday and loads its row: two days and Friday's justification.
    absences->EnsureRange(Monday, Monday);
    EXPECT_EQ(memoryDay(*absences, Monday), QStringLiteral("1:1:-"));
    EXPECT_EQ(absences->JourCount(), 2);
    EXPECT_EQ(absences->JustificatifCount(), 1);

    // Many registers at once: each takes its own pupil's rows.
    auto alice = TAbsences::CreateUnloaded(dataModule(), Alice, modeles(), 1, 1, 0, 0);
    // The trailing arguments are passed as in the other calls; no range is loaded yet.
    auto bob = TAbsences::CreateUnloaded(dataModule(), Bob, modeles(), 1, 1, 0, 0);
    // A pupil listed twice (two open study records) has two registers.
    auto aliceAgain = TAbsences::CreateUnloaded(dataModule(), Alice, modeles(), 1, 1, 0, 0);
    // One call fills all three registers over Monday to Friday.
    TAbsences::EnsureRange({alice.get(), bob.get(), aliceAgain.get()}, Monday, Friday);
    for (const TAbsences* register_ : {alice.get(), aliceAgain.get()}) {
        EXPECT_EQ(memoryDay(*register_, Monday), QStringLiteral("1:1:-"));
        EXPECT_EQ(memoryDay(*register_, Friday), QStringLiteral("2:1:E"));
    }
    // Each register owns its justification objects, even for one stored row.
    EXPECT_NE(alice->FindJustificatif(justifId), aliceAgain->FindJustificatif(justifId));
    EXPECT_EQ(memoryDay(*bob, Friday), QStringLiteral("3:1:-"));
    EXPECT_EQ(bob->FindJour(Monday), nullptr);
}

// A document of the whole school reads the range alone: each register still
// takes only its own pupil's rows, and a pupil not listed gives none.
TEST_P(AbsencesTest, ManyRegistersTakeOnlyTheirOwnPupilsRows)
{
    // One justification shared by Alice's and Bob's rows. Bob has no register here, so none of his
    // rows or the justification through them may reach another register.
    const int justifId = insertJustificatif(MotParents);
    insertAbsence(Alice, Friday, 2, taAbsent, justifId);
    insertAbsence(Bob, Friday, 3, taAbsent, justifId);
    std::vector<std::unique_ptr<TAbsences>> owned;
    QList<TAbsences*> registers;
    // The pupil ids from 900000 up are assumed to have no rows, so every register but the first
    // must stay empty.
    owned.push_back(TAbsences::CreateUnloaded(dataModule(), Alice, modeles(), 1, 1, 0, 0));
    // Pupils without rows fill the list past the size read by date.
    for (int i = 0; i < TAbsences::ReadByDateAbove; ++i)
        owned.push_back(TAbsences::CreateUnloaded(dataModule(), 900000 + i, modeles(), 1, 1, 0, 0));
    // ReadByDateAbove + 1 registers, enough to pass that size so the read goes by date.
    for (const auto& absences : owned)
        registers.append(absences.get());
    // One call for all registers; the asserts after it check each kept only its own rows.
    TAbsences::EnsureRange(registers, Monday, Friday);
    EXPECT_EQ(memoryDay(*owned.front(), Friday), QStringLiteral("2:1:E"));
    EXPECT_EQ(owned.front()->JourCount(), 1);
    // Index 0 is Alice; all the others must get no days and no justifications.
    for (std::size_t i = 1; i < owned.size(); ++i) {
        ASSERT_EQ(owned[i]->JourCount(), 0) << owned[i]->EleveId();
        ASSERT_EQ(owned[i]->JustificatifCount(), 0) << owned[i]->EleveId();
    }
}

// Two workstations marking one pupil's day keep each other's periods.
TEST_P(AbsencesTest, TwoWorkstationsKeepEachOthersPeriods)
{
    // A second connection to the same database stands in for another workstation.
    TDataModule1 other(m_settings);
    other.Connect(target());
    auto here = makeRegister(Alice, Monday, Monday);
    // Built on the other connection; it shares the models but not the data module.
    TAbsences there(other, Alice, Monday, Monday, modeles(), 1, 1, EncodeDate(2011, 9, 1), 0);

    // Each workstation marks a different period; the stored day keeps both. Writing a day reads
    // the stored periods first, so the other's periods are seen.
    ASSERT_TRUE(here->SetAbsences(hsPeriod, 1, 0, nullptr, taAbsent, Monday, Monday));
    ASSERT_TRUE(there.SetAbsences(hsPeriod, 2, 0, nullptr, taRetard, Monday, Monday));
    // The two writes merge per period rather than overwrite the day.
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("1:1:- 2:2:-"));
    // The day written shows what is stored, the other's period included.
    EXPECT_EQ(memoryDay(there, Monday), QStringLiteral("1:1:- 2:2:-"));

    // Clearing here a period that was never seen here touches nothing of
    // the other's; the same period keeps the later write.
    ASSERT_TRUE(here->SetAbsences(hsPeriod, 3, 0, nullptr, taAbsent, Monday, Monday));
    // Period 3 is new to "there", and the stored day keeps the other two.
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("1:1:- 2:2:- 3:1:-"));
    // Both write period 3: the later write, late, wins.
    ASSERT_TRUE(there.SetAbsences(hsPeriod, 3, 0, nullptr, taRetard, Monday, Monday));
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("1:1:- 2:2:- 3:2:-"));
    // Clearing removes only period 1; here's memory then shows the other's periods read back.
    here->ClearPeriod(1, true, Monday);
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("2:2:- 3:2:-"));
    EXPECT_EQ(memoryDay(*here, Monday), QStringLiteral("2:2:- 3:2:-"));

    // Justification ids are never given twice.
    TJustificatifAbsence* mine = newJustificatif(MotParents);
    // The two new justifications draw ids from the shared counter on different connections.
    TJustificatifAbsence* theirs = newJustificatif(Certificat);
    ASSERT_TRUE(here->SetAbsences(hsPeriod, 5, 0, mine, taAbsent, Monday, Monday));
    ASSERT_TRUE(there.SetAbsences(hsPeriod, 6, 0, theirs, taAbsent, Monday, Monday));
    // The counter hands each connection a different id.
    EXPECT_NE(mine->JUSTIF_ID, theirs->JUSTIF_ID);
    EXPECT_EQ(storedDay(Alice, Monday), QStringLiteral("2:2:- 3:2:- 5:1:E 6:1:B"));
    // The other's justification is known once the day is re-read.
    EXPECT_EQ(memoryDay(there, Monday), QStringLiteral("2:2:- 3:2:- 5:1:E 6:1:B"));
}

// The school year is fixed; the clock is set to Friday. Chloe's register starts over that day
// only. Her counts cover her rows in the year. The row after the year is left out, giving 4 absent
// periods, 2 unjustified and 2 lates, 1 of them unjustified. The counts stay cached until
// FreeAbsences.
TEST_P(AbsencesTest, ThePupilsRegisterAndCountsOverTheSchoolYear)
{
    // Installed as the current clock so "today" is Friday.
    ManualClock clock(Friday);
    SetCurrentClock(&clock);
    const int excuse = insertJustificatif(MotParents);
    const int refuse = insertJustificatif(Refuse);
    const int certificat = insertJustificatif(Certificat);
    insertAbsence(Chloe, Monday, 1, taAbsent);
    insertAbsence(Chloe, Monday, 6, taAbsent, excuse);
    insertAbsence(Chloe, Wednesday, 2, taAbsent, refuse);
    insertAbsence(Chloe, Friday, 3, taAbsent, certificat);
    insertAbsence(Chloe, Friday, 4, taRetard);
    insertAbsence(Chloe, Friday, 5, taRetard, excuse);
    insertAbsence(Chloe, EncodeDate(2012, 7, 2), 1, taAbsent);  // after the school year

    // The pupil's register comes from the school, which is built for this year.
    TEcole ecole(dataModule(), Year1);
    TEleve* chloe = ecole.FindEleve(Chloe);
    TAbsences* absences = chloe->Absences();
    EXPECT_EQ(chloe->Absences(), absences);
    // The register's range starts and ends on today's date, Friday.
    EXPECT_EQ(absences->FirstDate(), Friday);  // made over today
    EXPECT_EQ(absences->LastDate(), Friday);
    // The exit date is taken from the fixture's study record.
    EXPECT_EQ(absences->DateSortie(), EncodeDate(2012, 3, 10));
    // Names and calls in the order of the expected values below.
    const std::pair<const char*, std::function<int()>> counts[] = {
        {"absent", [&] { return chloe->CountAbsences(); }},
        {"unjustified", [&] { return chloe->CountAbsencesNonJustifiees(); }},
        {"justified", [&] { return chloe->CountAbsencesJustifiees(); }},
        {"excused", [&] { return chloe->CountAbsencesJustifieesValides(); }},
        {"justified, not excused", [&] { return chloe->CountAbsencesJustifieesNonValides(); }},
        {"lates", [&] { return chloe->CountRetards(); }},
        {"unjustified lates", [&] { return chloe->CountRetardsNonJustifies(); }},
    };
    // In order: absent, unjustified, justified, excused, justified but not excused, lates,
    // unjustified lates.
    const int expected[] = {4, 2, 2, 1, 1, 2, 1};
    for (std::size_t i = 0; i < std::size(counts); ++i)
        EXPECT_EQ(counts[i].second(), expected[i]) << counts[i].first;

    exec(QStringLiteral("DELETE FROM ABSENCES"));
    // Counts come from memory, so deleting rows does not change them.
    EXPECT_EQ(chloe->CountAbsences(), 4);  // kept until freed
    // Drops the register, so the next count reads the now-empty table.
    chloe->FreeAbsences();
    EXPECT_EQ(chloe->CountAbsences(), 0);
    // Restores the default clock so later tests do not run on the manual date.
    SetCurrentClock(nullptr);
}

// A page showing a class reads its registers in one statement per table,
// sends none on a day step, and one read and one write per changed period.
TEST_P(AbsencesTest, AClassReadsItsRegistersAtOnce)
{
    // Friday's justification is inserted first, so its id is lower even though its day comes
    // later.
    const int onFriday = insertJustificatif(MotParents);
    const int onMonday = insertJustificatif(MotParents);
    insertAbsence(Alice, Monday, 1, taAbsent, onMonday);
    insertAbsence(Alice, Friday, 3, taAbsent, onFriday);
    insertAbsence(Bob, Friday, 2, taAbsent);
    TEcole ecole(dataModule(), Year1);
    const QList<TEleve*> classe = {ecole.FindEleve(Alice), ecole.FindEleve(Bob)};
    // Reads the study records now so they are not among the statements counted below.
    for (TEleve* eleve : classe)
        eleve->Etude();  // the study records of the year, read once for the school
    // Counts the statements sent on this connection from here on.
    StatementCounter counter(db());
    // One statement fills both pupils' registers over the whole year, absences and justifications
    // together.
    TEleve::LoadAbsences(classe, EncodeDate(2011, 9, 1), EncodeDate(2012, 6, 30));
    EXPECT_EQ(counter.statements(), 1);  // the absences with their justifications
    EXPECT_EQ(memoryDay(*classe[0]->Absences(), Monday), QStringLiteral("1:1:E"));
    EXPECT_EQ(memoryDay(*classe[1]->Absences(), Friday), QStringLiteral("2:1:-"));
    // A register lists its justifications in the order of their ids, not of
    // the days that carry them.
    const TAbsences& alice = *classe[0]->Absences();
    // Ordered by id: Friday's justification comes before Monday's.
    ASSERT_EQ(alice.JustificatifCount(), 2);
    EXPECT_EQ(alice.Justificatif(0)->JUSTIF_ID, onFriday);
    EXPECT_EQ(alice.Justificatif(1)->JUSTIF_ID, onMonday);

    counter.clear();
    // Steps through days already in the year's range, which must be served from memory.
    for (TDateTime date = Monday; date <= NextMonday; date += 1) {
        for (TEleve* eleve : classe)
            eleve->Absences()->GetJour(date);
    }
    // Not even days with no rows trigger a read.
    EXPECT_EQ(counter.statements(), 0);

    // Bob's Monday is marked: the expected 2 statements touching ABSENCES are one read and one
    // write.
    ASSERT_TRUE(classe[1]->Absences()->SetAbsences(hsPeriod, 2, 0, nullptr, taAbsent, Monday, Monday));
    // Counts only statements naming ABSENCES.
    EXPECT_EQ(counter.statementsWith(QStringLiteral("ABSENCES")), 2);
    counter.clear();
    ASSERT_TRUE(classe[1]->Absences()->SetAbsences(hsPeriod, 2, 0, nullptr, taAbsent, Monday, Monday));
    // The same marking again matches memory, so no statement is sent.
    EXPECT_EQ(counter.statements(), 0);  // nothing changed, nothing sent
}

// A register of many days, each with its justification, on periods beyond
// ten: every day and justification read or marked is found again.
TEST_P(AbsencesTest, ManyDaysWithTheirJustificationsAreFoundAgain)
{
    // Twelve periods a day, so periods 10 to 12 are valid.
    GlobalParams.HeuresParJour = 12;
    // Stored with ids from the counter, as the program gives them: the one
    // marked below takes the next.
    const auto storedJustificatif = [this](int numero) {
        // Takes the id from the counter, so the justification marked later draws a later id.
        const int id = dataModule().NextId(QStringLiteral("JUSTIFICATIFS"));
        Exec(db(),
            QStringLiteral("INSERT INTO JUSTIFICATIFS (JUSTIF_ID, TYPE_JUSTIF_ID, JUSTIF_NUM, USER_CODE, "
                           "VALIDE, REMARQUES) VALUES (?, ?, ?, 'SEC', 1, '')"),
            {id, int(MotParents), numero});
        return id;
    };
    // Day offsets from Monday that skip the weekend days 5, 6, 12 and 13.
    const int weekdays[] = {0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 14, 15};
    std::vector<TDateTime> days;
    std::vector<int> ids;
    for (int offset : weekdays) {
        // numero runs 1 to 12, and numero % 3 picks the period: 1 gives 11, 2 gives 12, 3 gives
        // 10.
        const int numero = int(days.size()) + 1;
        days.push_back(Monday + offset);
        ids.push_back(storedJustificatif(numero));
        // Each day gets one absent period, carrying its own justification.
        insertAbsence(Alice, days.back(), 10 + numero % 3, taAbsent, ids.back());
    }
    // The range runs from Monday to the last of the twelve days.
    auto absences = makeRegister(Alice, Monday, days.back());
    ASSERT_EQ(absences->JourCount(), int(days.size()));
    ASSERT_EQ(absences->JustificatifCount(), int(ids.size()));
    for (std::size_t i = 0; i < days.size(); ++i) {
        // Recomputes the same period as the insert loop, from numero = i + 1.
        const int heure = 10 + int(i + 1) % 3;
        const TJourAbsence* jour = absences->FindJour(days[i]);
        ASSERT_NE(jour, nullptr) << i;
        EXPECT_EQ(jour->DateAbs, days[i]);
        EXPECT_EQ(jour->HeureCount(), 12);
        EXPECT_EQ(jour->GetHeure(heure)->Heure, heure);
        const TJustificatifAbsence* justificatif = absences->FindJustificatif(ids[i]);
        ASSERT_NE(justificatif, nullptr) << i;
        EXPECT_EQ(justificatif->JUSTIF_NUM, int(i) + 1);
        EXPECT_EQ(jour->GetHeure(heure)->Justificatif, justificatif);
        EXPECT_EQ(memoryDay(*absences, days[i]), QStringLiteral("%1:1:E").arg(heure));
    }
    // A weekend day was never stored, and a time part never matches.
    EXPECT_EQ(absences->FindJour(Saturday), nullptr);
    // No day is found for a date with a time part.
    EXPECT_EQ(absences->FindJour(Monday + 0.5), nullptr);
    EXPECT_EQ(absences->FindJustificatif(ids.back() + 1000), nullptr);

    // Marked here: the new day and the new justification are found too.
    const TDateTime later = EncodeDate(2011, 10, 20);
    TJustificatifAbsence* mine = newJustificatif(Certificat);
    // The new justification gets the next counter id and becomes findable like the loaded ones.
    ASSERT_TRUE(absences->SetAbsences(hsPeriod, 12, 0, mine, taAbsent, later, later));
    ASSERT_NE(absences->FindJour(later), nullptr);
    EXPECT_EQ(absences->FindJour(later)->GetHeure(12)->Justificatif, mine);
    EXPECT_EQ(absences->FindJustificatif(mine->JUSTIF_ID), mine);
    EXPECT_EQ(storedDay(Alice, later), QStringLiteral("12:1:B"));
}

ORVO_INSTANTIATE_BACKENDS(AbsencesTest);

}  // namespace

}  // namespace AbsencesTestFile
