/*
 * Tests the process-wide clock hook: SetCurrentClock installs a ManualClock that CurrentClock()
 * answers from, and nullptr gives the system clock back. TearDown uninstalls the clock after every
 * test, so a fixed time never leaks into another test.
 */
#include "core/Clock.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace ClockTestFile {

namespace {
class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { SetCurrentClock(nullptr); }
};

TEST_F(ClockTest, AnInstalledClockAnswersForEveryone)
{
    // The clock is set to a date plus half past ten, so Today must drop the time part.
    ManualClock clock(EncodeDate(2011, 11, 1) + EncodeTime(10, 30));
    SetCurrentClock(&clock);
    EXPECT_EQ(CurrentClock().Now(), EncodeDate(2011, 11, 1) + EncodeTime(10, 30));
    EXPECT_EQ(CurrentClock().Today(), EncodeDate(2011, 11, 1));
    // SetNow on the installed clock changes what CurrentClock answers, so the hook holds the clock
    // itself and not a copy of its time.
    clock.SetNow(EncodeDate(2012, 5, 28) + EncodeTime(23, 59));
    EXPECT_EQ(CurrentClock().Today(), EncodeDate(2012, 5, 28));
}

TEST_F(ClockTest, TodayBeforeDayZeroDropsTheTime)
{
    // -1.25 is a day and a quarter before day zero; Today keeps the whole-day part, -1, instead of
    // rounding down to -2.
    const ManualClock clock(-1.25);
    EXPECT_EQ(clock.Today(), -1);
}

TEST_F(ClockTest, WithoutAnInstalledClockTheSystemClockAnswers)
{
    ManualClock fixed(EncodeDate(2011, 11, 1));
    SetCurrentClock(&fixed);
    // Installing nullptr after a fixed clock must bring the system clock back.
    SetCurrentClock(nullptr);
    // Reading the system time before and after brackets the call, so the check holds whatever time
    // passes between them.
    const TDateTime before = DateTimeFromQDateTime(QDateTime::currentDateTime());
    const TDateTime now = CurrentClock().Now();
    const TDateTime after = DateTimeFromQDateTime(QDateTime::currentDateTime());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}
}  // namespace

}  // namespace ClockTestFile
