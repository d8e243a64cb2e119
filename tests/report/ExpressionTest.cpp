/*
 * Tests the report expression language from source text to result text. Most cases parse a source,
 * evaluate it against a fixed table of names and a language code, and compare the result's text.
 * Parameterised suites cover plain values, number detection and conversions of extreme numbers.
 * Separate tests cover the bound on text length, the step budget shared through a resolver, the
 * names an expression reads, parse errors, the limits on nesting and length, and the reading of
 * colour texts.
 */
#include "report/Expression.h"

#include <QHash>

#include <gtest/gtest.h>

namespace ExpressionTestFile {

using report::EExpressionError;
using report::EvalContext;
using report::Expression;

namespace {

// Parses and evaluates in one call, with "F" as the default language. A parse error throws out of
// here, so the value suites hold only sources that parse.
QString Evaluate(const QString& source, const QString& language = QStringLiteral("F"))
{
    // Static so the capture-less lambda below can reach it. Keys are upper case because names are
    // matched after upper-casing, so [note] finds NOTE. Values are texts: numbers use the decimal
    // comma ("12,5"), and NAN, INF and ENORME feed the cases on values that are not finite or are
    // very large.
    static const QHash<QString, QString> names = {
        {QStringLiteral("NOTE"), QStringLiteral("12,5")},
        {QStringLiteral("MAX"), QStringLiteral("20")},
        {QStringLiteral("SEXE"), QStringLiteral("F")},
        {QStringLiteral("NOM"), QStringLiteral("Dupont")},
        {QStringLiteral("NAISSANCE"), QStringLiteral("03/09/2011")},
        {QStringLiteral("COULEURECHEC"), QStringLiteral("255")},
        {QStringLiteral("BLEU"), QStringLiteral("$FF0000")},
        {QStringLiteral("LINE#"), QStringLiteral("3")},
        {QStringLiteral("NEUF"), QStringLiteral("9")},
        {QStringLiteral("ENORME"), QStringLiteral("1e300")},
        {QStringLiteral("NAN"), QStringLiteral("nan")},
        {QStringLiteral("INF"), QStringLiteral("-inf")},
    };
    EvalContext context;
    context.language = language;
    // QHash::value returns an empty text for an unknown key, which is what a missing name must
    // give: [Inconnu] yields "".
    context.resolve = [](const QString& name) { return names.value(name); };
    // The result is compared as text, so numbers come back in the engine's own form: 0.5 + 0.25
    // gives "0,75" and [NOTE] * 2 gives "25", with no decimals.
    return Expression::Parse(source).Evaluate(context).ToText();
}

// One value case: the source given to Evaluate and the exact text it must produce. Both are UTF-8
// literals, which is why accented results such as "née" compare correctly.
struct Case {
    const char* source;
    const char* expected;
};

// gtest finds this overload through argument-dependent lookup and uses it to name parameter values
// in its messages; printing only the source keeps those messages readable.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.source;
}

// Fixture shared by the three value suites (Language, IsNumber, Conversions); it holds no state of
// its own.
class ExpressionValues : public ::testing::TestWithParam<Case> { };

TEST_P(ExpressionValues, Evaluates)
{
    // Both sides are std::string so gtest prints them on a mismatch; the streamed source tells
    // which case failed.
    EXPECT_EQ(Evaluate(QString::fromUtf8(GetParam().source)).toStdString(), GetParam().expected)
        << GetParam().source;
}

// Numbers compare as numbers ("9" < "10"), other texts as texts; names
// ignore case; a missing name is empty.
INSTANTIATE_TEST_SUITE_P(Language, ExpressionValues,
    ::testing::Values(Case{"[note]", "12,5"}, Case{"[Inconnu]", ""}, Case{"[NOTE] < [MAX]", "1"},
        Case{"[NEUF] < 10", "1"}, Case{"[NEUF] < \"10\"", "1"}, Case{"\"abc\" < \"abd\"", "1"},
        Case{"[SEXE] = \"F\"", "1"}, Case{"[SEXE] <> \"F\"", "0"}, Case{"[sexe] = \"f\"", "0"},
        Case{"[NOTE] * 2", "25"}, Case{"[NOTE] / 0", ""}, Case{"-[MAX] + 1", "-19"}, Case{"1 + 2 * 3", "7"},
        Case{"(1 + 2) * 3", "9"}, Case{"[NOM] & \" \" & [SEXE]", "Dupont F"},
        Case{"If([SEXE] = \"F\", \"née\", \"né\")", "née"},
        Case{"if([SEXE] = \"M\", \"né\", \"née\")", "née"}, Case{"If([Inconnu], \"oui\", \"non\")", "non"},
        Case{"not [NEUF] = 9 or 1 = 1", "1"}, Case{"[NEUF] > 5 and [NOTE] > 13", "0"},
        Case{"IsOdd([Line#])", "1"}, Case{"IsEven([Line#])", "0"}, Case{"IsOdd(4)", "0"},
        Case{"ParseDate(\"01/09/2011\")", "40787"}, Case{"ParseDate(\"31/02/2011\")", ""},
        Case{"FormatDate([NAISSANCE], \"dd.mm.yyyy\")", "03.09.2011"},
        Case{"FormatDate([NAISSANCE], \"dd. mm. yyyy\")", "03. 09. 2011"},
        Case{"FormatDate([NAISSANCE], \"dddd d mmmm yyyy\")", "samedi 3 septembre 2011"},
        Case{"FormatDate([NAISSANCE], \"dddd d mmmm\", \"D\")", "Samstag 3 September"},
        Case{
            "FormatDate(ParseDate(\"14/02/2024\"), \"dddd d mmmm yyyy\", \"D\")", "Mittwoch 14 Februar 2024"},
        Case{"FormatDate(\"\", \"dd.mm.yyyy\")", ""}, Case{"Color([CouleurEchec])", "#ff0000"},
        Case{"Color([BLEU])", "#0000ff"}, Case{"Color(\"#00FF00\")", "#00ff00"}, Case{"Color(\"rouge\")", ""},
        Case{"\"il dit \"\"oui\"\"\"", "il dit \"oui\""}, Case{"0.5 + 0.25", "0,75"}));

// IsNumber reads a text as the comparisons do, decimal comma included; a
// comparison with a text that is not a number compares texts, so a cell
// below a threshold is tested as IsNumber(cell) and cell < threshold.
INSTANTIATE_TEST_SUITE_P(IsNumber, ExpressionValues,
    ::testing::Values(Case{"IsNumber([NOTE])", "1"}, Case{"IsNumber(\"12,5\")", "1"},
        Case{"IsNumber(\" 7 \")", "1"}, Case{"IsNumber(\"45%\")", "0"}, Case{"IsNumber(\"NC\")", "0"},
        Case{"IsNumber(\"\")", "0"}, Case{"IsNumber([Inconnu])", "0"}, Case{"IsNumber([NAN])", "0"},
        Case{"IsNumber(3 * 2)", "1"}, Case{"\"45%\" < \"50\"", "1"}, Case{"\"100%\" < \"50\"", "1"},
        Case{"IsNumber(\"45%\") and \"45%\" < \"50\"", "0"},
        Case{"IsNumber(\"12,5\") and \"12,5\" < \"50\"", "1"},
        Case{"IsNumber(\"NC\") and \"NC\" < \"50\"", "0"},
        Case{"isnumber(\"60\") and \"60\" < \"50\"", "0"}));

// IsOdd and IsEven look at the whole part of any number, far beyond what
// an integer holds; a whole number past 2^53 is even (doubles there are);
// what is not a number (NaN, infinity) counts as 0. Dates out of range are
// no date. None of these converts a double to an integer it does not fit.
INSTANTIATE_TEST_SUITE_P(Conversions, ExpressionValues,
    ::testing::Values(Case{"IsOdd(2147483647)", "1"}, Case{"IsOdd(2147483648)", "0"},
        Case{"IsOdd(2147483649)", "1"}, Case{"IsEven(-2147483649)", "0"}, Case{"IsOdd(-2147483649)", "1"},
        Case{"IsOdd(4294967297)", "1"}, Case{"IsOdd(9223372036854775807)", "0"},
        Case{"IsEven(9223372036854775808 * 4)", "1"}, Case{"IsOdd(-9223372036854775809 * 1000)", "0"},
        Case{"IsOdd(2.5)", "0"}, Case{"IsOdd(-2.5)", "1"}, Case{"IsOdd(-0.5)", "1"},
        Case{"IsOdd([ENORME])", "0"}, Case{"IsEven([ENORME] * -1)", "1"}, Case{"IsOdd([NAN])", "0"},
        Case{"IsEven([NAN])", "1"}, Case{"IsEven([INF])", "1"}, Case{"IsOdd([ENORME] * [ENORME])", "0"},
        Case{"FormatDate([ENORME], \"dd/mm/yyyy\")", ""}, Case{"FormatDate(-99999999999, \"yyyy\")", ""},
        Case{"FormatDate([NAN], \"yyyy\")", ""}, Case{"[ENORME] * 10 > 1", "1"},
        Case{"99999999999999999999 & \"\"", "1e+20"}));

// A text may grow to a bound, not beyond: the evaluation stops.
TEST(Expression, TextsLongerThanTheBoundStopTheEvaluation)
{
    // Exactly half the bound, so "[A] & [A]" reaches MaxTextLength and is accepted, while one more
    // character (the "!") goes one past it and must throw EEvaluationLimit.
    const QString half(report::EvalBudget::MaxTextLength / 2, u'x');
    EvalContext context;
    context.resolve = [&](const QString&) { return half; };
    EXPECT_EQ(Expression::Parse(QStringLiteral("[A] & [A]")).Evaluate(context).ToText().size(),
        report::EvalBudget::MaxTextLength);
    EXPECT_THROW(
        Expression::Parse(QStringLiteral("[A] & [A] & \"!\"")).Evaluate(context), report::EEvaluationLimit);
}

// Steps are counted across the evaluations a resolver starts with the same
// budget: a name that evaluates an expression reading itself again stops.
TEST(Expression, StepsSharedThroughTheResolverStopEndlessReading)
{
    // Each evaluation reads [A] twice, and each reading evaluates this same expression again, so
    // the work doubles with every level.
    const Expression twice = Expression::Parse(QStringLiteral("[A] & [A]"));
    report::EvalBudget budget;
    EvalContext context;
    // Every nested evaluation started by the resolver draws on this one budget, so steps add up
    // across levels instead of restarting at zero.
    context.budget = &budget;
    int depth = 0;
    context.resolve = [&](const QString&) {
        // Caps the resolver's own recursion at 40 levels. Readings still grow as powers of two up
        // to that cap, so the shared step count is what must stop the evaluation.
        if (depth > 40)
            return QString();
        ++depth;
        // left(1) keeps every returned text one character long, so the text bound cannot be what
        // stops the evaluation; only the step count can.
        const QString value = twice.Evaluate(context).ToText().left(1);
        --depth;
        return value;
    };
    // The limit thrown in a deep evaluation passes up through every resolver call to this outer
    // evaluation.
    EXPECT_THROW(twice.Evaluate(context), report::EEvaluationLimit);
    // The counter ends above MaxSteps: the step that crossed the bound was counted before the
    // throw.
    EXPECT_GT(budget.steps, report::EvalBudget::MaxSteps);
}

// Checks that the language argument chooses the day and month names: "D" gives German names and
// the default "F" gives French names.
TEST(Expression, FormatsDatesInTheGivenLanguage)
{
    EXPECT_EQ(Evaluate(QStringLiteral("FormatDate([NAISSANCE], \"dddd d mmmm yyyy\")"), QStringLiteral("D")),
        QStringLiteral("Samstag 3 September 2011"));
    EXPECT_EQ(Evaluate(QStringLiteral("FormatDate(ParseDate(\"01/08/2011\"), \"d mmmm\")")),
        QStringLiteral("1 août"));
}

// Names() collects names from both branches of If, whichever branch would be taken. The names are
// upper-cased and keep their "#" suffix.
TEST(Expression, NamesItReadsAreUpperCased)
{
    const Expression e = Expression::Parse(QStringLiteral("If([Sexe] = \"F\", [Page#], [TotalPages#])"));
    EXPECT_TRUE(e.Names().contains(QStringLiteral("SEXE")));
    EXPECT_TRUE(e.Names().contains(QStringLiteral("PAGE#")));
    EXPECT_TRUE(e.Names().contains(QStringLiteral("TOTALPAGES#")));
}

// Each parameter is a source that Parse must refuse.
class ExpressionErrors : public ::testing::TestWithParam<const char*> { };

// Passes only if Parse throws EExpressionError. A syntax error's message starts with "expression
// incorrecte"; a limit's message contains "trop".
TEST_P(ExpressionErrors, AreRefusedWithAMessage)
{
    try {
        Expression::Parse(QString::fromUtf8(GetParam()));
        FAIL() << "accepted: " << GetParam();
    } catch (const EExpressionError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("expression incorrecte"))
            || e.message().contains(QStringLiteral("trop")))
            << e.message().toStdString();
    }
}

