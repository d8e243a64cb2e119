/*
 * Checks four text helpers through parameterised case tables. IndexOfString finds the first exact,
 * case-sensitive match in a list. NextToken reads one separator-delimited token from a 1-based
 * position and moves the position past it. SplitString appends tokens to a list, taking runs of
 * separators as one, and CRLFToSpace turns each CR LF pair into one blank. Each table's case names
 * become the test names, and a PrintTo overload prints only the name when a case fails.
 */
#include "core/TextHelpers.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace TextHelpersTestFile {

namespace {
struct IndexCase {
    const char* name;
    QString text;
    qsizetype index;
};

void PrintTo(const IndexCase& c, std::ostream* os)
{
    *os << c.name;
}

class IndexOfStringCases : public ::testing::TestWithParam<IndexCase> { };

// The list holds NC at 0 and again at 3, and the empty string last, so a found text reports its
// first index: NC gives 0, never 3.
TEST_P(IndexOfStringCases, FindsTheFirstExactMatch)
{
    const QStringList list = {
        QStringLiteral("NC"), QStringLiteral("nc"), QStringLiteral("N.C."), QStringLiteral("NC"), QString()};
    EXPECT_EQ(IndexOfString(GetParam().text, list), GetParam().index);
}

// A single blank is not the empty string, so a blank gives -1 while QString() matches the last
// entry, at 4.
const IndexCase indexCases[] = {
    {"First", QStringLiteral("NC"), 0},
    {"CaseCounts", QStringLiteral("nc"), 1},
    {"Middle", QStringLiteral("N.C."), 2},
    {"MixedCaseIsNone", QStringLiteral("Nc"), -1},
    {"BlankIsNotEmpty", QStringLiteral(" "), -1},
    {"Empty", QString(), 4},
    {"Absent", QStringLiteral("NB"), -1},
};

INSTANTIATE_TEST_SUITE_P(Cases, IndexOfStringCases, ::testing::ValuesIn(indexCases),
    [](const auto& info) { return std::string(info.param.name); });

// IndexOfString accepts a QStringList and a std::array alike, and an empty list gives -1.
TEST(IndexOfString, TakesAnyListOfTexts)
{
    EXPECT_EQ(IndexOfString(QStringLiteral("a"), QStringList()), -1);
    const std::array<QString, 3> codes = {QStringLiteral("-"), QStringLiteral("NB"), QStringLiteral("N.B.")};
    EXPECT_EQ(IndexOfString(QStringLiteral("N.B."), codes), 2);
}

struct TokenCase {
    const char* name;
    QString text;
    QChar separator;
    qsizetype position;
    QString token;
    qsizetype next;
};

void PrintTo(const TokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class NextTokenCases : public ::testing::TestWithParam<TokenCase> { };

// position is 1-based and updated in place. It ends one past the separator that closed the token,
// or at the text's length + 1 when the token runs to the end.
TEST_P(NextTokenCases, ReadsOneTokenAndMovesPastItsSeparator)
{
    const TokenCase& c = GetParam();
    qsizetype position = c.position;
    EXPECT_EQ(NextToken(c.text, c.separator, position), c.token);
    EXPECT_EQ(position, c.next);
}

// Trace of First: in ab;c from 1 the token runs up to the ';' at 3, so ab comes back and position
// becomes 4. Leading separators are skipped and positions below 1 act as 1. A position past the
// end gives an empty token, with position set to length + 1, as 10 in a;b gives 4.
const TokenCase tokenCases[] = {
    {"First", QStringLiteral("ab;c"), u';', 1, QStringLiteral("ab"), 4},
    {"Last", QStringLiteral("ab;c"), u';', 4, QStringLiteral("c"), 5},
    {"WholeText", QStringLiteral("abc"), u';', 1, QStringLiteral("abc"), 4},
    {"SkipsLeadingSeparators", QStringLiteral(";;a;b"), u';', 1, QStringLiteral("a"), 5},
    {"FromTheMiddleOfAToken", QStringLiteral("abc;d"), u';', 2, QStringLiteral("bc"), 5},
    {"OnlySeparatorsLeft", QStringLiteral("a;;"), u';', 2, QString(), 4},
    {"EmptyText", QString(), u';', 1, QString(), 1},
    {"PositionBelowOne", QStringLiteral("a;b"), u';', 0, QStringLiteral("a"), 3},
    {"PositionBeyondTheText", QStringLiteral("a;b"), u';', 10, QString(), 4},
    {"OtherSeparator", QStringLiteral("a;b,c"), u',', 1, QStringLiteral("a;b"), 5},
    {"BlanksKept", QStringLiteral(" a ;b"), u';', 1, QStringLiteral(" a "), 5},
};

INSTANTIATE_TEST_SUITE_P(Cases, NextTokenCases, ::testing::ValuesIn(tokenCases),
    [](const auto& info) { return std::string(info.param.name); });

struct SplitCase {
    const char* name;
    QString text;
    QStringList tokens;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitStringCases : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SplitStringCases, RunsOfSeparatorsCountAsOne)
{
    QStringList tokens;
    SplitString(GetParam().text, u';', tokens);
    EXPECT_EQ(tokens, GetParam().tokens);
}

// A trailing run of two or more separators adds one empty token, and so does a text made only of
// separators. A single trailing separator adds nothing, and an empty text adds no token at all.
const SplitCase splitCases[] = {
    {"TwoSeparatorsBetween", QStringLiteral("a;;b"), {QStringLiteral("a"), QStringLiteral("b")}},
    {"OneSeparatorAtTheEnd", QStringLiteral("a;b;"), {QStringLiteral("a"), QStringLiteral("b")}},
    {"TwoSeparatorsAtTheEnd", QStringLiteral("a;b;;"), {QStringLiteral("a"), QStringLiteral("b"), QString()}},
    {"ThreeSeparatorsAtTheEnd", QStringLiteral("a;b;;;"),
        {QStringLiteral("a"), QStringLiteral("b"), QString()}},
    {"LeadingSeparators", QStringLiteral(";;a;b"), {QStringLiteral("a"), QStringLiteral("b")}},
    {"Three", QStringLiteral("a;;;b;c"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    {"NoSeparator", QStringLiteral("abc"), {QStringLiteral("abc")}},
    {"BlanksKept", QStringLiteral(" a ; b "), {QStringLiteral(" a "), QStringLiteral(" b ")}},
    {"OnlyASeparator", QStringLiteral(";"), {QString()}},
    {"OnlySeparators", QStringLiteral(";;;"), {QString()}},
    {"Empty", QString(), {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SplitStringCases, ::testing::ValuesIn(splitCases),
    [](const auto& info) { return std::string(info.param.name); });

// SplitString appends rather than replacing, so entries already in the list stay first.
TEST(SplitString, AppendsToTheList)
{
    QStringList tokens = {QStringLiteral("x")};
    SplitString(QStringLiteral("a,b"), u',', tokens);
    EXPECT_EQ(tokens, (QStringList{QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b")}));
}

struct CRLFCase {
    const char* name;
    QString text;
    QString result;
};

void PrintTo(const CRLFCase& c, std::ostream* os)
{
    *os << c.name;
}

class CRLFToSpaceCases : public ::testing::TestWithParam<CRLFCase> { };

TEST_P(CRLFToSpaceCases, ReplacesEachPairByOneBlank)
{
    EXPECT_EQ(CRLFToSpace(GetParam().text), GetParam().result);
}

// Only the exact pair CR then LF is replaced: a lone CR or LF stays, and so does LF followed by
// CR. In a CR CR LF b the first CR is left and the pair after it becomes the blank.
const CRLFCase crlfCases[] = {
    {"TwoLineBreaks", QStringLiteral("a\r\nb\r\nc"), QStringLiteral("a b c")},
    {"LoneLineFeed", QStringLiteral("a\nb"), QStringLiteral("a\nb")},
    {"LoneCarriageReturn", QStringLiteral("a\rb"), QStringLiteral("a\rb")},
    {"LineFeedThenReturn", QStringLiteral("a\n\rb"), QStringLiteral("a\n\rb")},
    {"ReturnBeforeAPair", QStringLiteral("a\r\r\nb"), QStringLiteral("a\r b")},
    {"PairsOnly", QStringLiteral("\r\n\r\n"), QStringLiteral("  ")},
    {"Empty", QString(), QString()},
};

INSTANTIATE_TEST_SUITE_P(Cases, CRLFToSpaceCases, ::testing::ValuesIn(crlfCases),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

}  // namespace TextHelpersTestFile
