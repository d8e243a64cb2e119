/*
 * Checks the selections of TAbsencesGlobale. Each selection fills two parallel lists: pupil ids
 * and their totals of half-days, for every pupil whose total falls in a half-open range. The kinds
 * are unjustified absences over the year or between two dates, general justifications, excuses and
 * exclusions. SetUp writes rows straight into the database with known totals. Each test builds a
 * TAbsencesGlobale with morning and afternoon thresholds and school-year bounds, then compares the
 * lists joined with spaces. Every test runs once per database backend, and the last one checks
 * that TEcole makes one TAbsencesGlobale bounded by its year.
 */
#include "model/AbsencesGlobale.h"
#include "AbsenceFixture.h"
#include "model/Ecole.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace AbsencesGlobaleTestFile {

namespace {

using namespace SchoolFixture;

// The first day of every fixture row except David's; the other tests name this same date Monday.
const TDateTime Start = EncodeDate(2011, 10, 3);

// The pupils of the fixture with known totals of half-days:
//   Alice: 10 unjustified (five days, a period of each half);
//   Bob: 20 unjustified (ten days, two periods of each half), and lates;
//   Chloe: 3 half-days of exclusion, one more whose exclusion is stored
//          invalid, and an absence that an exclusion does not clear;
//   Emma: 2 half-days of valid excuses, 1 of a general justification and
//         one excuse stored invalid (unjustified);
//   David: an unjustified absence before the school year.
class AbsencesGlobaleTest : public AbsenceDatabaseTest {
protected:
    void SetUp() override
    {
        AbsenceDatabaseTest::SetUp();
        // A skipped backend or a failed base SetUp leaves no database to write into, so nothing is
        // inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int d = 0; d < 5; ++d) {
            // Periods 1 to 5 make the morning and 6 to 9 the afternoon, so periods 1 and 6 give
            // Alice one period in each half: 5 days × 2 halves = 10.
            insertAbsence(Alice, Start + d, 1, taAbsent);
            insertAbsence(Alice, Start + d, 6, taAbsent);
        }
        for (int d = 0; d < 10; ++d) {
            // Periods 2 and 3 fall in the morning and 7 and 8 in the afternoon: 10 days × 2 halves
            // = 20 unjustified half-days, and two periods per half.
            for (int p : {2, 3, 7, 8})
                insertAbsence(Bob, Start + d, p, taAbsent);
            // The late period does not add to Bob's total: the expected unjustified count stays
            // 20.
            insertAbsence(Bob, Start + d, 9, taRetard);
        }
        // One exclusion row is shared by all of Chloe's excluded periods.
        const int exclusion = insertJustificatif(Exclusion);
        // Periods 1 and 2 of the first day fall in one morning, so with period 6 and the next
        // day's period 3 they make the 3 half-days of exclusion the cases expect.
        insertAbsence(Chloe, Start, 1, taNone, exclusion);
        insertAbsence(Chloe, Start, 2, taNone, exclusion);
        insertAbsence(Chloe, Start, 6, taNone, exclusion);
        insertAbsence(Chloe, Start + 1, 3, taNone, exclusion);
        // The class comment says this exclusion is stored invalid; its half-day is left out of the
        // exclusion count of 3.
        insertAbsence(Chloe, Start + 2, 3, taNone, insertJustificatif(Exclusion, 0, 0));
        // An absent period carrying the exclusion: the cases expect it neither among the
        // exclusions nor among the unjustified pupils.
        insertAbsence(Chloe, Start + 3, 3, taAbsent, exclusion);
        // Periods 1 and 7 carry the same excuse, making the 2 half-days that the excuse selection
        // expects.
        const int excuse = insertJustificatif(MotParents);
        insertAbsence(Emma, Start, 1, taAbsent, excuse);
        insertAbsence(Emma, Start, 7, taAbsent, excuse);
        // This certificate is the single half-day that the general-justification selection expects
        // for Emma.
        insertAbsence(Emma, Start + 1, 2, taAbsent, insertJustificatif(Certificat));
        // Stored invalid, this excuse counts as unjustified: it gives Emma the 1 in the year's
        // unjustified list.
        insertAbsence(Emma, Start + 2, 2, taAbsent, insertJustificatif(MotParents, 0, 0));
        // This date falls before the year bounds passed to TAbsencesGlobale, so David is in no
        // selection.
        insertAbsence(David, EncodeDate(2011, 8, 31), 1, taAbsent);
    }
};

