/*
 * Checks the conversions between day counts and Qt dates and times, the fixed day-first and
 * 24-hour text forms and their parsers, and the values sent to and read from SQL. Counts start at
 * 30 December 1899, the fraction is the time of day, and exactly 0 means no date. ScopedTimeZone
 * and the FixedFormats fixture change process-wide settings, the TZ variable and the default
 * QLocale, and put them back on destruction or in TearDown. DateTimeRoundTrip writes through a
 * TIMESTAMP column on each backend and checks that the values come back unshifted.
 */
#include "core/DateTime.h"

#include "core/GlobalParams.h"

#include "TestDatabase.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include <time.h>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace DateTimeTestFile {

namespace {
// Runs a test in a zone with day-saving changes, whatever the machine's.
class ScopedTimeZone {
public:
    // Remembers whether TZ was set at all, not only its text, so the destructor can tell an unset
    // variable from an empty one.
    explicit ScopedTimeZone(const char* zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // tzset makes the C library reread TZ; without it, the local-time functions could keep
        // using the old zone.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // Puts back the earlier TZ or removes it. It then calls tzset again, so later code sees
        // the zone that was in force before.
        if (m_hadZone)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    // Copying is deleted so that the saved zone is restored once, by the single object that saved
    // it.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadZone;
    QByteArray m_saved;
};

TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0)
{
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, msec);
}

// --- day numbers -----------------------------------------------------------

struct DayCase {
    const char* name;
    QDate date;
    QTime time;
    TDateTime value;
};

void PrintTo(const DayCase& c, std::ostream* os)
{
    *os << c.name;
}

class DayNumbers : public ::testing::TestWithParam<DayCase> { };

// Each row is checked both ways: from a QDate and QTime to the count, and from the count back to
// the date, the time and a QDateTime whose spec is UTC.
TEST_P(DayNumbers, ConvertBothWays)
{
    const DayCase& c = GetParam();
    EXPECT_EQ(DateTimeFromQDateTime(QDateTime(c.date, c.time)), c.value);
    EXPECT_EQ(DateFromDateTime(c.value), c.date);
    EXPECT_EQ(TimeFromDateTime(c.value), c.time);
    EXPECT_EQ(QDateTimeFromDateTime(c.value), QDateTime(c.date, c.time, Qt::UTC));
}

// 31 December 1899 is day 1, so 1 January 1900 is 2. Before day zero, the whole part is still the
// day and the fraction still the time. So 29 December 1899 at 06:00 is -1.25, and 1 January 1800
// at 18:00 is -36522.75.
const DayCase dayCases[] = {
    {"DayZeroIs30December1899", QDate(1899, 12, 30), QTime(12, 0), 0.5},
    {"FirstJanuary1900IsTwo", QDate(1900, 1, 1), QTime(0, 0), 2},
    {"FirstNovember2011", QDate(2011, 11, 1), QTime(0, 0), 40848},
    {"TimeIsTheFraction", QDate(2011, 11, 1), QTime(10, 0), 40848 + 10.0 / 24},
    {"Milliseconds", QDate(2012, 2, 29), QTime(23, 59, 59, 999), 40968 + 86399999.0 / 86400000},
    {"DayBeforeDayZero", QDate(1899, 12, 29), QTime(0, 0), -1},
    {"BeforeDayZeroTheFractionIsStillTheTime", QDate(1899, 12, 29), QTime(6, 0), -1.25},
    {"NineteenthCentury", QDate(1800, 1, 1), QTime(18, 0), -36522.75},
    {"LastDay", QDate(9999, 12, 31), QTime(0, 0), 2958465},
};

INSTANTIATE_TEST_SUITE_P(Cases, DayNumbers, ::testing::ValuesIn(dayCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateTime, EncodeDateCountsFromDayZero)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2011, 11, 1), 40848);
    // A date the calendar lacks gives 0, the same value as no date.
    EXPECT_EQ(EncodeDate(2011, 2, 30), 0) << "a day that does not exist";
}

TEST(DateTime, EncodeTimeIsTheFractionOfTheDay)
{
    EXPECT_EQ(EncodeTime(12, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0), 0.25);
    EXPECT_EQ(EncodeTime(10, 30, 15, 250), 37815250.0 / 86400000);
    // 24:00 is refused and gives 0 rather than a whole day.
    EXPECT_EQ(EncodeTime(24, 0), 0) << "a time that does not exist";
}

