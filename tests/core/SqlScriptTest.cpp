/*
 * Checks SplitSqlScript, which turns a list of script lines into a list of statements, through a
 * table of named cases run as one parameterised test. Each case gives the input lines and the
 * exact statements expected. Semicolons end statements, and so does a line holding only GO in any
 * case and with blanks around it. Semicolons inside literals and comments are text, block comments
 * do not nest, and blank statements are dropped.
 */
#include "core/SqlScript.h"

#include <gtest/gtest.h>

namespace SqlScriptTestFile {

namespace {
struct SplitCase {
    const char* name;
    QStringList lines;
    QStringList statements;
};

// gtest's PrintTo hook, so a failing case is shown by its name instead of a dump of its bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SqlScriptSplit : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SqlScriptSplit, GivesTheStatements)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(SplitSqlScript(c.lines), c.statements);
}

const SplitCase splitCases[] = {
    {"SemicolonEndsAStatement", {QStringLiteral("CREATE TABLE A (X INT); CREATE TABLE B (Y INT);")},
        {QStringLiteral("CREATE TABLE A (X INT)"), QStringLiteral("CREATE TABLE B (Y INT)")}},
    {"StatementOverSeveralLines", {QStringLiteral("INSERT INTO A"), QStringLiteral("VALUES (1);")},
        {QStringLiteral("INSERT INTO A\nVALUES (1)")}},
    {"GoLineSeparatesBatches",
        {QStringLiteral("CREATE TABLE A (X INT)"), QStringLiteral("  go "),
            QStringLiteral("INSERT INTO A VALUES (1)")},
        {QStringLiteral("CREATE TABLE A (X INT)"), QStringLiteral("INSERT INTO A VALUES (1)")}},
    {"GoInsideAWordIsText", {QStringLiteral("INSERT INTO A VALUES ('GO');")},
        {QStringLiteral("INSERT INTO A VALUES ('GO')")}},
    {"CommentsDoNotNest", {QStringLiteral("/* one /* two */ SELECT 1;"), QStringLiteral("SELECT 2; */")},
        {QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2"), QStringLiteral("*/")}},
    {"CommentOverSeveralLinesHidesStatements",
        {QStringLiteral("/* SELECT 1;"), QStringLiteral("SELECT 2;"), QStringLiteral("*/ SELECT 3;")},
        {QStringLiteral("SELECT 3")}},
    {"SemicolonInsideALiteral", {QStringLiteral("INSERT INTO A VALUES ('a;b', 'it''s; ok');")},
        {QStringLiteral("INSERT INTO A VALUES ('a;b', 'it''s; ok')")}},
    {"LineComment", {QStringLiteral("SELECT 1; -- SELECT 2;"), QStringLiteral("SELECT 3;")},
        {QStringLiteral("SELECT 1"), QStringLiteral("SELECT 3")}},
    {"BlankStatementsAreDropped",
        {QStringLiteral(";;  ;"), QString(), QStringLiteral("GO"), QStringLiteral("GO")}, {}},
    {"LastStatementWithoutSemicolon", {QStringLiteral("SELECT 1")}, {QStringLiteral("SELECT 1")}},
};

// The fourth argument names each instantiated test after its case's name field, so every name must
// be a valid gtest name and unique within the table.
INSTANTIATE_TEST_SUITE_P(Cases, SqlScriptSplit, ::testing::ValuesIn(splitCases),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

}  // namespace SqlScriptTestFile
