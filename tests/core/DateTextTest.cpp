/*
 * Checks the text helpers that turn day counts into short dates, times and named dates, and that
 * read short dates back. Most groups are table-driven, and each row's expected strings are
 * compared inside InEachLocale. The language comes as an argument, from GlobalParams.Langue, or
 * from a ScopedLanguage held for one pass of a check. The test that changes GlobalParams.Langue
 * itself puts the old value back. A count of exactly 0 means no date, and NaN also gives empty
 * text wherever it is tried.
 */
#include "core/DateText.h"
#include "core/DateNames.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"

#include "MonthFirstLocale.h"
#include "ScopedLanguage.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace DateTextTestFile {

namespace {
// Builds a day count by adding the time fraction to the day number. For example, At(2012, 5, 28,
// 15, 30, 45) is the count for 28/05/2012 plus the fraction for 15:30:45.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0)
{
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, msec);
}

// --- dates and times that are empty for "no date" ----------------------------

struct OrEmptyCase {
    const char* name;
    // Only exactly 0 and NaN give empty text in all three columns. Any other count prints a date
    // and a time.
    TDateTime value;
    QString dateToStr;   // DateToStrOrEmpty
    QString formatDate;  // FormatDateOrEmpty
    QString formatTime;  // FormatTimeOrEmpty
};

void PrintTo(const OrEmptyCase& c, std::ostream* os)
{
    *os << c.name;
}

class OrEmptyCases : public ::testing::TestWithParam<OrEmptyCase> { };

// 0.5 and -0.5 are both noon on day zero, so each prints 30/12/1899 and 12:00. Midnight on a real
// day prints 00:00 rather than nothing.
TEST_P(OrEmptyCases, ShowDayFirstAndHideNoDate)
{
    const OrEmptyCase& c = GetParam();
    InEachLocale([&] {
        EXPECT_EQ(DateToStrOrEmpty(c.value), c.dateToStr);
        EXPECT_EQ(FormatDateOrEmpty(c.value), c.formatDate);
        EXPECT_EQ(FormatTimeOrEmpty(c.value), c.formatTime);
    });
}

// DayBelowThirteen puts first a day that could also be read as a month: 9 January 2011 must print
// 09/01/2011, not 01/09/2011. Years before 1900, and year 1 itself, are padded to four digits.
const OrEmptyCase orEmptyCases[] = {
    {"Zero", 0, QString(), QString(), QString()},
    {"DayWithoutTime", 40787, QStringLiteral("01/09/2011"), QStringLiteral("01/09/2011"),
        QStringLiteral("00:00")},
    {"DayBelowThirteen", At(2011, 1, 9), QStringLiteral("09/01/2011"), QStringLiteral("09/01/2011"),
        QStringLiteral("00:00")},
    {"DayAndTime", At(2012, 5, 28, 15, 30, 45), QStringLiteral("28/05/2012"), QStringLiteral("28/05/2012"),
        QStringLiteral("15:30")},
    {"JustBeforeMidnight", At(2012, 2, 29, 23, 59, 59, 999), QStringLiteral("29/02/2012"),
        QStringLiteral("29/02/2012"), QStringLiteral("23:59")},
    {"TimeOnly", 0.5, QStringLiteral("30/12/1899"), QStringLiteral("30/12/1899"), QStringLiteral("12:00")},
    {"NegativeDay", -1.25, QStringLiteral("29/12/1899"), QStringLiteral("29/12/1899"),
        QStringLiteral("06:00")},
    {"NegativeTimeOnly", -0.5, QStringLiteral("30/12/1899"), QStringLiteral("30/12/1899"),
        QStringLiteral("12:00")},
    {"NineteenthCentury", At(1850, 5, 1), QStringLiteral("01/05/1850"), QStringLiteral("01/05/1850"),
        QStringLiteral("00:00")},
    {"FirstYear", At(1, 1, 1), QStringLiteral("01/01/0001"), QStringLiteral("01/01/0001"),
        QStringLiteral("00:00")},
    {"NotANumber", qQNaN(), QString(), QString(), QString()},
};

INSTANTIATE_TEST_SUITE_P(Cases, OrEmptyCases, ::testing::ValuesIn(orEmptyCases),
    [](const auto& info) { return std::string(info.param.name); });

// --- dates with day and month names ----------------------------------------

struct NamedCase {
    const char* name;
    TDateTime value;
    // A one-letter language code. The rows show that "D" gives German, while "F", "N" and a
    // lower-case "d" all give French.
    QString langue;
    QString dayDate;   // FormatDayDateOrEmpty
    QString longDate;  // FormatLongDate
    QString fullDate;  // FormatFullDate
    QString dayMonth;  // FormatDayMonth
};

