/*
 * Tests the column builders of the report-card grid. PeriodColumns takes the model's rules (total
 * type, tab and titles for a language) and a period's kind, maxima and lock flag, and returns the
 * columns. Each case flattens that list with Describe into one string per column and compares it
 * with the expected lines. Further tests cover the widths and editors, the total columns, the
 * mention choices, when a period counts as locked, which periods ShownPeriods returns on a given
 * day, and the bounds of a running period.
 */
#include "reportcards/BulletinColumns.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace BulletinColumnsTestFile {

using namespace Qt::StringLiterals;

namespace {

// A column as one line: prefix, title, row 1, then "ro" for read-only and
// "lock" for the locked colours.
QString Describe(const TBulletinColumn& column)
{
    // An empty maximum leaves a trailing '|', as in "REMARQUES|Remarques|"; the flags follow only
    // when set, always ro before lock.
    QString text = column.Prefix + QLatin1Char('|') + column.Title + QLatin1Char('|') + column.Maximum;
    if (column.ReadOnly)
        text += QStringLiteral("|ro");
    if (column.Locked)
        text += QStringLiteral("|lock");
    return text;
}

QStringList Describe(const QList<TBulletinColumn>& columns)
{
    QStringList lines;
    for (const TBulletinColumn& column : columns)
        lines.append(Describe(column));
    return lines;
}

// The inputs of one PeriodColumns call, in braces order, plus the expected Describe lines.
struct PeriodCase {
    const char* name;
    int typeTotal;
    int tab;
    int typePeriode;
    int typeCoteComport;
    bool locked;
    QString langue;
    QStringList expected;
};

// CTest lists a case by its name rather than by its bytes.
void PrintTo(const PeriodCase& c, std::ostream* os)
{
    *os << c.name;
}

class PeriodColumnsTest : public testing::TestWithParam<PeriodCase> { };

TEST_P(PeriodColumnsTest, ShowsTheColumnsOfItsKind)
{
    const PeriodCase& c = GetParam();
    // Aggregate initialisation: the braces must follow the order of the struct's members.
    const TBulletinColumnRules rules{c.typeTotal, c.tab, BulletinTitles(c.langue)};
    // 20 and 10 are the grade and behaviour maxima; they reappear as row 1 of COTATION_MATIERE and
    // of numeric behaviour columns in the expected lines.
    const TBulletinPeriodKind periode{c.typePeriode, c.typeCoteComport, 20, 10, c.locked};
    EXPECT_EQ(Describe(PeriodColumns(rules, periode)), c.expected);
}

// A named empty list, so that MentionAnnualShowsNothing reads as expecting no column at all.
const QStringList NoColumn;

// Each case reads name, total type, tab, period type, behaviour type, locked, language, columns.
// For example, MaximaLetters (total 7, behaviour 2) adds a read-only MAX_MATIERE first and shows
// "SG" where CompetenceGrid (total 3) shows "TB"; LockedMentionStaysOpen keeps MENTION editable
// while REMARQUES becomes ro and lock; GermanTitles has an empty grade title.
INSTANTIATE_TEST_SUITE_P(Kinds, PeriodColumnsTest,
    testing::Values(PeriodCase{"PlainPeriodic", 1, 0, 1, 0, false, u"F"_s,
                        {u"COTATION_MATIERE|Cote|20"_s, u"REMARQUES|Remarques|"_s}},
        PeriodCase{"NumericBehaviourAnnual", 1, 1, 1, 1, false, u"F"_s,
            {u"COTATION_MATIERE|Cote|20"_s, u"COTATION_COMPORTEMENT|Comp|10"_s}},
        PeriodCase{"LetterBehaviourPrevious", 2, 2, 1, 2, false, u"F"_s,
            {u"COTATION_MATIERE|Cote|20"_s, u"COTATION_COMPORTEMENT|Comp|TB"_s}},
        PeriodCase{"CompetenceGrid", 3, 0, 1, 2, false, u"F"_s,
            {u"COTATION_MATIERE|C.S.|"_s, u"COTATION_COMPORTEMENT|Comp|TB"_s, u"ATTITUDE_TRAVAIL|AV|TB"_s,
                u"REMARQUES|Remarques|"_s}},
        PeriodCase{"CompetenceWithoutBehaviour", 3, 1, 1, 0, false, u"F"_s,
            {u"COTATION_MATIERE|C.S.|"_s, u"ATTITUDE_TRAVAIL|AV|"_s}},
        PeriodCase{"MaximaLetters", 7, 1, 1, 2, false, u"F"_s,
            {u"MAX_MATIERE|Max.||ro"_s, u"COTATION_MATIERE|Cote|20"_s, u"COTATION_COMPORTEMENT|Comp|SG"_s,
                u"ATTITUDE_TRAVAIL|AV|SG"_s}},
        PeriodCase{"MaximaNumericBehaviour", 7, 1, 1, 1, false, u"F"_s,
            {u"MAX_MATIERE|Max.||ro"_s, u"COTATION_MATIERE|Cote|20"_s, u"COTATION_COMPORTEMENT|Comp|10"_s,
                u"ATTITUDE_TRAVAIL|AV|"_s}},
        PeriodCase{"MaximaWithoutBehaviour", 7, 1, 1, 0, false, u"F"_s,
            {u"MAX_MATIERE|Max.||ro"_s, u"COTATION_MATIERE|Cote|20"_s}},
        PeriodCase{"Maxima5HasNoAttitude", 5, 1, 2, 2, false, u"F"_s,
            {u"MAX_MATIERE|Max.||ro"_s, u"COTATION_MATIERE|Cote|20"_s, u"COTATION_COMPORTEMENT|Comp|TB"_s}},
        PeriodCase{
            "MentionPeriodic", 5, 0, 5, 0, false, u"F"_s, {u"MENTION|Hinweis|"_s, u"REMARQUES|Remarques|"_s}},
        PeriodCase{"MentionAnnualShowsNothing", 5, 1, 5, 0, false, u"F"_s, NoColumn},
        PeriodCase{"MentionAnnualWithBehaviour", 7, 1, 5, 1, false, u"F"_s,
            {u"COTATION_COMPORTEMENT|Comp|10"_s, u"ATTITUDE_TRAVAIL|AV|"_s}},
        PeriodCase{"LockedPeriodic", 7, 0, 1, 2, true, u"F"_s,
            {u"MAX_MATIERE|Max.||ro|lock"_s, u"COTATION_MATIERE|Cote|20|ro|lock"_s,
                u"COTATION_COMPORTEMENT|Comp|SG|ro|lock"_s, u"ATTITUDE_TRAVAIL|AV|SG"_s,
                u"REMARQUES|Remarques||ro|lock"_s}},
        PeriodCase{"LockedAnnualLastColumn", 3, 1, 1, 2, true, u"F"_s,
            {u"COTATION_MATIERE|C.S.||ro|lock"_s, u"COTATION_COMPORTEMENT|Comp|TB|ro|lock"_s,
                u"ATTITUDE_TRAVAIL|AV|TB|ro|lock"_s}},
        PeriodCase{"LockedMentionStaysOpen", 5, 0, 5, 0, true, u"F"_s,
            {u"MENTION|Hinweis|"_s, u"REMARQUES|Remarques||ro|lock"_s}},
        PeriodCase{"GermanTitles", 1, 0, 1, 1, false, u"D"_s,
            {u"COTATION_MATIERE||20"_s, u"COTATION_COMPORTEMENT|SV|10"_s, u"REMARQUES|Anmerkungen|"_s}}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

// A mention period of a model with total type 5 and tab 0 yields three columns: the mention in a
// 180-wide combo, a 35-wide column limited to 30 characters, and a 250-wide edit limited to 250.
TEST(PeriodColumns, SizesAndEditorsFollowTheColumn)
{
    const TBulletinColumnRules rules{5, 0, BulletinTitles(QStringLiteral("F"))};
    const QList<TBulletinColumn> mention = PeriodColumns(rules, {5, 1, 20, 10, false});
    ASSERT_EQ(mention.size(), 3);
    EXPECT_EQ(mention[0].Width, 180);
    EXPECT_EQ(mention[0].Editor, TGridEditor::ComboList);
    EXPECT_EQ(mention[1].Width, 35);
    EXPECT_EQ(mention[1].MaxLength, 30);
    EXPECT_EQ(mention[2].Width, 250);
    EXPECT_EQ(mention[2].MaxLength, 250);
    EXPECT_EQ(mention[2].Editor, TGridEditor::Edit);
}

// With both maxima at 0, Maximum stays a null QString rather than "0", so row 1 prints nothing.
TEST(PeriodColumns, AMaximumOfZeroLeavesRowOneEmpty)
{
    const TBulletinColumnRules rules{1, 1, BulletinTitles(QStringLiteral("F"))};
    const QList<TBulletinColumn> columns = PeriodColumns(rules, {1, 1, 0, 0, false});
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].Maximum, QString());
    EXPECT_EQ(columns[1].Maximum, QString());
}

// Every total column is read-only and 33 wide; only the deliberation flag appends AJOURNE as a
// fourth column.
TEST(TotalColumns, PostponementOnlyInDeliberation)
{
    EXPECT_EQ(Describe(TotalColumns(false)),
        QStringList({u"TOTAL_AN|Total||ro"_s, u"TOTAL_MAX|Max||ro"_s, u"POURCENT|%||ro"_s}));
    EXPECT_EQ(Describe(TotalColumns(true)),
        QStringList(
            {u"TOTAL_AN|Total||ro"_s, u"TOTAL_MAX|Max||ro"_s, u"POURCENT|%||ro"_s, u"AJOURNE|Ajrn.||ro"_s}));
    for (const TBulletinColumn& column : TotalColumns(true))
        EXPECT_EQ(column.Width, 33) << column.Prefix.toStdString();
}

// Both lists start with an empty item; the true layout gives the colour words that
// ApplyBulletinCellColors paints in Alternative mode.
TEST(MentionItems, ByLayout)
{
    EXPECT_EQ(MentionItems(false),
        QStringList({QString(), u"1. Gute Fortschritte"_s, u"2. Begrenzte Fortschritte"_s,
            u"3. Unzureichende Fortschritte"_s}));
    EXPECT_EQ(MentionItems(true), QStringList({QString(), u"grün"_s, u"orange"_s, u"rot"_s}));
}

struct LockCase {
    int tab;
    bool embedded;
    bool running;
    bool active;
    bool locked;
};

// Fields in order: tab, embedded, running, active, expected. In these cases, tab 0 outside
// embedded mode locks only an active period that is not running, tab 1 locks unless the period is
// running, tab 2 locks even a running period, and both embedded cases lock while running.
TEST(IsPeriodLocked, ByTabModeAndLock)
{
    const LockCase cases[] = {
        {0, false, true, true, false},
        {0, false, false, true, true},
        {0, false, false, false, false},
        {1, false, false, true, true},
        {1, false, true, true, false},
        {2, false, true, false, true},
        {0, true, true, false, true},
        {1, true, true, true, true},
    };
    for (const LockCase& c : cases) {
        EXPECT_EQ(IsPeriodLocked(c.tab, c.embedded, c.running, c.active), c.locked)
            << "tab " << c.tab << " embedded " << c.embedded << " running " << c.running << " active "
            << c.active;
    }
}

// Period date ranges, the day tested, and the indices ShownPeriods must return, in order.
struct ShownCase {
    const char* name;
    QList<TPeriodDates> periodes;
    TDateTime today;
    QList<int> shown;
};

// CTest lists a case by its name rather than by its bytes.
void PrintTo(const ShownCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShownPeriodsTest : public testing::TestWithParam<ShownCase> { };

TEST_P(ShownPeriodsTest, ByDate)
{
    EXPECT_EQ(ShownPeriods(GetParam().periodes, GetParam().today), GetParam().shown);
}

// Three periods, the last two overlapping in December.
const QList<TPeriodDates> Year = {{EncodeDate(2011, 9, 1), EncodeDate(2011, 10, 31)},
    {EncodeDate(2011, 11, 1), EncodeDate(2011, 12, 31)}, {EncodeDate(2011, 12, 15), EncodeDate(2012, 3, 31)}};
// A gap in November; two periods end on one day.
const QList<TPeriodDates> Gaps = {{EncodeDate(2011, 9, 1), EncodeDate(2011, 10, 31)},
    {EncodeDate(2011, 9, 15), EncodeDate(2011, 10, 31)}, {EncodeDate(2011, 12, 1), EncodeDate(2011, 12, 31)}};
// A period whose dates were never set.
const QList<TPeriodDates> Undated = {{0, 0}, {EncodeDate(2011, 9, 1), EncodeDate(2011, 10, 31)}};

// A day inside ranges shows every period it falls in: 20 Dec 2011 lies in periods 1 and 2.
// Otherwise the period that ended most recently before the day is shown: on 15 Nov 2011 in Gaps,
// two periods ended on 31 Oct and only the first, index 0, is returned. An undated period (end 0)
// counts as long ended, so it is shown until a real end has passed, and nothing is shown before
// any period has ended.
INSTANTIATE_TEST_SUITE_P(Dates, ShownPeriodsTest,
    testing::Values(ShownCase{"Running", Year, EncodeDate(2011, 10, 15), {0}},
        ShownCase{"FirstDay", Year, EncodeDate(2011, 11, 1), {1}},
        ShownCase{"LastDay", Year, EncodeDate(2011, 10, 31), {0}},
        ShownCase{"Overlapping", Year, EncodeDate(2011, 12, 20), {1, 2}},
        ShownCase{"BeforeAny", Year, EncodeDate(2011, 8, 20), {}},
        ShownCase{"AfterAll", Year, EncodeDate(2012, 5, 15), {2}},
        ShownCase{"GapTakesFirstOfEquals", Gaps, EncodeDate(2011, 11, 15), {0}},
        ShownCase{"GapLater", Gaps, EncodeDate(2012, 1, 15), {2}},
        ShownCase{"UndatedEndedLongAgo", Undated, EncodeDate(2011, 8, 20), {0}},
        ShownCase{"UndatedLosesToARealEnd", Undated, EncodeDate(2011, 11, 20), {1}},
        ShownCase{"NoPeriod", {}, EncodeDate(2011, 11, 20), {}}),
    [](const testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

// Both bounds are inclusive; one day is 1 in TDateTime, so start - 1 and end + 1 are the
// neighbouring days.
TEST(IsPeriodRunning, TakesBothEnds)
{
    const TDateTime start = EncodeDate(2011, 9, 1);
    const TDateTime end = EncodeDate(2011, 10, 31);
    EXPECT_TRUE(IsPeriodRunning(start, end, start));
    EXPECT_TRUE(IsPeriodRunning(start, end, end));
    EXPECT_FALSE(IsPeriodRunning(start, end, start - 1));
    EXPECT_FALSE(IsPeriodRunning(start, end, end + 1));
}

}  // namespace

}  // namespace BulletinColumnsTestFile
