/*
 * Checks TDecimal, a number built from an integer and a power of ten, on the cases where binary
 * doubles go wrong. The cases cover parsing typed text with half-up or directed rounding to a
 * count of significant digits, exact sums and products, comparison by value, quotients rounded
 * once, and conversion to and from double, int and the general text format. Text and Parsed turn
 * every result into its general-format string, so each expectation compares two plain strings,
 * with "none" standing for text that Parse refuses.
 */
#include "core/Decimal.h"

#include <QString>

#include <gtest/gtest.h>

#include <limits>

namespace DecimalTestFile {

namespace {

// The value's digits, as the general format writes them with every digit it
// keeps.
QString Text(TDecimal value)
{
    // Asking for MaxDigits keeps the general format from rounding what it prints: 12,35 stays
    // 12,35 here, where ToGeneral(3) would give 12,4.
    return value.ToGeneral(TDecimal::MaxDigits);
}

// Parses Latin-1 text to the given count of significant digits. HalfUp is the default, so most
// cases name only the text and the digits.
QString Parsed(const char* text, int digits, TRounding rounding = TRounding::HalfUp)
{
    const std::optional<TDecimal> value = TDecimal::Parse(QString::fromLatin1(text), digits, rounding);
    // An empty optional becomes "none", which the cases use for text that Parse refuses.
    return value ? Text(*value) : QStringLiteral("none");
}

TEST(DecimalTest, ReadsTheDigitsTypedAndRoundsThemHalfUp)
{
    // digits counts significant digits, not decimals: 0,0001235 kept to 3 gives 0,000124, and 1234
    // kept to 3 gives 1230.
    const struct {
        const char* text;
        int digits;
        const char* value;
    } cases[] = {
        // Ties go up on the decimal digits; a double holds each of these
        // just below the tie and would round it down.
        {"12,35", 3, "12,4"},
        {"14,45", 3, "14,5"},
        {"13,95", 3, "14"},
        {"12,25", 3, "12,3"},
        {"1,005", 3, "1,01"},
        {"0,285", 2, "0,29"},
        {"99,95", 3, "100"},
        {"12,34", 3, "12,3"},
        {"12,3499999999999999999999", 3, "12,3"},  // more digits than a double holds
        {"12,3500000000000000000001", 3, "12,4"},
        {"0,0001235", 3, "0,000124"},
        {"0,000", 3, "0"},
        {"-12,35", 3, "-12,4"},  // a tie goes away from zero
        {"+7", 3, "7"},
        {" 007,50 ", 3, "7,5"},
        {"1234", 3, "1230"},
        {"1,2345E03", 3, "1230"},
        {"1,235e-2", 3, "0,0124"},
        {"123456789012345678901", 18, "1,23456789012345679E20"},
        {"12.35", 3, "none"},  // the point is not the workstation's separator
        {"12,3,4", 3, "none"},
        {"", 3, "none"},
        {",", 3, "none"},
        {"1E", 3, "none"},
        {"NC", 3, "none"},
    };
    // The text and the digits are streamed into the failure message so that a failing row of the
    // table can be found.
    for (const auto& c : cases)
        EXPECT_EQ(Parsed(c.text, c.digits), QString::fromLatin1(c.value)) << c.text << " / " << c.digits;
}

// On a positive value, Up raises the last kept digit when any dropped digit is non-zero and Down
// drops it: 20,0000000000000000001 to 18 digits gives 20,0000000000000001 or 20. An all-zero tail
// stays 20 even under Up, and 9,99 to 2 digits under Up carries into 10.
TEST(DecimalTest, DirectedRoundingKeepsABoundOnTheDigitsDropped)
{
    EXPECT_EQ(Parsed("20,0000000000000000001", 18, TRounding::Up), QStringLiteral("20,0000000000000001"));
    EXPECT_EQ(Parsed("20,0000000000000000001", 18, TRounding::Down), QStringLiteral("20"));
    EXPECT_EQ(Parsed("20,0000000000000000000", 18, TRounding::Up), QStringLiteral("20"));
    EXPECT_EQ(Parsed("9,99", 2, TRounding::Up), QStringLiteral("10"));
}

TEST(DecimalTest, SumsAndProductsAreExact)
{
    // 0,1 + 0,2 is 0,3 here, not 0,30000000000000004.
    EXPECT_EQ(TDecimal(1, -1) + TDecimal(2, -1), TDecimal(3, -1));
    // A default TDecimal is zero, as ComparesByValue also checks.
    TDecimal total;
    // A thousand additions of 0,01 must land exactly on 10, where repeated double additions drift
    // away from it.
    for (int i = 0; i < 1000; ++i)
        total += TDecimal(1, -2);
    EXPECT_EQ(Text(total), QStringLiteral("10"));
    EXPECT_EQ(Text(TDecimal(1235, -2) - TDecimal(1235, -2)), QStringLiteral("0"));
    EXPECT_EQ(Text(TDecimal(125, -1) * TDecimal(8)), QStringLiteral("100"));
    // (12,3 + 12,4) halved is exactly 12,35, so a later half-up rounding still sees the tie.
    EXPECT_EQ(Text((TDecimal(123, -1) + TDecimal(124, -1)).Half()), QStringLiteral("12,35"));
    // 1E30 + 0,001 spans 34 significant digits; only the leading ones survive, so the sum prints
    // as 1E30.
    EXPECT_EQ(Text(TDecimal(1, 30) + TDecimal(1, -3)), QStringLiteral("1E30"));  // past 18 digits
}

TEST(DecimalTest, ComparesByValue)
{
    EXPECT_EQ(TDecimal(10, -1), TDecimal(1));
    EXPECT_LT(TDecimal(-5), TDecimal(0));
    EXPECT_LT(TDecimal(12349, -3), TDecimal(1235, -2));
    // 1E20 is greater than 999999999E10 (9,99999999E18) although its integer is smaller, so the
    // comparison weighs the exponents too. The next line checks the mirror case for negatives.
    EXPECT_GT(TDecimal(1, 20), TDecimal(999999999, 10));
    EXPECT_LT(TDecimal(-1, 20), TDecimal(-999999999, 10));
    // Zero with any exponent equals the default value.
    EXPECT_EQ(TDecimal(0, 5), TDecimal());
}

TEST(DecimalTest, QuotientsAreRoundedOnceHalfUp)
{
    // Each case divides a by b and keeps digits significant digits, rounding once, half up.
    const struct {
        TDecimal a;
        TDecimal b;
        int digits;
        const char* value;
    } cases[] = {
        {TDecimal(2498), TDecimal(40), 3, "62,5"},  // 62,45 exactly: a double gives 62,4
        {TDecimal(1249), TDecimal(20), 3, "62,5"}, {TDecimal(1), TDecimal(3), 3, "0,333"},
        {TDecimal(2), TDecimal(3), 3, "0,667"}, {TDecimal(1800), TDecimal(40), 3, "45"},
        {TDecimal(-1), TDecimal(8), 2, "-0,13"}, {TDecimal(1), TDecimal(7), 18, "0,142857142857142857"},
        {TDecimal(999999), TDecimal(1, -3), 3, "1000000000"},
        {TDecimal(5), TDecimal(), 3, "0"},  // no divisor
    };
    // 999999 / 0,001 is 999999000, which rounds up to 1000000000 at 3 digits. Dividing by zero
    // yields zero instead of failing.
    for (const auto& c : cases)
        EXPECT_EQ(Text(TDecimal::Quotient(c.a, c.b, c.digits)), QString::fromLatin1(c.value)) << c.value;
}

TEST(DecimalTest, ConversionsAndTheGeneralFormat)
{
    // FromDouble returns an optional: 12.35, which a double cannot hold exactly, comes back as
    // 12,35, and infinity gives no value.
    EXPECT_EQ(Text(*TDecimal::FromDouble(12.35)), QStringLiteral("12,35"));
    EXPECT_EQ(Text(*TDecimal::FromDouble(20)), QStringLiteral("20"));
    EXPECT_FALSE(TDecimal::FromDouble(std::numeric_limits<double>::infinity()));
    EXPECT_DOUBLE_EQ(TDecimal(1235, -2).ToDouble(), 12.35);
    // Truncated drops the fraction toward zero, so -12,99 gives -12, and 1E30, past int's range,
    // gives int's maximum.
    EXPECT_EQ(TDecimal(1299, -2).Truncated(), 12);
    EXPECT_EQ(TDecimal(-1299, -2).Truncated(), -12);
    EXPECT_EQ(TDecimal(1, 30).Truncated(), std::numeric_limits<int>::max());
    EXPECT_EQ(TDecimal(1235, -2).ToGeneral(3), QStringLiteral("12,4"));
    // With a second argument of 2, 1234 at 3 digits is written 1,23E03, while 0,00005 with one
    // argument comes out as 5E-5.
    EXPECT_EQ(TDecimal(1234).ToGeneral(3, 2), QStringLiteral("1,23E03"));
    EXPECT_EQ(TDecimal(5, -5).ToGeneral(3), QStringLiteral("5E-5"));
    EXPECT_EQ(TDecimal().ToGeneral(3), QStringLiteral("0"));
}

}  // namespace

}  // namespace DecimalTestFile
