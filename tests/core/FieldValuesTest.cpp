/*
 * Tests the field-value helpers in two ways. The fixture tests write each helper's QVariant into a
 * real table on each backend and read it back. The plain tests inspect the QVariants directly.
 * SetUp creates the FIELD_VALUES table. roundTrip then inserts one value into a new row and
 * selects it back, together with the database's own NULL test, so each case is judged by what the
 * database stored.
 */
#include "core/FieldValues.h"

#include "TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace FieldValuesTestFile {

namespace {
// A time under one minute, used to show that the time writer drops seconds.
const TDateTime FifteenSeconds = EncodeTime(0, 0, 15);

// --- writing through a real table -------------------------------------------

class FieldValuesTable : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // Creating the table would fail on a skipped backend or after a failed base setup, so
        // SetUp stops early.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE FIELD_VALUES (ID INTEGER PRIMARY KEY, N INTEGER, S VARCHAR(50), "
                            "B VARCHAR(1), D TIMESTAMP)"));
    }

    // Writes one value into a column of a new row and reads it back, with
    // whether the database holds NULL.
    std::pair<QVariant, bool> roundTrip(const QString& column, const QVariant& value)
    {
        // Each call takes the next ID, so several round trips in one test never collide on the
        // primary key.
        const int id = ++m_lastId;
        QSqlQuery insert(dataModule().Database());
        insert.prepare(QStringLiteral("INSERT INTO FIELD_VALUES (ID, %1) VALUES (?, ?)").arg(column));
        insert.addBindValue(id);
        insert.addBindValue(value);
        EXPECT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        QSqlQuery select(dataModule().Database());
        select.prepare(
            QStringLiteral("SELECT %1, CASE WHEN %1 IS NULL THEN 1 ELSE 0 END FROM FIELD_VALUES WHERE ID = ?")
                .arg(column));
        select.addBindValue(id);
        EXPECT_TRUE(select.exec() && select.next()) << select.lastError().text().toStdString();
        // The second column is 1 only when the stored value IS NULL.
        return {select.value(0), select.value(1).toInt() == 1};
    }

    int m_lastId = 0;
};

struct ValueCase {
    const char* name;
    const char* column;
    QVariant value;
    bool null;
    // Compared only for cases whose null is false.
    QString text;  // the value read back, as text, when not NULL
};

// Writers that end in OrNull turn blank text, zero or a missing time into NULL, while
// SetFieldStrOrNull keeps " a " with its spaces and SetFieldInt writes 0 as 0. A date with no time
// of day, or one under a minute such as 15 seconds, gives NULL from the time writer.
const ValueCase valueCases[] = {
    {"BlankTextIsNull", "S", SetFieldStrOrNull(QStringLiteral("   ")), true, {}},
    {"EmptyTextIsNull", "S", SetFieldStrOrNull(QString()), true, {}},
    {"TabsAndNewLinesAreBlank", "S", SetFieldStrOrNull(QStringLiteral("\t\n ")), true, {}},
    {"TextIsKeptUntrimmed", "S", SetFieldStrOrNull(QStringLiteral(" a ")), false, QStringLiteral(" a ")},
    {"ZeroIsNull", "N", SetFieldIntOrNull(0), true, {}},
    {"NonZeroInteger", "N", SetFieldIntOrNull(-7), false, QStringLiteral("-7")},
    {"ZeroIsWrittenByTheIntegerWriter", "N", SetFieldInt(0), false, QStringLiteral("0")},
    {"TrueIsOne", "B", SetFieldBool(true), false, QStringLiteral("1")},
    {"FalseIsZero", "B", SetFieldBool(false), false, QStringLiteral("0")},
    {"DateZeroIsNull", "D", SetFieldDate(0), true, {}},
    {"TimeZeroIsNull", "D", SetFieldTimeOrNull(0), true, {}},
    {"MidnightIsNoTime", "D", SetFieldTimeOrNull(EncodeDate(2024, 1, 5)), true, {}},
    {"TimeUnderAMinuteIsNoTime", "D", SetFieldTimeOrNull(FifteenSeconds), true, {}},
};

TEST_P(FieldValuesTable, WritesEachValueAsTheRulesSay)
{
    // All cases run in one test, and SCOPED_TRACE names the case in any failure message.
    for (const ValueCase& c : valueCases) {
        SCOPED_TRACE(c.name);
        const auto [read, isNull] = roundTrip(QLatin1String(c.column), c.value);
        EXPECT_EQ(isNull, c.null);
        if (!c.null) {
            EXPECT_EQ(read.toString(), c.text);
        }
    }
}

struct DateCase {
    const char* name;
    QVariant value;
    TDateTime expected;  // read back through DateTimeFromSql
};

