/*
 * Table-driven checks of ParseInteger, ParseDecimal and ParseFloat: each case pairs a text with
 * the value the parser must return, std::nullopt meaning the text is refused. Every table feeds a
 * value-parameterised suite whose instances are named after the case. The PrintTo overloads make
 * failure messages show that name as well.
 */
#include "core/NumberText.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

#include <optional>

namespace NumberTextTestFile {

namespace {
// One row of the integer table; its name doubles as the gtest instance name, so it must be unique
// within the table and hold only letters, digits or underscores.
struct IntegerCase {
    const char* name;
    QString text;
    std::optional<int> value;
};

// gtest finds this overload by argument-dependent lookup and prints the case's name instead of a
// dump of the struct's bytes.
void PrintTo(const IntegerCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParseIntegerCases : public ::testing::TestWithParam<IntegerCase> { };

TEST_P(ParseIntegerCases, ReadsAnIntegerOrNothing)
{
    // Two optionals compare equal only when both are empty or both hold the same int, so a refused
    // text must yield nullopt, not 0.
    EXPECT_EQ(ParseInteger(GetParam().text), GetParam().value);
}

// Blanks around the digits and one sign are accepted; blanks inside, separators, hexadecimal
// prefixes, a lone sign and empty text are not. Largest is 2147483647 = 2^31 − 1, the top of a
// 32-bit int, and TooLarge is one past it, so overflow must be refused rather than wrapped.
const IntegerCase integerCases[] = {
    {"Digits", QStringLiteral("9"), 9},
    {"LeadingBlank", QStringLiteral(" 9"), 9},
    {"TrailingBlank", QStringLiteral("9 "), 9},
    {"PlusSign", QStringLiteral("+9"), 9},
    {"MinusSign", QStringLiteral("-12"), -12},
    {"LeadingZeros", QStringLiteral("007"), 7},
    {"Zero", QStringLiteral("0"), 0},
    {"Largest", QStringLiteral("2147483647"), 2147483647},
    {"TooLarge", QStringLiteral("2147483648"), std::nullopt},
    {"Decimal", QStringLiteral("9.0"), std::nullopt},
    {"DecimalComma", QStringLiteral("9,0"), std::nullopt},
    {"BlankInside", QStringLiteral("1 000"), std::nullopt},
    {"Hexadecimal", QStringLiteral("$A"), std::nullopt},
    {"HexadecimalC", QStringLiteral("0x0A"), std::nullopt},
    {"Letters", QStringLiteral("abc"), std::nullopt},
    {"SignOnly", QStringLiteral("-"), std::nullopt},
    {"TwoSigns", QStringLiteral("+-9"), std::nullopt},
    {"ArabicIndicDigits", QString::fromUtf8("\xd9\xa9"), std::nullopt},
    {"Empty", QString(), std::nullopt},
    {"BlanksOnly", QStringLiteral("   "), std::nullopt},
};

// The lambda turns each case's name into its instance name, e.g.
// Cases/ParseIntegerCases.ReadsAnIntegerOrNothing/Digits.
INSTANTIATE_TEST_SUITE_P(Cases, ParseIntegerCases, ::testing::ValuesIn(integerCases),
    [](const auto& info) { return std::string(info.param.name); });

struct DecimalCase {
    const char* name;
    QString text;
    std::optional<double> value;
};

void PrintTo(const DecimalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParseDecimalCases : public ::testing::TestWithParam<DecimalCase> { };

TEST_P(ParseDecimalCases, ReadsADecimalOrNothing)
{
    // The doubles are compared exactly, so parsing "2,54" must give the very double that the
    // literal 2.54 gives.
    EXPECT_EQ(ParseDecimal(GetParam().text), GetParam().value);
}

// Either a comma or a point may separate the fraction, but only one separator is allowed, with no
// exponent, infinity, NaN or trailing unit.
const DecimalCase decimalCases[] = {
    {"Comma", QStringLiteral("2,54"), 2.54},
    {"Point", QStringLiteral("2.54"), 2.54},
    {"Integer", QStringLiteral("3"), 3},
    {"Negative", QStringLiteral("-1,5"), -1.5},
    {"PlusSign", QStringLiteral("+1,5"), 1.5},
    {"BlanksAround", QStringLiteral(" 3,32 "), 3.32},
    {"NoWholePart", QStringLiteral(",5"), 0.5},
    {"NoFraction", QStringLiteral("2,"), 2},
    {"TwoSeparators", QStringLiteral("1.234,5"), std::nullopt},
    {"SeparatorOnly", QStringLiteral(","), std::nullopt},
    {"Exponent", QStringLiteral("1e3"), std::nullopt},
    {"Infinity", QStringLiteral("inf"), std::nullopt},
    {"NotANumber", QStringLiteral("nan"), std::nullopt},
    {"Letters", QStringLiteral("abc"), std::nullopt},
    {"Unit", QStringLiteral("2,54 cm"), std::nullopt},
    {"Empty", QString(), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseDecimalCases, ::testing::ValuesIn(decimalCases),
    [](const auto& info) { return std::string(info.param.name); });

class ParseFloatCases : public ::testing::TestWithParam<DecimalCase> { };

TEST_P(ParseFloatCases, ReadsTheWorkstationsNotationOrNothing)
{
    // Same case type as the decimals, different rules.
    EXPECT_EQ(ParseFloat(GetParam().text), GetParam().value);
}

// Unlike ParseDecimal, only a comma separates the fraction and an exponent is read: "1,23E03" is
// 1.23 × 10^3 = 1230 and "5e-1" is 0.5. A point, a dangling E, an exponent beyond the range of
// double and the text "NC" are refused.
const DecimalCase floatCases[] = {
    {"Comma", QStringLiteral("12,5"), 12.5},
    {"Integer", QStringLiteral("20"), 20},
    {"BlanksAround", QStringLiteral(" 7,25 "), 7.25},
    {"Negative", QStringLiteral("-1"), -1},
    {"NoWholePart", QStringLiteral(",5"), 0.5},
    {"NoFraction", QStringLiteral("2,"), 2},
    {"ExponentOfTheGeneralFormat", QStringLiteral("1,23E03"), 1230},
    {"NegativeExponent", QStringLiteral("5e-1"), 0.5},
    {"Point", QStringLiteral("12.5"), std::nullopt},
    {"TwoCommas", QStringLiteral("1,2,3"), std::nullopt},
    {"ExponentWithoutDigits", QStringLiteral("1E"), std::nullopt},
    {"ExponentWithoutMantissa", QStringLiteral("E3"), std::nullopt},
    {"OutOfRange", QStringLiteral("1E999"), std::nullopt},
    {"Infinity", QStringLiteral("inf"), std::nullopt},
    {"NotGraded", QStringLiteral("NC"), std::nullopt},
    {"Blank", QStringLiteral(" "), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseFloatCases, ::testing::ValuesIn(floatCases),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

}  // namespace NumberTextTestFile