TEST_P(AbsencesGlobaleTest, EachSelectionAroundItsBounds)
{
    // Thresholds of 1 and 1 keep any half with at least one period; the two dates are the year
    // bounds.
    TAbsencesGlobale globale(dataModule(), 1, 1, EncodeDate(2011, 9, 1), EncodeDate(2012, 6, 30));
    using Select = std::function<void(int, int, QStringList&, QStringList&)>;
    // The window covers two days; the expected counts of 4 show the end date is included: Alice 2
    // days × 2 halves, and Bob the same.
    const TDateTime first = Start;
    const TDateTime last = Start + 1;
    const Select annee
        = [&](int l, int h, QStringList& i, QStringList& c) { globale.SelectNonJustifiesAnnee(l, h, i, c); };
    const Select entre = [&](int l, int h, QStringList& i, QStringList& c) {
        globale.SelectNonJustifiesEntre(l, h, first, last, i, c);
    };
    const Select generales = [&](int l, int h, QStringList& i, QStringList& c) {
        globale.SelectJustifGenerales(l, h, Start, Start + 30, i, c);
    };
    const Select excuses = [&](int l, int h, QStringList& i, QStringList& c) {
        globale.SelectExcuses(l, h, Start, Start + 30, i, c);
    };
    const Select exclusions = [&](int l, int h, QStringList& i, QStringList& c) {
        globale.SelectExclusions(l, h, Start, Start + 30, i, c);
    };
    struct Case {
        const char* name;
        const Select* select;
        int low;
        int high;
        const char* ids;
        const char* counts;
    };
    // The low bound is included and the high one excluded: Alice's 10 is in [10, 20) but not [11,
    // 21), and Bob's 20 is in [11, 21) but not [10, 20).
    const Case cases[] = {
        {"unjustified [10, 20)", &annee, 10, 20, "1", "10"},
        {"unjustified [1, 100)", &annee, 1, 100, "1 2 5", "10 20 1"},
        {"unjustified [11, 21)", &annee, 11, 21, "2", "20"},
        {"unjustified [0, 1): never a pupil without periods", &annee, 0, 1, "", ""},
        {"unjustified between two dates", &entre, 0, 100, "1 2", "4 4"},
        {"general justifications [1, 2)", &generales, 1, 2, "5", "1"},
        {"general justifications [2, 3)", &generales, 2, 3, "", ""},
        {"excuses [2, 3)", &excuses, 2, 3, "5", "2"},
        {"excuses [3, 4)", &excuses, 3, 4, "", ""},
        {"exclusions [3, 4)", &exclusions, 3, 4, "3", "3"},
        {"exclusions [1, 3)", &exclusions, 1, 3, "", ""},
        {"exclusions [4, 10)", &exclusions, 4, 10, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded with a value that no case expects, so each selection must clear both lists before
        // filling them.
        QStringList ids{QStringLiteral("stale")};
        QStringList counts{QStringLiteral("stale")};
        (*c.select)(c.low, c.high, ids, counts);
        EXPECT_EQ(ids.join(u' '), QString::fromUtf8(c.ids));
        EXPECT_EQ(counts.join(u' '), QString::fromUtf8(c.counts));
    }
}

TEST_P(AbsencesGlobaleTest, AHalfCountsFromItsThreshold)
{
    struct Case {
        int seuilMatin;
        int seuilApresMidi;
        const char* ids;
        const char* counts;
    };
    // Alice has one period in each half, Bob two, Emma one in the morning.
    const Case cases[] = {
        {2, 2, "2", "20"},
        {2, 1, "1 2", "5 20"},
        {1, 3, "1 2 5", "5 10 1"},
    };
    // Thresholds are constructor arguments, so each case builds its own object. For 2 and 1,
    // Alice's single afternoon period still counts (5) while her mornings do not, and Bob keeps
    // 20. For 1 and 3, only mornings count: Alice 5, Bob 10, Emma 1.
    for (const Case& c : cases) {
        TAbsencesGlobale globale(
            dataModule(), c.seuilMatin, c.seuilApresMidi, EncodeDate(2011, 9, 1), EncodeDate(2012, 6, 30));
        QStringList ids;
        QStringList counts;
        // Even from 0, a pupil none of whose halves is kept is not listed.
        globale.SelectNonJustifiesAnnee(0, 100, ids, counts);
        EXPECT_EQ(ids.join(u' '), QString::fromUtf8(c.ids)) << c.seuilMatin << c.seuilApresMidi;
        EXPECT_EQ(counts.join(u' '), QString::fromUtf8(c.counts)) << c.seuilMatin << c.seuilApresMidi;
    }
}

TEST_P(AbsencesGlobaleTest, TheSchoolMakesItOnceForItsYear)
{
    TEcole ecole(dataModule(), Year1);
    // A second call returns the same pointer: the school makes the object once and keeps it.
    TAbsencesGlobale* globale = ecole.AbsencesGlobale();
    EXPECT_EQ(ecole.AbsencesGlobale(), globale);
    // The bounds come from the school's year, not from the arguments given here.
    EXPECT_EQ(globale->DebutAnnee(), EncodeDate(2011, 9, 1));
    EXPECT_EQ(globale->FinAnnee(), EncodeDate(2012, 6, 30));
    QStringList ids;
    QStringList counts;
    // Only Bob's total of 20 falls in [20, 21).
    globale->SelectNonJustifiesAnnee(20, 21, ids, counts);
    EXPECT_EQ(ids, QStringList{QStringLiteral("2")});
}

// Runs every test of the fixture once per supported database backend.
ORVO_INSTANTIATE_BACKENDS(AbsencesGlobaleTest);

}  // namespace

}  // namespace AbsencesGlobaleTestFile