void PrintTo(const NamedCase& c, std::ostream* os)
{
    *os << c.name;
}

class NamedCases : public ::testing::TestWithParam<NamedCase> { };

// The German forms put points between the numbers and use a two-letter day. The French forms use
// slashes and a short day name ending in a point.
TEST_P(NamedCases, UseTheNamesOfTheSchoolsLanguage)
{
    const NamedCase& c = GetParam();
    InEachLocale([&] {
        EXPECT_EQ(FormatDayDateOrEmpty(c.value, c.langue), c.dayDate);
        EXPECT_EQ(FormatLongDate(c.value, c.langue), c.longDate);
        EXPECT_EQ(FormatFullDate(c.value, c.langue), c.fullDate);
        EXPECT_EQ(FormatDayMonth(c.value, c.langue), c.dayMonth);
    });
}

// For 0, only the day-with-date form is empty. The long, full and day-month forms still name
// Saturday 30 December 1899. The time of day never shows in any of the four forms.
const NamedCase namedCases[] = {
    {"French", At(2011, 9, 1), QStringLiteral("F"), QStringLiteral("jeu. 01/09/2011"),
        QStringLiteral("1 septembre 2011"), QStringLiteral("jeudi 1 septembre 2011"),
        QStringLiteral("jeudi 1 septembre")},
    {"German", At(2011, 9, 1), QStringLiteral("D"), QStringLiteral("Do 01.09.2011"),
        QStringLiteral("1 September 2011"), QStringLiteral("Donnerstag 1 September 2011"),
        QStringLiteral("Donnerstag 1 September")},
    {"OtherLanguageIsFrench", At(2012, 2, 28, 18, 0), QStringLiteral("N"), QStringLiteral("mar. 28/02/2012"),
        QStringLiteral("28 février 2012"), QStringLiteral("mardi 28 février 2012"),
        QStringLiteral("mardi 28 février")},
    {"LowerCaseDIsFrench", At(2012, 8, 15), QStringLiteral("d"), QStringLiteral("mer. 15/08/2012"),
        QStringLiteral("15 août 2012"), QStringLiteral("mercredi 15 août 2012"),
        QStringLiteral("mercredi 15 août")},
    {"TimeOfDayIsIgnored", At(2011, 12, 31, 23, 59, 59), QStringLiteral("D"), QStringLiteral("Sa 31.12.2011"),
        QStringLiteral("31 Dezember 2011"), QStringLiteral("Samstag 31 Dezember 2011"),
        QStringLiteral("Samstag 31 Dezember")},
    {"ZeroIsEmptyOrTheDayZero", 0, QStringLiteral("F"), QString(), QStringLiteral("30 décembre 1899"),
        QStringLiteral("samedi 30 décembre 1899"), QStringLiteral("samedi 30 décembre")},
    {"NegativeDay", -1.25, QStringLiteral("F"), QStringLiteral("ven. 29/12/1899"),
        QStringLiteral("29 décembre 1899"), QStringLiteral("vendredi 29 décembre 1899"),
        QStringLiteral("vendredi 29 décembre")},
    {"NotANumber", qQNaN(), QStringLiteral("F"), QString(), QString(), QString(), QString()},
};

INSTANTIATE_TEST_SUITE_P(Cases, NamedCases, ::testing::ValuesIn(namedCases),
    [](const auto& info) { return std::string(info.param.name); });