// Unknown functions (nothing can reach files or processes), broken syntax.
INSTANTIATE_TEST_SUITE_P(Language, ExpressionErrors,
    ::testing::Values("", "1 +", "[NOM", "\"abc", "System(\"rm -rf /\")", "LoadFile(\"x\")", "If(1, 2)",
        "(1 + 2", "1 2", "NOM = 1", "[] = 1", "@", "FormatDate()"));

// Checks that deep nesting is refused by Parse with EExpressionError rather than driving the
// parser into unbounded recursion.
TEST(Expression, DeepNestingIsRefusedNotOverflowed)
{
    // 200 nested parentheses around a single number.
    const QString deep = QString(200, u'(') + QStringLiteral("1") + QString(200, u')');
    EXPECT_THROW(Expression::Parse(deep), EExpressionError);
    // 500 unary "not" in a chain. Each is a prefix operator, so this nests as deeply as the
    // parentheses without any brackets.
    const QString manyNots = QStringLiteral("not ").repeated(500) + QStringLiteral("1");
    EXPECT_THROW(Expression::Parse(manyNots), EExpressionError);
}

TEST(Expression, OverlongSourceIsRefused)
{
    // The two quotes bring the source to MaxLength + 2 characters, beyond the accepted length even
    // though the text inside is only MaxLength long.
    const QString longText
        = QStringLiteral("\"") + QString(Expression::MaxLength, u'a') + QStringLiteral("\"");
    EXPECT_THROW(Expression::Parse(longText), EExpressionError);
}

// Decimal and "$" forms hold blue in the high byte and red in the low byte, while "#" is read as
// RGB.
TEST(Expression, ParseColorTextReadsWindowsValues)
{
    // 15790320 is 0xF0F0F0, the same in every byte, so the order of the bytes does not matter
    // here.
    EXPECT_EQ(report::ParseColorText(QStringLiteral("15790320")), QColor(0xF0, 0xF0, 0xF0));
    // "$0080FF" read with blue high gives red FF, green 80, blue 00, while the same digits after
    // "#" give the reverse.
    EXPECT_EQ(report::ParseColorText(QStringLiteral("$0080FF")), QColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(report::ParseColorText(QStringLiteral("#0080FF")), QColor(0x00, 0x80, 0xFF));
    EXPECT_FALSE(report::ParseColorText(QStringLiteral("-1")).isValid());
    // 16777216 is 2^24, one past the largest 24-bit colour 0xFFFFFF, so it is refused just as a
    // negative value is.
    EXPECT_FALSE(report::ParseColorText(QStringLiteral("16777216")).isValid());
}

}  // namespace

}  // namespace ExpressionTestFile
