/*
 * Checks how a day count, whole days since 30 December 1899 plus the time of day as a fraction,
 * splits into its day, its day of month and its time cut to the minute, and how it maps to a
 * calendar date. Each table row goes through DateOnly, DayOfDate and TimeWithoutSeconds inside
 * InEachLocale, with one fixed expectation per row.
 */
#include "core/DateParts.h"

#include "MonthFirstLocale.h"

#include <gtest/gtest.h>

#include <ostream>

namespace DatePartsTestFile {

namespace {
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0)
{
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, msec);
}

struct PartsCase {
    const char* name;
    TDateTime value;
    TDateTime dateOnly;
    int dayOfDate;
    TDateTime timeWithoutSeconds;
};

void PrintTo(const PartsCase& c, std::ostream* os)
{
    *os << c.name;
}

class DatePartsCases : public ::testing::TestWithParam<PartsCase> { };

TEST_P(DatePartsCases, SplitDayAndTime)
{
    const PartsCase& c = GetParam();
    InEachLocale([&] {
        EXPECT_EQ(DateOnly(c.value), c.dateOnly);
        EXPECT_EQ(DayOfDate(c.value), c.dayOfDate);
        EXPECT_EQ(TimeWithoutSeconds(c.value), c.timeWithoutSeconds);
    });
}

// Negative counts keep the time as a positive fraction after the whole day. For example, -1.25 has
// day -1 (29 December 1899, day of month 29) and time 0.25, that is 06:00. NaN and infinity give 0
// for all three parts.
const PartsCase partsCases[] = {
    {"Zero", 0, 0, 30, 0},
    {"DayWithoutTime", 40787, 40787, 1, 0},
    {"DayAndTime", At(2011, 9, 1, 15, 30, 45, 500), 40787, 1, EncodeTime(15, 30)},
    {"LastOfMonth", At(2011, 12, 31, 8, 5), EncodeDate(2011, 12, 31), 31, EncodeTime(8, 5)},
    {"JustBeforeMidnight", At(2012, 2, 29, 23, 59, 59, 999), EncodeDate(2012, 2, 29), 29, EncodeTime(23, 59)},
    {"TimeOnly", 0.75, 0, 30, 0.75},
    {"NegativeDay", -1.25, -1, 29, 0.25},
    {"NegativeWithSeconds", -(2 + EncodeTime(10, 20, 30)), -2, 28, EncodeTime(10, 20)},
    {"NotANumber", qQNaN(), 0, 0, 0},
    {"Infinite", qInf(), 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, DatePartsCases, ::testing::ValuesIn(partsCases),
    [](const auto& info) { return std::string(info.param.name); });

// -0.5 has no whole day below zero, so it still falls on 30 December 1899. 1e300 is finite but too
// large to be any date.
TEST(DateParts, CalendarDateCountsZeroAsADay)
{
    EXPECT_EQ(CalendarDate(0), QDate(1899, 12, 30));
    EXPECT_EQ(CalendarDate(-0.5), QDate(1899, 12, 30));
    EXPECT_EQ(CalendarDate(At(2011, 9, 1, 12)), QDate(2011, 9, 1));
    EXPECT_FALSE(CalendarDate(qQNaN()).isValid());
    EXPECT_FALSE(CalendarDate(1e300).isValid());
}
}  // namespace

}  // namespace DatePartsTestFile
