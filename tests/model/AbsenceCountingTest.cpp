/*
 * Tests the absence register's counting and its month card for one pupil. Two plain tests cover
 * the period texts and the excused half-day limit from GlobalParams. The database tests write
 * periods through store, which makes one justification per kind and number, then build a register
 * and check its half-day and late counts, its description of a day, its list of unjustified days
 * and the month card. The card is filled two ways: straight into a grid of texts, or into code
 * arrays from a calendar built once and reused for several pupils.
 */
#include "model/AbsenceCounting.h"
#include "AbsenceFixture.h"
#include "core/GlobalParams.h"

#include <gtest/gtest.h>

#include <vector>

namespace AbsenceCountingTestFile {

namespace {

using namespace SchoolFixture;

// Monday 3 October 2011; Monday + 7 is the next Monday.
const TDateTime Monday = EncodeDate(2011, 10, 3);

TEST(AbsencePeriodTexts, PeriodSetsAsText)
{
    // With nine periods a day, PeriodesToText lists the numbers and PeriodesToHeures names the
    // periods, "1re" for the first and "e" after, keeping only those in the selected part of the
    // day: {1, 6, 7} gives "1re heure" for the morning and "6e heure, 7e heure" for the afternoon.
    GlobalParams.HeuresParJour = 9;
    struct Case {
        std::vector<int> periods;
        int selector;
        const char* text;
        const char* heures;
    };
    const Case cases[] = {
        {{1, 2, 5}, hsDay, "1, 2, 5", "1re heure, 2e heure, 5e heure"},
        {{}, hsDay, "", ""},
        {{1, 3}, hsMorning, "1, 3", "1re heure, 3e heure"},
        {{1, 6, 7}, hsDay, "1, 6, 7", "1re heure, 6e heure, 7e heure"},
        {{1, 6, 7}, hsAfternoon, "1, 6, 7", "6e heure, 7e heure"},
        {{1, 6, 7}, hsMorning, "1, 6, 7", "1re heure"},
        // Beyond the day's periods, and beyond a set's.
        {{9, 10, 16}, hsDay, "9", "9e heure"},
    };
    for (const Case& c : cases) {
        TPeriodSet set;
        for (int p : c.periods)
            set.Include(p);
        EXPECT_EQ(PeriodesToText(set), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(PeriodesToHeures(set, c.selector), QString::fromUtf8(c.heures)) << c.heures;
    }
    // With twelve periods a day, 11 and 12 fall in the afternoon.
    GlobalParams.HeuresParJour = 12;
    TPeriodSet late;
    late.Include(11);
    late.Include(12);
    EXPECT_EQ(PeriodesToHeures(late, hsAfternoon), QStringLiteral("11e heure, 12e heure"));
}

TEST(AbsencePeriodTexts, MaxExcusedHalfDays)
{
    // Zero means no limit set, and the count then falls back to 12.
    GlobalParams.MaxDemiJoursExcuses = 0;
    EXPECT_EQ(GetMaxDemiJoursExcuses(), 12);
    GlobalParams.MaxDemiJoursExcuses = 8;
    EXPECT_EQ(GetMaxDemiJoursExcuses(), 8);
}

class AbsenceCountingTest : public AbsenceDatabaseTest {
protected:
    struct Period {
        int heure;
        int type;
        int kind;  // 0: no justification
        int numero = 0;
    };
    // Stores the periods on that day, one justification per kind.
    void store(TDateTime date, const std::vector<Period>& periods)
    {
        // Key is kind * 1000 + number, so two periods of the same kind and number share one
        // justification row. The map lives only for one call, so each call inserts its own rows;
        // kind 0 stores no justification.
        QHash<int, int> justifs;
        for (const Period& period : periods) {
            int justifId = 0;
            if (period.kind) {
                const int key = period.kind * 1000 + period.numero;
                if (!justifs.contains(key))
                    justifs.insert(key, insertJustificatif(period.kind, period.numero));
                justifId = justifs.value(key);
            }
            insertAbsence(Alice, date, period.heure, period.type, justifId);
        }
    }
};

TEST_P(AbsenceCountingTest, EachCountPerDayPattern)
{
    struct Case {
        const char* name;
        std::vector<Period> periods;
        // absent, unjustified, justified, excuses, general, lates, unjustified lates
        std::array<int, 7> counts;
    };
    // Periods 2 and 7 are two half-days, periods 2 and 3 only one. Lates count period by period:
    // four lates, three unjustified, since a refused justification leaves the late unjustified.
    const Case cases[] = {
        {"morning and afternoon unjustified", {{2, 1, 0}, {7, 1, 0}}, {2, 2, 0, 0, 0, 0, 0}},
        {"two morning periods", {{2, 1, 0}, {3, 1, 0}}, {1, 1, 0, 0, 0, 0, 0}},
        {"one half-day under several criteria", {{2, 1, MotParents}, {3, 1, 0}}, {1, 1, 1, 1, 0, 0, 0}},
        {"a general justification", {{6, 1, Certificat}, {9, 1, Certificat}}, {1, 0, 1, 0, 1, 0, 0}},
        {"an invalid justification", {{1, 1, Refuse}}, {1, 1, 0, 0, 0, 0, 0}},
        {"lates are periods", {{1, 2, 0}, {2, 2, Refuse}, {3, 2, MotParents}, {7, 2, 0}},
            {0, 0, 0, 0, 0, 4, 3}},
        {"clear periods with an information kind", {{1, 0, Sortie}, {6, 0, Exclusion}},
            {0, 0, 0, 0, 0, 0, 0}},
        {"an absence with an information kind", {{1, 1, Sortie}}, {1, 0, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM ABSENCES"));
        store(Monday, c.periods);
        // A day outside the counted dates is not counted.
        store(Monday + 7, c.periods);
        auto absences = makeRegister(Alice, Monday, Monday);
        const std::array<int, 7> counts = {absences->CountDemiJoursAbsents(Monday - 3, Monday + 3),
            absences->CountDemiJoursNonJustifies(Monday - 3, Monday + 3),
            absences->CountDemiJoursJustifies(Monday - 3, Monday + 3),
            absences->CountDemiJoursExcuses(Monday - 3, Monday + 3),
            absences->CountDemiJoursJustifGenerales(Monday - 3, Monday + 3),
            absences->CountRetards(Monday - 3, Monday + 3),
            absences->CountRetardsNonJustifies(Monday - 3, Monday + 3)};
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(absences->CountDemiJoursAbsents(Monday, Monday + 7), 2 * c.counts[0]);
    }
}

TEST_P(AbsenceCountingTest, DescribingADay)
{
    struct Case {
        const char* name;
        std::vector<Period> periods;
        int selection;
        const char* set;
        bool matin;
        bool apresMidi;
    };
    // Periods 1 to 5 make a whole morning and 6 to 9 a whole afternoon, so the set holds only the
    // periods left over, such as 8 after a full morning. Selection 1 keeps only general
    // justifications and selection 2 only excuses, leaving out the refused one.
    const Case cases[] = {
        {"a morning and period 8", {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {5, 1, 0}, {8, 1, 0}}, 0, "8",
            true, false},
        {"a whole afternoon", {{3, 1, 0}, {6, 1, 0}, {7, 1, 0}, {8, 1, 0}, {9, 1, 0}}, 0, "3", false, true},
        {"general justifications only", {{2, 1, Certificat}, {3, 1, 0}, {4, 1, MotParents}}, 1, "2", false,
            false},
        {"excuses only", {{2, 1, Certificat}, {3, 1, Refuse}, {4, 1, MotParents}}, 2, "4", false, false},
        {"lates are not absences", {{2, 2, 0}, {3, 1, 0}}, 0, "3", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM ABSENCES"));
        store(Monday, c.periods);
        auto absences = makeRegister(Alice, Monday, Monday);
        TPeriodSet set;
        bool matin = false;
        bool apresMidi = false;
        // Starts true so the test shows DescribeDay clearing it when the day is not whole.
        bool journee = true;
        absences->DescribeDay(c.selection, Monday, set, matin, apresMidi, journee);
        EXPECT_EQ(PeriodesToText(set), QString::fromUtf8(c.set));
        EXPECT_EQ(matin, c.matin);
        EXPECT_EQ(apresMidi, c.apresMidi);
        EXPECT_EQ(journee, c.matin && c.apresMidi);
    }

    exec(QStringLiteral("DELETE FROM ABSENCES"));
    store(Monday,
        {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}, {8, 1, 0}, {9, 1, 0}});
    auto absences = makeRegister(Alice, Monday, Monday);
    TPeriodSet set;
    bool matin = false;
    bool apresMidi = false;
    bool journee = false;
    // All nine periods fill both halves: nothing is left in the set and the whole day is reported.
    absences->DescribeDay(0, Monday, set, matin, apresMidi, journee);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_TRUE(journee);
}

TEST_P(AbsenceCountingTest, UnjustifiedDays)
{
    const TDateTime tuesday = Monday + 1;
    const TDateTime wednesday = Monday + 2;
    const TDateTime thursday = Monday + 3;
    store(thursday, {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {5, 1, 0}, {7, 1, 0}});
    store(Monday, {{2, 1, 0}, {6, 1, MotParents}, {8, 2, 0}});
    store(tuesday, {{1, 1, MotParents}, {2, 0, Sortie}});  // nothing unjustified
    store(wednesday, {{6, 1, 0}, {7, 1, Refuse}, {8, 1, 0}, {9, 1, 0}});
    store(Monday + 7, {{1, 1, 0}});  // after the dates asked

    // Loaded in another order than the dates.
    auto absences = makeRegister(Alice, thursday, thursday);
    std::vector<std::unique_ptr<TJourCarteAbsence>> list;
    absences->CollectJoursNonJustifies(list, Monday, Monday + 4);
    ASSERT_EQ(list.size(), 3u);
    struct Expected {
        TDateTime date;
        std::array<int, 11> flags;
    };
    // Entries 1 to 9 mark the unjustified periods of that day, a refused justification included:
    // Wednesday 6 to 9, Thursday 1 to 5 and 7.
    const Expected expected[] = {
        {Monday, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {wednesday, {2, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0}},
        {thursday, {1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0}},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->DateAbs, expected[i].date) << i;
        EXPECT_EQ(list[i]->Flags, expected[i].flags) << i;
    }
    EXPECT_EQ(absences->JoursNonJustifiesText(Monday, Monday + 4),
        QStringLiteral("03/10/2011, 05/10/2011, 06/10/2011"));
    // A day with nothing unjustified gives an empty text.
    EXPECT_EQ(absences->JoursNonJustifiesText(tuesday, tuesday), QString());
}

TEST_P(AbsenceCountingTest, TheMonthCard)
{
    // October 2011: the 1st is a Saturday; the pupil is enrolled on the 4th;
    // today is Wednesday the 12th.
    const auto day = [](int d) { return EncodeDate(2011, 10, d); };
    store(day(5), {{6, 1, 0}});                                      // Wednesday afternoon: blank
    store(day(6), {{2, 1, 0}, {7, 1, MotParents, 12}});              // O, then E numbered 12
    store(day(7), {{1, 1, 0}, {2, 1, Certificat, 4}});               // the kind's entry comes after "O"
    store(day(10), {{3, 1, MotParents, 9}, {4, 1, Certificat, 3}});  // E after B; the first number met
    store(day(11), {{2, 1, MotParents, 0}, {8, 1, Refuse, 5}});      // no number; a refused excuse is "O"
    store(day(13), {{1, 1, 0}});                                     // after today
    insertAbsence(Alice, day(8), 1, taAbsent);                       // a Saturday
    auto absences = makeRegister(Alice, day(1), day(1), day(4));

    TCarteAbsence card;
    // The stale cell must be overwritten, so the card is fully rewritten rather than added to.
    card(0, 0) = QStringLiteral("stale");
    absences->FillCarteAbsence(card, day(12), day(31), day(1));
    // One row as text: columns 1 to 31 are the days of the month, column 0 stays empty, and an
    // empty cell prints as ".".
    const auto row = [&card](int r) {
        QStringList cells;
        for (int c = 0; c < 32; ++c)
            cells.append(card(r, c).isEmpty() ? QStringLiteral(".") : card(r, c));
        return cells.join(u' ');
    };
    //                       0 1 2 3 4 5 6 7 8 9 10 11 12 13 ... 31
    EXPECT_EQ(row(0), QStringLiteral(". - - - | | O M . . E E | . . . . . . . . . . . . . . . . . . ."));
    EXPECT_EQ(row(1), QStringLiteral(". - - - | . E | . . | O . . . . . . . . . . . . . . . . . . . ."));
    EXPECT_EQ(row(2), QStringLiteral(". . . . . . . 4 . . 9 . . . . . . . . . . . . . . . . . . . . ."));
    EXPECT_EQ(row(3), QStringLiteral(". . . . . . 12 . . . . . . . . . . . . . . . . . . . . . . . . ."));

    // A pupil who left on the 7th: "-" from that day on, weekends included.
    auto left = makeRegister(Alice, day(1), day(1), day(1), day(7));
    // Here the cells stop at the 10th, the earlier of the two dates, as they stopped at the 12th
    // above.
    left->FillCarteAbsence(card, day(31), day(10), day(1));
    EXPECT_EQ(row(0), QStringLiteral(". . . | | | O - - - - . . . . . . . . . . . . . . . . . . . . ."));
    // A holiday column is empty.
    auto september = makeRegister(Alice, EncodeDate(2011, 9, 26), EncodeDate(2011, 9, 26));
    // The 27th, a holiday, is empty in both rows while the 26th next to it holds "|".
    september->FillCarteAbsence(card, day(31), EncodeDate(2011, 9, 28), EncodeDate(2011, 9, 26));
    EXPECT_EQ(card(0, 26), QStringLiteral("|"));
    EXPECT_EQ(card(0, 27), QString());
    EXPECT_EQ(card(1, 27), QString());
}

TEST_P(AbsenceCountingTest, OneCalendarServesTheCardsOfManyPupils)
{
    const auto day = [](int d) { return EncodeDate(2011, 10, d); };
    store(day(6), {{2, 1, 0}, {7, 1, MotParents, 12}});
    store(day(7), {{1, 1, 0}, {2, 1, Certificat, 4}});
    auto enrolled = makeRegister(Alice, day(1), day(1), day(4));
    auto left = makeRegister(Alice, day(1), day(1), day(1), day(7));
    // One calendar of the 12th and 31st, shared by every card filled from it.
    const TCarteCalendrier october(modeles(), day(12), day(31), day(1));
    const auto row = [](const std::array<TCodeCarte, 32>& codes) {
        QStringList cells;
        for (TCodeCarte code : codes)
            cells.append(code == TCodeCarte::Vide ? QStringLiteral(".") : CodeCarteText(code));
        return cells.join(u' ');
    };
    TCarteAbsenceCodes codes;
    enrolled->FillCarteCodes(codes, october);
    EXPECT_EQ(
        row(codes.Matin), QStringLiteral(". - - - | | O M . . | | | . . . . . . . . . . . . . . . . . . ."));
    EXPECT_EQ(row(codes.ApresMidi),
        QStringLiteral(". - - - | . E | . . | | . . . . . . . . . . . . . . . . . . . ."));
    // The number of a justification is kept per half-day: 4 for the morning of the 7th, 12 for the
    // afternoon of the 6th.
    EXPECT_EQ(codes.NumeroMatin[7], 4);
    EXPECT_EQ(codes.NumeroApresMidi[6], 12);
    // The same calendar, another pupil's dates: nothing of the first card
    // is left.
    left->FillCarteCodes(codes, october);
    EXPECT_EQ(
        row(codes.Matin), QStringLiteral(". . . | | | O - - - - - - . . . . . . . . . . . . . . . . . . ."));
    EXPECT_EQ(codes.NumeroApresMidi[6], 12);
    EXPECT_EQ(codes.NumeroMatin[7], 0);
    // A calendar of no kinds list: the register counts with its own.
    const TCarteCalendrier noKinds(nullptr, day(12), day(31), day(1));
    enrolled->FillCarteCodes(codes, noKinds);
    EXPECT_EQ(codes.Matin[7], TCodeCarte::Justifie);
    EXPECT_EQ(codes.ApresMidi[6], TCodeCarte::Excuse);
}

// Runs each database test once per backend.
ORVO_INSTANTIATE_BACKENDS(AbsenceCountingTest);

}  // namespace

}  // namespace AbsenceCountingTestFile
