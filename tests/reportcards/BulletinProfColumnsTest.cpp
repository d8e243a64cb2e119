/*
 * Checks how the teacher's grading grid is built from a report-card model, a period and a view,
 * plus the small rules around that grid. Each parameterized case fills a TBulletinProfRules and a
 * TBulletinPeriodKind, calls ProfPeriodColumns, and flattens the result through Describe. A single
 * list comparison then checks the column order, the prefixes, the titles, the first-row values and
 * the read-only and drop-down flags together. The plain tests cover ProfTotalColumns,
 * HasMoyenneRow, MoyenneText and MentionNeedsComment from tables of inputs and expected results.
 */
#include "reportcards/BulletinProfColumns.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace BulletinProfColumnsTestFile {

using namespace Qt::StringLiterals;

namespace {

// A column as one line: prefix, title, row 1, then "ro" when read-only and
// "list" for a drop-down list.
QStringList Describe(const QList<TBulletinColumn>& columns)
{
    QStringList lines;
    for (const TBulletinColumn& column : columns) {
        // Empty parts still keep their separators, so a column with no first-row value reads as
        // "MAX_MATIERE|Max.||ro": the two bars are the empty Maximum.
        QString text = column.Prefix + u'|' + column.Title + u'|' + column.Maximum;
        if (column.ReadOnly)
            text += u"|ro"_s;
        if (column.Editor == TGridEditor::ComboList)
            text += u"|list"_s;
        lines.append(text);
    }
    return lines;
}

// typeTotal is the model kind, view is BulletinProfActive or BulletinProfAnnuel, langue picks the
// titles, and expected holds one Describe line per column, in order.
struct ColumnsCase {
    const char* name;
    int typeTotal;
    int view;
    bool competence;
    int typePeriode;
    int typeCoteComport;
    QString langue;
    QStringList expected;
};

// CTest lists a case by its name rather than by its bytes.
void PrintTo(const ColumnsCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfPeriodColumnsTest : public testing::TestWithParam<ColumnsCase> { };

TEST_P(ProfPeriodColumnsTest, ShowsTheColumnsOfTheModelPeriodAndView)
{
    const ColumnsCase& c = GetParam();
    TBulletinProfRules rules;
    rules.TypeTotal = c.typeTotal;
    rules.View = c.view;
    rules.Competence = c.competence;
    // SansCote is true only for kind 3 without competence. In that case,
    // CompetenceWithoutThresholdGradesNothing, no COTATION_MATIERE column is expected.
    rules.SansCote = c.typeTotal == 3 && !c.competence;
    rules.Titles = BulletinTitles(c.langue);
    // The 20 and 10 given here come back as the first-row values of the subject column ("Cote|20")
    // and the numeric behaviour column ("Comp|10") in the expected lines.
    const TBulletinPeriodKind periode{c.typePeriode, c.typeCoteComport, 20, 10, false};
    EXPECT_EQ(Describe(ProfPeriodColumns(rules, periode)), c.expected);
}

// The naming lambda turns each case's name into the test name, so every name must be unique and a
// valid identifier.
INSTANTIATE_TEST_SUITE_P(Kinds, ProfPeriodColumnsTest,
    testing::Values(ColumnsCase{"PlainActive", 1, BulletinProfActive, false, 1, 0, u"F"_s,
                        {u"COTATION_MATIERE|Cote|20"_s, u"REMARQUES|Remarques|"_s}},
        ColumnsCase{
            "PlainAnnual", 1, BulletinProfAnnuel, false, 1, 0, u"F"_s, {u"COTATION_MATIERE|Cote|20|ro"_s}},
        ColumnsCase{"NumericBehaviourActive", 1, BulletinProfActive, false, 1, 1, u"F"_s,
            {u"COTATION_MATIERE|Cote|20"_s, u"COTATION_COMPORTEMENT|Comp|10"_s, u"REMARQUES|Remarques|"_s}},
        ColumnsCase{"LetterBehaviourAnnual", 1, BulletinProfAnnuel, false, 2, 2, u"F"_s,
            {u"COTATION_MATIERE|Cote|20|ro"_s, u"COTATION_COMPORTEMENT|Comp|TB|ro"_s}},
        ColumnsCase{"GermanCaptions", 1, BulletinProfActive, false, 1, 1, u"D"_s,
            {u"COTATION_MATIERE||20"_s, u"COTATION_COMPORTEMENT|SV|10"_s, u"REMARQUES|Anmerkungen|"_s}},
        ColumnsCase{"MaximaActive", 7, BulletinProfActive, false, 1, 2, u"F"_s,
            {u"MAX_MATIERE|Max.||ro"_s, u"COTATION_MATIERE|Cote|"_s, u"COTATION_COMPORTEMENT|Comp|SG"_s,
                u"ATTITUDE_TRAVAIL|AV|SG"_s, u"REMARQUES|Remarques|"_s}},
        ColumnsCase{"MaximaWithoutBehaviourHasNoAttitude", 7, BulletinProfAnnuel, false, 1, 0, u"F"_s,
            {u"MAX_MATIERE|Max.||ro"_s, u"COTATION_MATIERE|Cote||ro"_s}},
        ColumnsCase{"MentionPeriodActive", 7, BulletinProfActive, false, 5, 0, u"F"_s,
            {u"MENTION|Hinweis||list"_s, u"REMARQUES|Remarques|"_s}},
        ColumnsCase{"MentionPeriodAnnualShowsNothing", 1, BulletinProfAnnuel, false, 5, 0, u"F"_s, {}},
        ColumnsCase{"CompetenceThreshold", 3, BulletinProfActive, true, 1, 1, u"F"_s,
            {u"COTATION_MATIERE|C.S.|"_s, u"COTATION_COMPORTEMENT|Comp|10"_s, u"ATTITUDE_TRAVAIL|AV|"_s,
                u"REMARQUES|Remarques|"_s}},
        ColumnsCase{"CompetenceWithoutThresholdGradesNothing", 3, BulletinProfActive, false, 1, 2, u"F"_s,
            {u"COTATION_COMPORTEMENT|Comp|TB"_s, u"ATTITUDE_TRAVAIL|AV|TB"_s, u"REMARQUES|Remarques|"_s}},
        ColumnsCase{"CompetenceAnnual", 3, BulletinProfAnnuel, true, 1, 0, u"F"_s,
            {u"COTATION_MATIERE|C.S.||ro"_s, u"ATTITUDE_TRAVAIL|AV||ro"_s}}),
    [](const testing::TestParamInfo<ColumnsCase>& info) { return std::string(info.param.name); });

TEST(ProfTotalColumnsTest, TheYearsTotalsExceptForCompetenceModels)
{
    struct Case {
        int typeTotal;
        QStringList expected;
    };
    const QStringList totals = {u"TOTAL_AN|Total||ro"_s, u"TOTAL_MAX|Max||ro"_s, u"POURCENT|%||ro"_s};
    // Kinds 1, 7 and 5 each expect the same three read-only total columns. Kind 3 expects none.
    for (const Case& c : {Case{1, totals}, Case{7, totals}, Case{5, totals}, Case{3, {}}}) {
        TBulletinProfRules rules;
        rules.TypeTotal = c.typeTotal;
        rules.View = BulletinProfAnnuel;
        EXPECT_EQ(Describe(ProfTotalColumns(rules)), c.expected) << "kind " << c.typeTotal;
    }
}

TEST(ProfMoyenneRowTest, OnlyModelsOfOtherKindsThanThreeAndSevenHaveIt)
{
    for (const auto& [typeTotal, expected] :
        std::initializer_list<std::pair<int, bool>>{{1, true}, {5, true}, {6, true}, {3, false}, {7, false}})
        EXPECT_EQ(HasMoyenneRow(typeTotal), expected) << "kind " << typeTotal;
}

TEST(ProfMoyenneTextTest, TheMeanOfTheNumericCellsAsAWholeNumber)
{
    struct Case {
        QStringList cells;
        QString expected;
    };
    // Cells with a decimal comma count as numbers and texts are skipped. For example, 12 and 15
    // average 13,5, which shows as 14, while 12,4 and 12,4 give 12. When no cell is numeric, or
    // the list is empty, the result is an empty string.
    const Case cases[] = {
        {{u"12"_s, u"15"_s}, u"14"_s},                       // 13,5 rounds up
        {{u"12"_s, u"ABS"_s, QString(), u"14"_s}, u"13"_s},  // texts are not counted
        {{u"12,4"_s, u"12,4"_s}, u"12"_s},
        {{u"ABS"_s, QString()}, QString()},
        {{}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoyenneText(c.cells), c.expected) << c.cells.join(u';').toStdString();
}

TEST(MentionNeedsCommentTest, TheSecondMentionAndTheThirdWithTheAlternativeList)
{
    struct Case {
        int mention;
        bool alternatif;
        bool expected;
    };
    // Mention 2 needs a comment with either list, mention 3 only with the alternative list, and
    // -1, 0 and 1 never do.
    const Case cases[] = {{-1, false, false}, {0, false, false}, {1, false, false}, {2, false, true},
        {3, false, false}, {2, true, true}, {3, true, true}, {1, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(MentionNeedsComment(c.mention, c.alternatif), c.expected)
            << c.mention << (c.alternatif ? " alternative" : "");
}

}  // namespace

}  // namespace BulletinProfColumnsTestFile