TEST_P(FieldValuesTable, DatesAndTimesReadBackAsWritten)
{
    // The date writer drops the time of day, so 18:45 on a day reads back as that day. The time
    // writer keeps only hours and minutes on day zero, so 0.5 plus 15 seconds reads back as 0.5,
    // and 02:30:59.999 reads back as 02:30.
    const DateCase cases[] = {
        {"DateDropsTheTimeOfDay", SetFieldDate(EncodeDate(2024, 1, 5) + EncodeTime(18, 45)),
            EncodeDate(2024, 1, 5)},
        {"DateInSummerTime", SetFieldDate(EncodeDate(2024, 7, 1)), EncodeDate(2024, 7, 1)},
        {"DateOfTheDaySavingChange", SetFieldDate(EncodeDate(2024, 3, 31) + EncodeTime(2, 30)),
            EncodeDate(2024, 3, 31)},
        {"TimeDropsSecondsAndHasNoDate", SetFieldTimeOrNull(0.5 + FifteenSeconds), 0.5},
        {"TimeOfADateKeepsOnlyHoursAndMinutes",
            SetFieldTimeOrNull(EncodeDate(2024, 3, 31) + EncodeTime(2, 30, 59, 999)), EncodeTime(2, 30)},
        {"LastMinuteOfTheDay", SetFieldTimeOrNull(EncodeTime(23, 59, 59)), EncodeTime(23, 59)},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [read, isNull] = roundTrip(QStringLiteral("D"), c.value);
        // A NULL leaves nothing to convert, so the case stops here.
        ASSERT_FALSE(isNull);
        EXPECT_EQ(DateTimeFromSql(read), c.expected);
    }
}

TEST_P(FieldValuesTable, TimeIsStoredOnTheDayZero)
{
    // Only the time is written, which is noon plus 15 seconds.
    roundTrip(QStringLiteral("D"), SetFieldTimeOrNull(0.5 + FifteenSeconds));
    // The database itself sees 30/12/1899 12:00:00: a bound timestamp finds it.
    QSqlQuery query(dataModule().Database());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM FIELD_VALUES WHERE D = ?"));
    query.addBindValue(DateTimeToSql(0.5));
    ASSERT_TRUE(query.exec() && query.next()) << query.lastError().text().toStdString();
    // Exactly one match shows that the seconds were dropped and that the date part is day zero.
    EXPECT_EQ(query.value(0).toInt(), 1);
}

TEST_P(FieldValuesTable, BoolReadsBackTrue)
{
    EXPECT_TRUE(FieldIsTrue(roundTrip(QStringLiteral("B"), SetFieldBool(true)).first));
    EXPECT_FALSE(FieldIsTrue(roundTrip(QStringLiteral("B"), SetFieldBool(false)).first));
    // FieldIsTrue also accepts an integer 1 read from the integer column N.
    EXPECT_TRUE(FieldIsTrue(roundTrip(QStringLiteral("N"), 1).first)) << "an integer column holding 1";
}

// Each TEST_P of the fixture is instantiated for the database backends.
ORVO_INSTANTIATE_BACKENDS(FieldValuesTable);

// --- the values themselves -------------------------------------------------

TEST(FieldValues, NullsCarryTheColumnType)
{
    const QVariant integer = SetFieldIntOrNull(0);
    EXPECT_TRUE(integer.isNull());
    // A NULL made by an OrNull writer keeps its type, here Int, so the bound NULL still names the
    // column's type.
    EXPECT_EQ(integer.typeId(), QMetaType::Int);
    const QVariant text = SetFieldStrOrNull(QStringLiteral(" "));
    EXPECT_TRUE(text.isNull());
    EXPECT_EQ(text.typeId(), QMetaType::QString);
    for (const QVariant& date : {SetFieldDate(0), SetFieldTimeOrNull(0)}) {
        EXPECT_TRUE(date.isNull());
        EXPECT_EQ(date.typeId(), QMetaType::QDateTime);
    }
}

TEST(FieldValues, FieldIsTrueOnlyForTheTextOne)
{
    // Only the text "1" and the integer 1 are true. A leading blank, "true", empty text, an
    // invalid QVariant and a typed null string are all false.
    const std::pair<QVariant, bool> cases[] = {
        {QStringLiteral("1"), true},
        {1, true},
        {QStringLiteral("0"), false},
        {QStringLiteral(" 1"), false},
        {QStringLiteral("true"), false},
        {QStringLiteral(""), false},
        {QVariant(), false},
        {QVariant(QMetaType::fromType<QString>()), false},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(FieldIsTrue(value), expected) << value.toString().toStdString();
}
}  // namespace

}  // namespace FieldValuesTestFile