TEST(DateTime, ZeroIsNoDate)
{
    // Only exactly 0 is no date; 0.5 in the table above still gives noon on day zero.
    EXPECT_FALSE(DateFromDateTime(0).isValid());
    EXPECT_FALSE(QDateTimeFromDateTime(0).isValid());
    EXPECT_EQ(DateTimeFromQDate(QDate()), 0);
    EXPECT_EQ(DateTimeFromQDateTime(QDateTime()), 0);
}

TEST(DateTime, ANegativeFractionAboveMinusOneIsATimeOnDayZero)
{
    // -0.5 has no whole day below zero, so it stays on day zero, with 0.5 as 12:00.
    EXPECT_EQ(DateFromDateTime(-0.5), QDate(1899, 12, 30));
    EXPECT_EQ(TimeFromDateTime(-0.5), QTime(12, 0));
}

TEST(DateTime, AReadingJustShortOfMidnightCarriesIntoTheNextDay)
{
    // The time is 0.4 ms short of midnight, so the fraction is 86399999.6 ms. It comes back as
    // 00:00 on the next day, which shows the conversion rounds to the nearest millisecond rather
    // than cutting.
    const TDateTime value = 40848 + (86400000 - 0.4) / 86400000;
    EXPECT_EQ(DateFromDateTime(value), QDate(2011, 11, 2));
    EXPECT_EQ(TimeFromDateTime(value), QTime(0, 0));
}

TEST(DateTime, TakesTheWallClockReadingWhateverTheTimeSpec)
{
    const QDateTime local(QDate(2011, 11, 1), QTime(10, 0), Qt::LocalTime);
    const QDateTime offset(QDate(2011, 11, 1), QTime(10, 0), Qt::OffsetFromUTC, 5 * 3600);
    // With local time or a +5 hours offset, 10:00 still gives 10:00; the count takes the clock
    // reading and ignores the spec.
    EXPECT_EQ(DateTimeFromQDateTime(local), At(2011, 11, 1, 10));
    EXPECT_EQ(DateTimeFromQDateTime(offset), At(2011, 11, 1, 10));
    // The zone holds only from here to the end of the test, so the first two checks run in the
    // machine's own zone.
    const ScopedTimeZone brussels("Europe/Brussels");
    // An hour that Brussels skipped.
    const QDateTime inGap(QDate(2012, 3, 25), QTime(2, 30), Qt::LocalTime);
    EXPECT_EQ(DateTimeFromQDateTime(inGap), At(2012, 3, 25, 2, 30));
}

TEST(DateTime, ValuesThatAreNotDaysGiveNothing)
{
    EXPECT_FALSE(DateFromDateTime(qQNaN()).isValid());
    EXPECT_FALSE(DateFromDateTime(qInf()).isValid());
    // 1e300 is far beyond the last day, 2958465 (31 December 9999), so it gives no date.
    // FormatDate of NaN is empty, unlike FormatDate(0), which prints day zero.
    EXPECT_FALSE(DateFromDateTime(1e300).isValid());
    EXPECT_EQ(FormatDate(qQNaN()), QString());
}

// --- fixed formats -----------------------------------------------------------

// A month-first locale must not change the fixed formats.
class FixedFormats : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    // Default-constructed with the fixture, before SetUp runs, so it holds the default locale that
    // was in force before the month-first one.
    QLocale m_saved;
};

TEST_F(FixedFormats, FormatDateIsDayFirst)
{
    EXPECT_EQ(FormatDate(EncodeDate(2011, 11, 1)), QStringLiteral("01/11/2011"));
    EXPECT_EQ(FormatDate(At(2012, 5, 28, 23, 59)), QStringLiteral("28/05/2012"));
    EXPECT_EQ(FormatDate(0), QStringLiteral("30/12/1899"));
    EXPECT_EQ(FormatDate(-1.25), QStringLiteral("29/12/1899"));
}

TEST_F(FixedFormats, FormatTimeIsTwentyFourHours)
{
    EXPECT_EQ(FormatTime(0.5), QStringLiteral("12:00"));
    EXPECT_EQ(FormatTime(EncodeTime(9, 5)), QStringLiteral("09:05"));
    EXPECT_EQ(FormatTime(At(2011, 11, 1, 23, 59, 59, 999)), QStringLiteral("23:59")) << "seconds are cut";
    EXPECT_EQ(FormatTime(At(2011, 11, 1, 15, 30)), QStringLiteral("15:30"));
    // -1.25 gives 06:00: the time is read from the positive fraction, as in the day table.
    EXPECT_EQ(FormatTime(-1.25), QStringLiteral("06:00"));
}

