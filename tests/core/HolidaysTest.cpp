/*
 * Tests the school holiday table held in JoursConge. Filling it for "F" puts 36 fixed dates, from
 * 27/09/2011 to 28/05/2012, after a zero in entry 0. Filling it for "D" leaves zero as the only
 * holiday, and any other language string gives the French table. IsConge is checked against those
 * dates, against the days around them and against dates that carry a time of day. The fixture
 * empties the table after each test because every test shares it.
 */
#include "core/Holidays.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace HolidaysTestFile {

namespace {
// The holidays of the French-speaking schools, in the order of the table.
const QStringList frenchHolidays = {
    QStringLiteral("27/09/2011"),
    QStringLiteral("31/10/2011"),
    QStringLiteral("01/11/2011"),
    QStringLiteral("02/11/2011"),
    QStringLiteral("03/11/2011"),
    QStringLiteral("04/11/2011"),
    QStringLiteral("11/11/2011"),
    QStringLiteral("26/12/2011"),
    QStringLiteral("27/12/2011"),
    QStringLiteral("28/12/2011"),
    QStringLiteral("29/12/2011"),
    QStringLiteral("30/12/2011"),
    QStringLiteral("02/01/2012"),
    QStringLiteral("03/01/2012"),
    QStringLiteral("04/01/2012"),
    QStringLiteral("05/01/2012"),
    QStringLiteral("06/01/2012"),
    QStringLiteral("20/02/2012"),
    QStringLiteral("21/02/2012"),
    QStringLiteral("22/02/2012"),
    QStringLiteral("23/02/2012"),
    QStringLiteral("24/02/2012"),
    QStringLiteral("02/04/2012"),
    QStringLiteral("03/04/2012"),
    QStringLiteral("04/04/2012"),
    QStringLiteral("05/04/2012"),
    QStringLiteral("06/04/2012"),
    QStringLiteral("09/04/2012"),
    QStringLiteral("10/04/2012"),
    QStringLiteral("11/04/2012"),
    QStringLiteral("12/04/2012"),
    QStringLiteral("13/04/2012"),
    QStringLiteral("01/05/2012"),
    QStringLiteral("17/05/2012"),
    QStringLiteral("18/05/2012"),
    QStringLiteral("28/05/2012"),
};

// School days and weekends between the holidays, and dates with a time.
const TDateTime notHolidays[] = {
    EncodeDate(2011, 9, 26),
    EncodeDate(2011, 9, 28),
    EncodeDate(2011, 11, 5),
    EncodeDate(2011, 11, 7),
    EncodeDate(2011, 12, 31),
    EncodeDate(2012, 4, 7),
    EncodeDate(2012, 5, 29),
    EncodeDate(2012, 9, 27),
    EncodeDate(2011, 11, 1) + EncodeTime(10, 0),
    EncodeDate(2011, 9, 27) + EncodeTime(0, 0, 0, 1),
};

class Holidays : public ::testing::Test {
protected:
    // JoursConge outlives each test, so it is zeroed here; otherwise a French fill would still be
    // in place when the next test starts.
    void TearDown() override { JoursConge.fill(0); }
};

TEST_F(Holidays, FrenchTableHoldsTheFixedDatesInOrder)
{
    FillJoursConge(QStringLiteral("F"));
    // Pinning the count makes sure the loop below checks the whole table, even if the list is
    // edited.
    ASSERT_EQ(frenchHolidays.size(), 36);
    // The dates start at entry 1, so list index i is compared with entry i + 1.
    EXPECT_EQ(JoursConge[0], 0);
    for (int i = 0; i < frenchHolidays.size(); ++i) {
        bool ok = false;
        EXPECT_EQ(JoursConge[i + 1], ParseDate(frenchHolidays[i], &ok)) << "entry " << i + 1;
        // A date that fails to parse stops the test here rather than being compared as whatever
        // ParseDate returns on failure.
        ASSERT_TRUE(ok);
    }
}

TEST_F(Holidays, InFrenchTheFixedDatesAndZeroAreHolidays)
{
    FillJoursConge(QStringLiteral("F"));
    for (const QString& text : frenchHolidays)
        EXPECT_TRUE(IsConge(ParseDate(text))) << text.toStdString();
    EXPECT_TRUE(IsConge(0));
    // 01/11/2011 at 10:00 and 27/09/2011 plus one millisecond fall on holiday days yet are
    // refused, so IsConge matches the whole value, not only its day.
    for (const TDateTime date : notHolidays)
        EXPECT_FALSE(IsConge(date)) << FormatDate(date).toStdString() << " " << date;
}

TEST_F(Holidays, InGermanOnlyZeroIsAHoliday)
{
    // Filling "F" first shows that "D" replaces the French dates rather than adding to them.
    FillJoursConge(QStringLiteral("F"));
    FillJoursConge(QStringLiteral("D"));
    EXPECT_TRUE(IsConge(0));
    for (const QString& text : frenchHolidays)
        EXPECT_FALSE(IsConge(ParseDate(text))) << text.toStdString();
    for (const TDateTime date : notHolidays)
        EXPECT_FALSE(IsConge(date));
}

TEST_F(Holidays, AnyLanguageButGermanIsFrench)
{
    // The empty string, lower-case "d" and "N" all give the French table. Each pass starts from
    // "D", so 28/05/2012, the last French date, can only come from this fill.
    for (const QString& langue : {QString(), QStringLiteral("d"), QStringLiteral("N")}) {
        FillJoursConge(QStringLiteral("D"));
        FillJoursConge(langue);
        EXPECT_TRUE(IsConge(EncodeDate(2012, 5, 28))) << langue.toStdString();
    }
}
}  // namespace

}  // namespace HolidaysTestFile