// The loops tie each day and month name to its number. Day i counts from Monday 5 September 2011,
// so index 0 is Monday and index 6 is Sunday. Month m picks entry m - 1.
TEST(DateNames, EveryDayAndMonthInBothLanguages)
{
    const QStringList daysFR = {QStringLiteral("lundi"), QStringLiteral("mardi"), QStringLiteral("mercredi"),
        QStringLiteral("jeudi"), QStringLiteral("vendredi"), QStringLiteral("samedi"),
        QStringLiteral("dimanche")};
    const QStringList shortDaysFR = {QStringLiteral("lun."), QStringLiteral("mar."), QStringLiteral("mer."),
        QStringLiteral("jeu."), QStringLiteral("ven."), QStringLiteral("sam."), QStringLiteral("dim.")};
    const QStringList daysDE = {QStringLiteral("Montag"), QStringLiteral("Dienstag"),
        QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
        QStringLiteral("Samstag"), QStringLiteral("Sonntag")};
    const QStringList shortDaysDE = {QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
        QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("So")};
    const QStringList monthsFR = {QStringLiteral("janvier"), QStringLiteral("février"),
        QStringLiteral("mars"), QStringLiteral("avril"), QStringLiteral("mai"), QStringLiteral("juin"),
        QStringLiteral("juillet"), QStringLiteral("août"), QStringLiteral("septembre"),
        QStringLiteral("octobre"), QStringLiteral("novembre"), QStringLiteral("décembre")};
    const QStringList monthsDE = {QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"),
        QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"), QStringLiteral("Juli"),
        QStringLiteral("August"), QStringLiteral("September"), QStringLiteral("Oktober"),
        QStringLiteral("November"), QStringLiteral("Dezember")};
    const QString french = QStringLiteral("F");
    const QString german = QStringLiteral("D");
    // 05/09/2011 was a Monday.
    for (int i = 0; i < 7; ++i) {
        const TDateTime day = At(2011, 9, 5 + i);
        EXPECT_EQ(FormatDayMonth(day, french), daysFR[i] + QStringLiteral(" %1 septembre").arg(5 + i));
        EXPECT_EQ(FormatDayMonth(day, german), daysDE[i] + QStringLiteral(" %1 September").arg(5 + i));
        // The numeric part is built with FormatDate and an explicit separator. So this check pins
        // the short name and the space, but takes the date digits from that helper.
        EXPECT_EQ(FormatDayDateOrEmpty(day, french), shortDaysFR[i] + u' ' + FormatDate(day, u'/'));
        EXPECT_EQ(FormatDayDateOrEmpty(day, german), shortDaysDE[i] + u' ' + FormatDate(day, u'.'));
    }
    for (int month = 1; month <= 12; ++month) {
        const TDateTime day = At(2012, month, 1);
        EXPECT_EQ(FormatLongDate(day, french), QStringLiteral("1 %1 2012").arg(monthsFR[month - 1]));
        EXPECT_EQ(FormatLongDate(day, german), QStringLiteral("1 %1 2012").arg(monthsDE[month - 1]));
    }
}

// 0 and 8 lie outside the day numbers, and 0 and 13 outside the months. Each gives an empty string
// rather than some other name.
TEST(DateNames, NumbersOutOfRangeHaveNoName)
{
    const QString french = QStringLiteral("F");
    EXPECT_EQ(LongDayName(0, french), QString());
    EXPECT_EQ(ShortDayName(8, french), QString());
    EXPECT_EQ(LongMonthName(0, french), QString());
    EXPECT_EQ(LongMonthName(13, QStringLiteral("D")), QString());
}

// Without a language the names follow the school's setting.
TEST(DateNames, DefaultLanguageIsTheSchools)
{
    // The setting is global, so it is saved first and put back at the end. EXPECT_EQ keeps going
    // after a mismatch, so the restore still runs when one of these checks fails.
    const QString saved = GlobalParams.Langue;
    const TDateTime day = At(2011, 9, 1);
    GlobalParams.Langue = QStringLiteral("D");
    EXPECT_EQ(FormatDayDateOrEmpty(day), QStringLiteral("Do 01.09.2011"));
    EXPECT_EQ(FormatLongDate(day), QStringLiteral("1 September 2011"));
    EXPECT_EQ(FormatFullDate(day), QStringLiteral("Donnerstag 1 September 2011"));
    EXPECT_EQ(FormatDayMonth(day), QStringLiteral("Donnerstag 1 September"));
    GlobalParams.Langue = QStringLiteral("F");
    EXPECT_EQ(FormatDayDateOrEmpty(day), QStringLiteral("jeu. 01/09/2011"));
    EXPECT_EQ(FormatLongDate(day), QStringLiteral("1 septembre 2011"));
    EXPECT_EQ(FormatFullDate(day), QStringLiteral("jeudi 1 septembre 2011"));
    EXPECT_EQ(FormatDayMonth(day), QStringLiteral("jeudi 1 septembre"));
    GlobalParams.Langue = saved;
}

// --- day, month and year to text -------------------------------------------

struct EncodeCase {
    const char* name;
    int day;
    int month;
    int year;
    QString text;  // empty: no such day
};

