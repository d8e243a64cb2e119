/*
 * Checks that the number-to-text helpers give the same text in every locale InEachLocale runs them
 * under. IntToStrOrEmpty gives empty text for zero and uses no thousands separator.
 * FloatToStrOrEmpty gives empty text for both zeros, uses a decimal comma and keeps up to 15
 * significant digits. It switches to exponent form from 1E15 up and below 0,0001, and writes NAN
 * or INF. FormatGeneral rounds to a given number of significant digits and pads the exponent to a
 * given width.
 */
#include "core/NumberFormat.h"

#include "MonthFirstLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace NumberFormatTestFile {

namespace {
TEST(NumberFormat, IntToStrOrEmpty)
{
    InEachLocale([] {
        EXPECT_EQ(IntToStrOrEmpty(0), QString());
        EXPECT_EQ(IntToStrOrEmpty(7), QStringLiteral("7"));
        EXPECT_EQ(IntToStrOrEmpty(-12), QStringLiteral("-12"));
        EXPECT_EQ(IntToStrOrEmpty(1234567), QStringLiteral("1234567")) << "no thousands separator";
        // INT_MIN is the one int value whose negation overflows, yet it still prints in full.
        EXPECT_EQ(IntToStrOrEmpty(INT_MIN), QStringLiteral("-2147483648"));
    });
}

struct FloatCase {
    const char* name;
    double value;
    QString text;
};

void PrintTo(const FloatCase& c, std::ostream* os)
{
    *os << c.name;
}

class FloatToStrOrEmptyCases : public ::testing::TestWithParam<FloatCase> { };

TEST_P(FloatToStrOrEmptyCases, GeneralFormatWithDecimalComma)
{
    InEachLocale([] { EXPECT_EQ(FloatToStrOrEmpty(GetParam().value), GetParam().text); });
}

const FloatCase floatCases[] = {
    {"Zero", 0.0, QString()},
    {"NegativeZero", -0.0, QString()},
    {"Whole", 1.0, QStringLiteral("1")},
    {"WholeWithZeros", 100.0, QStringLiteral("100")},
    {"Decimal", 12.5, QStringLiteral("12,5")},
    {"Negative", -12.5, QStringLiteral("-12,5")},
    {"BelowOne", 0.1, QStringLiteral("0,1")},
    {"BinaryNoiseRoundedAway", 0.1 + 0.2, QStringLiteral("0,3")},
    {"Third", 1.0 / 3.0, QStringLiteral("0,333333333333333")},
    {"TwoThirdsRoundUp", 2.0 / 3.0, QStringLiteral("0,666666666666667")},
    {"ManyDigits", 12345.678, QStringLiteral("12345,678")},
    {"FifteenIntegerDigits", 999999999999999.0, QStringLiteral("999999999999999")},
    {"SixteenIntegerDigits", 1e15, QStringLiteral("1E15")},
    {"RoundsIntoSixteenDigits", 999999999999999.9, QStringLiteral("1E15")},
    {"LargeWithDecimals", 1234567890123456.0, QStringLiteral("1,23456789012346E15")},
    {"Huge", 1e20, QStringLiteral("1E20")},
    {"HugeNegative", -2.5e20, QStringLiteral("-2,5E20")},
    {"SmallestFixed", 0.0001, QStringLiteral("0,0001")},
    {"SmallFixed", 0.00015, QStringLiteral("0,00015")},
    {"BelowSmallestFixed", 0.00001, QStringLiteral("1E-5")},
    {"Tiny", 1.5e-7, QStringLiteral("1,5E-7")},
    {"NotANumber", qQNaN(), QStringLiteral("NAN")},
    {"Infinite", -qInf(), QStringLiteral("-INF")},
};

INSTANTIATE_TEST_SUITE_P(Cases, FloatToStrOrEmptyCases, ::testing::ValuesIn(floatCases),
    [](const auto& info) { return std::string(info.param.name); });

struct GeneralCase {
    const char* name;
    double value;
    int precision;
    int exponentDigits;
    QString text;
};

void PrintTo(const GeneralCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatGeneralCases : public ::testing::TestWithParam<GeneralCase> { };

TEST_P(FormatGeneralCases, RoundsToTheSignificantDigits)
{
    const GeneralCase& c = GetParam();
    InEachLocale([&] { EXPECT_EQ(FormatGeneral(c.value, c.precision, c.exponentDigits), c.text); });
}

// 1234 has more integer digits than the 3 significant ones, giving 1,23E03 with the exponent
// padded to two digits. 999.6 rounds to 1000 and likewise becomes 1E03. 12.25 is exact in binary,
// so 12,3 shows a true tie rounding up. 123.456 at 4 digits stays in fixed form as 123,5.
const GeneralCase generalCases[] = {
    {"ThreeDigits", 15.5, 3, 2, QStringLiteral("15,5")},
    {"RoundedToThree", 12.3456, 3, 2, QStringLiteral("12,3")},
    {"TieRoundsUp", 12.25, 3, 2, QStringLiteral("12,3")},
    {"Whole", 7.0, 3, 2, QStringLiteral("7")},
    {"Hundred", 100.0, 3, 2, QStringLiteral("100")},
    {"Small", 0.05, 3, 2, QStringLiteral("0,05")},
    {"FourIntegerDigits", 1234.0, 3, 2, QStringLiteral("1,23E03")},
    {"RoundsIntoFourDigits", 999.6, 3, 2, QStringLiteral("1E03")},
    {"NegativeExponentPadded", 0.00001234, 3, 2, QStringLiteral("1,23E-05")},
    {"FourDigits", 123.456, 4, 0, QStringLiteral("123,5")},
    {"ZeroIsZero", 0.0, 3, 2, QStringLiteral("0")},
};

INSTANTIATE_TEST_SUITE_P(Cases, FormatGeneralCases, ::testing::ValuesIn(generalCases),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

}  // namespace NumberFormatTestFile
