/*
 * Checks that a date falls in a school year running from 1 September to 30 June, with July and
 * August already counted in the year that starts that September. Each case also checks the year's
 * first and last days as short dates, repeating the checks inside InEachLocale so that the
 * expected text is the same whatever locale is in force. Later tests cover the session a date
 * falls in for a given year, and the "Y - Y+1" label.
 */
#include "core/SchoolYear.h"
#include "core/DateText.h"

#include "MonthFirstLocale.h"

#include <gtest/gtest.h>

#include <ostream>

namespace SchoolYearTestFile {

namespace {
// Adds the time of day to the whole-day date, so At(2011, 9, 1) is midnight and At(2012, 6, 30,
// 23, 59) is the last minute of that day.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0)
{
    return EncodeDate(year, month, day) + EncodeTime(hour, minute);
}

struct YearCase {
    const char* name;
    TDateTime date;
    int schoolYear;
    // An empty string stands for a start or end of 0, which FormatDateOrEmpty turns into no text.
    QString start;  // SchoolYearStartOf, short date; empty for 0
    QString end;    // SchoolYearEndOf, short date; empty for 0
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const YearCase& c, std::ostream* os)
{
    *os << c.name;
}

class SchoolYearCases : public ::testing::TestWithParam<YearCase> { };

TEST_P(SchoolYearCases, PlaceTheDateInItsSchoolYear)
{
    const YearCase& c = GetParam();
    InEachLocale([&] {
        EXPECT_EQ(SchoolYearOf(c.date), c.schoolYear);
        EXPECT_EQ(FormatDateOrEmpty(SchoolYearStartOf(c.date)), c.start);
        EXPECT_EQ(FormatDateOrEmpty(SchoolYearEndOf(c.date)), c.end);
    });
}

// LastDayLate shows that 23:59 on 30 June still belongs to the year that ends that day. DayZero
// and BeforeDayZero (-1.25) both fall in school year 1899. NotANumber gives year 0 and empty start
// and end.
const YearCase yearCases[] = {
    {"January", At(2012, 1, 15), 2011, QStringLiteral("01/09/2011"), QStringLiteral("30/06/2012")},
    {"September", At(2011, 9, 15), 2011, QStringLiteral("01/09/2011"), QStringLiteral("30/06/2012")},
    {"FirstDay", At(2011, 9, 1), 2011, QStringLiteral("01/09/2011"), QStringLiteral("30/06/2012")},
    {"December", At(2011, 12, 31, 23, 59), 2011, QStringLiteral("01/09/2011"), QStringLiteral("30/06/2012")},
    {"LastDayLate", At(2012, 6, 30, 23, 59), 2011, QStringLiteral("01/09/2011"),
        QStringLiteral("30/06/2012")},
    {"JulyStartsTheNextYear", At(2012, 7, 1), 2012, QStringLiteral("01/09/2012"),
        QStringLiteral("30/06/2013")},
    {"EndOfAugust", At(2012, 8, 31), 2012, QStringLiteral("01/09/2012"), QStringLiteral("30/06/2013")},
    {"EndsInALeapYear", At(2015, 10, 1), 2015, QStringLiteral("01/09/2015"), QStringLiteral("30/06/2016")},
    {"DayZero", 0, 1899, QStringLiteral("01/09/1899"), QStringLiteral("30/06/1900")},
    {"BeforeDayZero", -1.25, 1899, QStringLiteral("01/09/1899"), QStringLiteral("30/06/1900")},
    {"NotANumber", qQNaN(), 0, QString(), QString()},
};

// Uses each case's name in the reported test name, as Cases/January.
INSTANTIATE_TEST_SUITE_P(Cases, SchoolYearCases, ::testing::ValuesIn(yearCases),
    [](const auto& info) { return std::string(info.param.name); });

// The 10:30 in the date is dropped: start and end equal the bare EncodeDate values, with no time
// fraction.
TEST(SchoolYear, StartAndEndAreWholeDays)
{
    const TDateTime date = At(2012, 1, 15, 10, 30);
    EXPECT_EQ(SchoolYearStartOf(date), EncodeDate(2011, 9, 1));
    EXPECT_EQ(SchoolYearEndOf(date), EncodeDate(2012, 6, 30));
}

struct SessionCase {
    const char* name;
    int schoolYear;
    TDateTime date;
    int session;
};

void PrintTo(const SessionCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionOfCases : public ::testing::TestWithParam<SessionCase> { };

TEST_P(SessionOfCases, OneWhileTheYearRunsElseTwo)
{
    const SessionCase& c = GetParam();
    InEachLocale([&] { EXPECT_EQ(SessionOf(c.schoolYear, c.date), c.session); });
}

// The expected sessions are 1 exactly when the date's own school year equals the given year, and 2
// otherwise. For example, SummerBefore gives 1 because July 2011 is already in school year 2011,
// and EarlierYear gives 2 because June 2012 is still in 2011.
const SessionCase sessionCases[] = {
    {"June", 2011, At(2012, 6, 20), 1},
    {"LastDay", 2011, At(2012, 6, 30, 18, 0), 1},
    {"FirstDay", 2011, At(2011, 9, 1), 1},
    // The summer already belongs to the next school year.
    {"JulyAfter", 2011, At(2012, 7, 1), 2},
    {"August", 2011, At(2012, 8, 15), 2},
    {"NextSeptember", 2011, At(2012, 9, 1), 2},
    {"SummerBefore", 2011, At(2011, 7, 1), 1},
    {"EarlierYear", 2012, At(2012, 6, 20), 2},
    {"NoDay", 2011, qQNaN(), 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, SessionOfCases, ::testing::ValuesIn(sessionCases),
    [](const auto& info) { return std::string(info.param.name); });

// The label carries no limit on digits: 12345 gives "12345 - 12346".
TEST(SchoolYear, LabelNamesBothYears)
{
    InEachLocale([] {
        EXPECT_EQ(SchoolYearLabel(2011), QStringLiteral("2011 - 2012"));
        EXPECT_EQ(SchoolYearLabel(1999), QStringLiteral("1999 - 2000"));
        EXPECT_EQ(SchoolYearLabel(12345), QStringLiteral("12345 - 12346"));
    });
}
}  // namespace

}  // namespace SchoolYearTestFile