void PrintTo(const EncodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EncodeDateToStrCases : public ::testing::TestWithParam<EncodeCase> { };

// A row with empty text expects EncodeDateToStr to throw EOrvoError instead of returning a string.
// The other rows expect the padded, day-first form.
TEST_P(EncodeDateToStrCases, GivesTheShortDateOrRaises)
{
    const EncodeCase& c = GetParam();
    InEachLocale([&] {
        if (c.text.isEmpty())
            EXPECT_THROW(EncodeDateToStr(c.day, c.month, c.year), EOrvoError);
        else
            EXPECT_EQ(EncodeDateToStr(c.day, c.month, c.year), c.text);
    });
}

// DayZero shows that 30/12/1899 is accepted here, even though a count of 0 means no date
// elsewhere. NoLeapDay, ThirtyFirstApril, DayNought and MonthThirteen name dates the calendar
// lacks, and each must raise.
const EncodeCase encodeCases[] = {
    {"FirstOctober", 1, 10, 2011, QStringLiteral("01/10/2011")},
    {"EndOfYear", 30, 6, 2012, QStringLiteral("30/06/2012")},
    {"DayBelowThirteen", 12, 1, 2012, QStringLiteral("12/01/2012")},
    {"LeapDay", 29, 2, 2012, QStringLiteral("29/02/2012")},
    {"DayZero", 30, 12, 1899, QStringLiteral("30/12/1899")},
    {"NoLeapDay", 29, 2, 2011, QString()},
    {"ThirtyFirstApril", 31, 4, 2012, QString()},
    {"DayNought", 0, 1, 2012, QString()},
    {"MonthThirteen", 1, 13, 2012, QString()},
};

INSTANTIATE_TEST_SUITE_P(Cases, EncodeDateToStrCases, ::testing::ValuesIn(encodeCases),
    [](const auto& info) { return std::string(info.param.name); });

// --- text to date ------------------------------------------------------------

struct StrToDateCase {
    const char* name;
    QString text;
    TDateTime value;
};

void PrintTo(const StrToDateCase& c, std::ostream* os)
{
    *os << c.name;
}

class StrToDateOrZeroCases : public ::testing::TestWithParam<StrToDateCase> { };

// StrToDateOrZero gives 0 for any text it refuses, so a failed read and an empty input look the
// same to the caller.
TEST_P(StrToDateOrZeroCases, ReadsDayFirstOrGivesZero)
{
    const StrToDateCase& c = GetParam();
    InEachLocale([&] { EXPECT_EQ(StrToDateOrZero(c.text), c.value); });
}

// The reader accepts day, month and a four-digit year split by slashes, with one-digit parts and
// blanks around. 12/13/2011 fails because 13 is taken as the month, not swapped into the day. ISO
// order, a two-digit year and a trailing time all give 0.
const StrToDateCase strToDateCases[] = {
    {"ShortDate", QStringLiteral("01/09/2011"), 40787},
    {"DayBelowThirteen", QStringLiteral("09/01/2011"), EncodeDate(2011, 1, 9)},
    {"OneDigitDayAndMonth", QStringLiteral("1/9/2011"), 40787},
    {"BlanksAround", QStringLiteral(" 01/09/2011 "), 40787},
    {"LeapDay", QStringLiteral("29/02/2012"), EncodeDate(2012, 2, 29)},
    {"NoSuchDay", QStringLiteral("29/02/2011"), 0},
    {"MonthThirteen", QStringLiteral("12/13/2011"), 0},
    {"Empty", QString(), 0},
    {"Letters", QStringLiteral("hier"), 0},
    {"IsoOrder", QStringLiteral("2011-09-01"), 0},
    {"TwoDigitYear", QStringLiteral("01/09/11"), 0},
    {"WithTime", QStringLiteral("01/09/2011 10:00"), 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrToDateOrZeroCases, ::testing::ValuesIn(strToDateCases),
    [](const auto& info) { return std::string(info.param.name); });

// --- the school's date separator ----------------------------------------------

// Each helper that writes a date, in a French-speaking and a German-speaking
// school: the slash stands for the school's separator; the names and the
// exchanged form do not change.
struct SeparatorCase {
    const char* name;
    // The call is kept in a function so that it runs only inside the test, after ScopedLanguage
    // has set the school's language. A value computed when the table is built would miss that
    // setting.
    std::function<QString()> text;
    QString french;
    QString german;
};

void PrintTo(const SeparatorCase& c, std::ostream* os)
{
    *os << c.name;
}

class SeparatorCases : public ::testing::TestWithParam<SeparatorCase> { };

TEST_P(SeparatorCases, FollowTheSchoolsLanguage)
{
    const SeparatorCase& c = GetParam();
    // Runs each row once for "F" and once for "D", pairing each language with its expected text.
    // SCOPED_TRACE adds the code to any failure, so the two passes can be told apart.
    for (const auto& [langue, expected] :
        {std::pair{QStringLiteral("F"), c.french}, {QStringLiteral("D"), c.german}}) {
        SCOPED_TRACE(langue.toStdString());
        // Holds the language for this pass only; the object is destroyed at the end of each loop
        // iteration.
        const ScopedLanguage school{langue};
        InEachLocale([&] { EXPECT_EQ(c.text(), expected); });
    }
}

// Returns the message of the EOrvoError that EncodeDateToStr throws, or an empty string when the
// call returns normally. This lets a refusal be compared like any other text.
QString EncodeError(int day, int month, int year)
{
    try {
        EncodeDateToStr(day, month, year);
    } catch (const EOrvoError& e) {
        return e.message();
    }
    return QString();
}

// The refusal message keeps its French wording in both schools but writes day and month unpadded
// with the school's separator: 29/2/2011 or 29.2.2011. FormatShortDateOrEmpty also drops leading
// zeros, while the other numeric helpers pad. Passing u'/' to FormatDate overrides the school's
// separator, so the exchanged form is the same in both columns. The last two rows show
// StrToDateOrZero reading both the school's own form and the slash.
const SeparatorCase separatorCases[] = {
    {"FormatDate", [] { return FormatDate(At(2013, 3, 14, 10, 30)); }, QStringLiteral("14/03/2013"),
        QStringLiteral("14.03.2013")},
    {"DateToStrOrEmpty", [] { return DateToStrOrEmpty(At(2012, 11, 2)); }, QStringLiteral("02/11/2012"),
        QStringLiteral("02.11.2012")},
    {"FormatDateOrEmpty", [] { return FormatDateOrEmpty(-1.25); }, QStringLiteral("29/12/1899"),
        QStringLiteral("29.12.1899")},
    {"FormatDayDateOrEmpty", [] { return FormatDayDateOrEmpty(At(2026, 12, 15)); },
        QStringLiteral("mar. 15/12/2026"), QStringLiteral("Di 15.12.2026")},
    {"FormatShortDateOrEmpty", [] { return FormatShortDateOrEmpty(At(2026, 9, 1)); },
        QStringLiteral("1/9/2026"), QStringLiteral("1.9.2026")},
    {"FormatShortDateOrEmptyTwoDigits", [] { return FormatShortDateOrEmpty(At(2026, 11, 30)); },
        QStringLiteral("30/11/2026"), QStringLiteral("30.11.2026")},
    {"FormatShortDateOrEmptyOfNoDate", [] { return FormatShortDateOrEmpty(0); }, QString(), QString()},
    {"EncodeDateToStr", [] { return EncodeDateToStr(30, 6, 2013); }, QStringLiteral("30/06/2013"),
        QStringLiteral("30.06.2013")},
    {"EncodeDateToStrRefusal", [] { return EncodeError(29, 2, 2011); },
        QStringLiteral("Date incorrecte : 29/2/2011"), QStringLiteral("Date incorrecte : 29.2.2011")},
    {"DateInputForm", [] { return DateInputForm(); }, QStringLiteral("jj/mm/aaaa"),
        QStringLiteral("TT.MM.JJJJ")},
    {"LongDateKeepsItsForm", [] { return FormatLongDate(At(2013, 3, 14)); }, QStringLiteral("14 mars 2013"),
        QStringLiteral("14 März 2013")},
    {"ExchangedFormKeepsTheSlash", [] { return FormatDate(At(2013, 3, 14), u'/'); },
        QStringLiteral("14/03/2013"), QStringLiteral("14/03/2013")},
    {"ReadsBackWhatItShows", [] { return FormatDate(StrToDateOrZero(DateToStrOrEmpty(At(2013, 3, 14)))); },
        QStringLiteral("14/03/2013"), QStringLiteral("14.03.2013")},
    {"ReadsTheSlashInBothSchools", [] { return FormatDate(StrToDateOrZero(QStringLiteral("14/03/2013"))); },
        QStringLiteral("14/03/2013"), QStringLiteral("14.03.2013")},
};

INSTANTIATE_TEST_SUITE_P(Cases, SeparatorCases, ::testing::ValuesIn(separatorCases),
    [](const auto& info) { return std::string(info.param.name); });

// What one helper shows, the other reads back.
TEST(DateText, ShortDateReadsBack)
{
    // Each date goes out through DateToStrOrEmpty and back through StrToDateOrZero, and must
    // return to the same count. This includes 1850 and year 1, whose counts are negative.
    for (const TDateTime day : {EncodeDate(2011, 9, 1), EncodeDate(2012, 1, 12), EncodeDate(1950, 12, 31),
             EncodeDate(1850, 5, 1), EncodeDate(1, 1, 1)})
        EXPECT_EQ(StrToDateOrZero(DateToStrOrEmpty(day)), day);
}
}  // namespace

}  // namespace DateTextTestFile