struct ParseCase {
    const char* name;
    QString text;
    bool ok;
    TDateTime value;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParseDateCases : public FixedFormats, public ::testing::WithParamInterface<ParseCase> { };

TEST_P(ParseDateCases, ReadsDayFirst)
{
    const ParseCase& c = GetParam();
    // ok starts as the opposite of the expected flag, so a parser that never writes to it fails
    // the second check.
    bool ok = !c.ok;
    EXPECT_EQ(ParseDate(c.text, &ok), c.value);
    EXPECT_EQ(ok, c.ok);
}

// 30/12/1899 reads as 0 with ok true, and a refusal also returns 0, so only the flag tells the two
// apart. 11/13/2011 fails because the text is always read day first, making 13 the month.
const ParseCase parseDateCases[] = {
    {"DayFirst", QStringLiteral("01/11/2011"), true, 40848},
    {"MonthNotFirst", QStringLiteral("11/01/2011"), true, 40554},
    {"OneDigitDayAndMonth", QStringLiteral("1/2/2012"), true, 40940},
    {"BlanksAround", QStringLiteral("  01/11/2011 "), true, 40848},
    {"DayZeroReadsAsZero", QStringLiteral("30/12/1899"), true, 0},
    {"BeforeDayZero", QStringLiteral("29/12/1899"), true, -1},
    {"NoSuchDay", QStringLiteral("31/02/2011"), false, 0},
    {"MonthFirstDayOver12", QStringLiteral("11/13/2011"), false, 0},
    {"TwoDigitYear", QStringLiteral("01/11/11"), false, 0},
    {"IsoText", QStringLiteral("2011-11-01"), false, 0},
    {"OtherSeparator", QStringLiteral("01.11.2011"), false, 0},
    {"TrailingText", QStringLiteral("01/11/2011x"), false, 0},
    {"ThreeDigitDay", QStringLiteral("001/11/2011"), false, 0},
    {"Empty", QString(), false, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseDateCases, ::testing::ValuesIn(parseDateCases),
    [](const auto& info) { return std::string(info.param.name); });

// A German school types its dates with points; the slashes still read.
class GermanSchoolParseDateCases : public FixedFormats, public ::testing::WithParamInterface<ParseCase> {
protected:
    void SetUp() override
    {
        FixedFormats::SetUp();
        // std::exchange stores the old language in m_langue and sets "D" in one step. TearDown
        // puts the language back before the locale, reversing the order of SetUp.
        m_langue = std::exchange(GlobalParams.Langue, QStringLiteral("D"));
    }
    void TearDown() override
    {
        GlobalParams.Langue = m_langue;
        FixedFormats::TearDown();
    }

private:
    QString m_langue;
};

TEST_P(GermanSchoolParseDateCases, ReadsDayFirst)
{
    const ParseCase& c = GetParam();
    bool ok = !c.ok;
    EXPECT_EQ(ParseDate(c.text, &ok), c.value);
    EXPECT_EQ(ok, c.ok);
}

// 41710 is 12 March 2014, read the same with points or with slashes. One date must use a single
// separator throughout, and a point after the year is refused.
const ParseCase germanParseDateCases[] = {
    {"Points", QStringLiteral("12.03.2014"), true, 41710},
    {"OneDigitDayAndMonth", QStringLiteral("1.2.2012"), true, 40940},
    {"BlanksAround", QStringLiteral(" 01.11.2011  "), true, 40848},
    {"Slashes", QStringLiteral("12/03/2014"), true, 41710},
    {"MixedSeparators", QStringLiteral("12.03/2014"), false, 0},
    {"NoSuchDay", QStringLiteral("31.02.2011"), false, 0},
    {"TwoDigitYear", QStringLiteral("12.03.14"), false, 0},
    {"TrailingPoint", QStringLiteral("12.03.2014."), false, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, GermanSchoolParseDateCases, ::testing::ValuesIn(germanParseDateCases),
    [](const auto& info) { return std::string(info.param.name); });

class ParseTimeCases : public FixedFormats, public ::testing::WithParamInterface<ParseCase> { };

TEST_P(ParseTimeCases, ReadsHoursAndMinutes)
{
    const ParseCase& c = GetParam();
    bool ok = !c.ok;
    EXPECT_EQ(ParseTime(c.text, &ok), c.value);
    EXPECT_EQ(ok, c.ok);
}

// Hours may have one digit and must be 0 to 23. Minutes must have two digits and be 0 to 59.
// Seconds and AM/PM text are refused. For example, 9:05 gives 545/1440 of a day.
const ParseCase parseTimeCases[] = {
    {"Afternoon", QStringLiteral("15:30"), true, 15.5 / 24},
    {"OneDigitHour", QStringLiteral("9:05"), true, (9 * 60 + 5) / 1440.0},
    {"BlanksAround", QStringLiteral(" 09:05 "), true, (9 * 60 + 5) / 1440.0},
    {"Midnight", QStringLiteral("00:00"), true, 0},
    {"AmPmIsNotRead", QStringLiteral("3:30 PM"), false, 0},
    {"HourTooLarge", QStringLiteral("24:00"), false, 0},
    {"MinuteTooLarge", QStringLiteral("10:60"), false, 0},
    {"OneDigitMinute", QStringLiteral("10:5"), false, 0},
    {"WithSeconds", QStringLiteral("10:05:00"), false, 0},
    {"NotATime", QStringLiteral("abc"), false, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseTimeCases, ::testing::ValuesIn(parseTimeCases),
    [](const auto& info) { return std::string(info.param.name); });

// --- database values ---------------------------------------------------------

TEST(DateTimeSqlValue, ZeroIsANullTimestamp)
{
    // Zero becomes a null QVariant that still carries the QDateTime type, so the bound parameter
    // is a typed null rather than an untyped one.
    const QVariant value = DateTimeToSql(0);
    EXPECT_TRUE(value.isNull());
    EXPECT_EQ(value.typeId(), QMetaType::QDateTime);
}

TEST(DateTimeSqlValue, BindsTheWallClockReadingAsIsoText)
{
    // The bound text is the clock reading with milliseconds and no zone mark. -1.25 comes out as
    // 06:00 on 29 December 1899.
    EXPECT_EQ(DateTimeToSql(At(2011, 11, 1, 10, 30, 15, 250)).toString(),
        QStringLiteral("2011-11-01T10:30:15.250"));
    EXPECT_EQ(DateTimeToSql(-1.25).toString(), QStringLiteral("1899-12-29T06:00:00.000"));
}

struct SqlReadCase {
    const char* name;
    QVariant stored;
    TDateTime value;
};

void PrintTo(const SqlReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class DateTimeFromSqlCases : public ::testing::TestWithParam<SqlReadCase> { };

TEST_P(DateTimeFromSqlCases, ReadsWhatTheDriversAnswer)
{
    EXPECT_EQ(DateTimeFromSql(GetParam().stored), GetParam().value);
}

// Text may have a T or a blank between date and time, and may leave out the seconds. Digits past
// the milliseconds are cut (.2504 gives .250), and a Z or offset is dropped without shifting the
// hour. QDateTime and QDate values are read directly, a null QString counts as null, and a bare
// number gives 0 rather than being taken as a count.
const SqlReadCase sqlReadCases[] = {
    {"Null", QVariant(), 0},
    {"NullText", QVariant(QMetaType::fromType<QString>()), 0},
    {"DateOnlyText", QStringLiteral("2011-11-01"), 40848},
    {"IsoWithT", QStringLiteral("2011-11-01T10:00:00"), 40848 + 10.0 / 24},
    {"IsoWithBlank", QStringLiteral("2011-11-01 10:00:00.000"), 40848 + 10.0 / 24},
    {"NoSeconds", QStringLiteral("2011-11-01 10:00"), 40848 + 10.0 / 24},
    {"Milliseconds", QStringLiteral("2011-11-01T10:30:15.250"), 40848 + 37815250.0 / 86400000},
    {"LongFraction", QStringLiteral("2011-11-01T10:30:15.2504"), 40848 + 37815250.0 / 86400000},
    {"UtcSuffixIgnored", QStringLiteral("2011-11-01T10:00:00.000Z"), 40848 + 10.0 / 24},
    {"OffsetIgnored", QStringLiteral("2011-11-01T10:00:00+02:00"), 40848 + 10.0 / 24},
    {"BeforeDayZero", QStringLiteral("1899-12-29T06:00:00.000"), -1.25},
    {"NotADate", QStringLiteral("garbage"), 0},
    {"NoSuchMonth", QStringLiteral("2011-13-01"), 0},
    {"BadTime", QStringLiteral("2011-11-01T25:00:00"), 0},
    {"TrailingText", QStringLiteral("2011-11-01T10:00:00 abc"), 0},
    {"PostgresTimestamp", QDateTime(QDate(2011, 11, 1), QTime(10, 0)), 40848 + 10.0 / 24},
    {"PostgresDate", QDate(2011, 11, 1), 40848},
    {"Number", 40848, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, DateTimeFromSqlCases, ::testing::ValuesIn(sqlReadCases),
    [](const auto& info) { return std::string(info.param.name); });

// Writes dates through a TIMESTAMP column and reads them back. The
// workstation is in Brussels and the PostgreSQL session in another zone, so
// a value sent as an instant would come back shifted.
class DateTimeRoundTrip : public BackendTest {
protected:
    // As a member, it is set when the fixture is built, before SetUp, and restored when the
    // fixture is destroyed, after TearDown. So every step runs in Brussels.
    ScopedTimeZone m_zone{"Europe/Brussels"};

    void SetUp() override
    {
        BackendTest::SetUp();
        // Stops here when the backend is skipped or its setup has already failed, so no table is
        // created without a working connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only PostgreSQL gets a session zone. New York differs from Brussels, so a value shifted
        // by either zone would show up in the read.
        if (GetParam() == DatabaseBackend::PostgreSQL)
            exec(QStringLiteral("SET TIME ZONE 'America/New_York'"));
        exec(QStringLiteral("CREATE TABLE DATES (ID INTEGER NOT NULL PRIMARY KEY, D TIMESTAMP)"));
    }

    void insert(int id, TDateTime value)
    {
        QSqlQuery query(dataModule().Database());
        query.prepare(QStringLiteral("INSERT INTO DATES (ID, D) VALUES (?, ?)"));
        query.addBindValue(id);
        query.addBindValue(DateTimeToSql(value));
        // ASSERT_TRUE returns only from insert, not from the test. A row that failed to insert
        // then shows up as a wrong read later.
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    QVariant select(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(dataModule().Database());
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        // A failed query or an empty result is recorded as a failure and returns a null QVariant,
        // which DateTimeFromSql reads as 0.
        if (!query.exec() || !query.next()) {
            ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
            return {};
        }
        return query.value(0);
    }
};

TEST_P(DateTimeRoundTrip, ReadsBackWhatWasWritten)
{
    // Includes a Brussels gap time and overlap time, a negative count, noon on day zero, and 0,
    // which is stored as NULL and must read back as 0. Each index doubles as the row ID.
    const TDateTime values[] = {
        EncodeDate(2011, 11, 1),
        At(2011, 11, 1, 10, 30, 15, 250),
        At(2012, 3, 25, 2, 30),   // in the spring-forward gap of Brussels
        At(2011, 10, 30, 2, 30),  // in the autumn overlap of Brussels
        -1.25,
        0.5,
        0,
    };
    for (int id = 0; id < int(std::size(values)); ++id)
        insert(id, values[id]);
    // Every row is written before any is read, so each read must pick out its own row among
    // several.
    for (int id = 0; id < int(std::size(values)); ++id) {
        EXPECT_EQ(
            DateTimeFromSql(select(QStringLiteral("SELECT D FROM DATES WHERE ID = ?"), {id})), values[id])
            << "value " << values[id];
    }
}

TEST_P(DateTimeRoundTrip, NoDateIsStoredAsNull)
{
    insert(1, 0);
    insert(2, EncodeDate(2011, 11, 1));
    // Only row 1 holds no date, so exactly one row must be NULL.
    EXPECT_EQ(select(QStringLiteral("SELECT COUNT(*) FROM DATES WHERE D IS NULL")).toInt(), 1);
}

TEST_P(DateTimeRoundTrip, BoundDatesCompareInSql)
{
    insert(1, EncodeDate(2011, 10, 31));
    insert(2, At(2011, 11, 1, 10, 0));
    insert(3, EncodeDate(2011, 11, 4));
    EXPECT_EQ(
        select(QStringLiteral("SELECT ID FROM DATES WHERE D = ?"), {DateTimeToSql(At(2011, 11, 1, 10, 0))})
            .toInt(),
        2);
    // The range from 1 to 2 November takes row 2 at 10:00, but neither 31 October nor 4 November.
    EXPECT_EQ(select(QStringLiteral("SELECT COUNT(*) FROM DATES WHERE D >= ? AND D < ?"),
                  {DateTimeToSql(EncodeDate(2011, 11, 1)), DateTimeToSql(EncodeDate(2011, 11, 2))})
                  .toInt(),
        1);
    // Sorted newest first, row 3 on 4 November comes first, and select reads only that first row.
    EXPECT_EQ(select(QStringLiteral("SELECT ID FROM DATES ORDER BY D DESC")).toInt(), 3);
}

ORVO_INSTANTIATE_BACKENDS(DateTimeRoundTrip);
}  // namespace

}  // namespace DateTimeTestFile
