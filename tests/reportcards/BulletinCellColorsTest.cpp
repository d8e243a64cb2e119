/*
 * Checks ApplyBulletinCellColors case by case. Each case builds a TBulletinCell with the small
 * builder helpers, picks the layout mode for the TBulletinColorRules, starts from attributes whose
 * background and font are both Base, and compares the background, font colour and bold flag the
 * function leaves. A colour still equal to Base shows that no rule touched it, so any other value
 * proves that a rule fired. The lock palette comes from BulletinLockColors for the same Embedded
 * flag, and the last test pins both palettes that function returns.
 */
#include "reportcards/BulletinCellColors.h"
#include "reportcards/BulletinColumns.h"

#include <gtest/gtest.h>

namespace BulletinCellColorsTestFile {

using namespace Qt::StringLiterals;

namespace {

// Base is also the starting font colour, so a case that expects Base for either colour means that
// no rule changed that attribute.
const QColor Base(0x12, 0x34, 0x56);  // what the grid filled from the column
// Kept distinct from Base so the Corner case can tell the grid background apart from the column
// fill.
const QColor GridBackground(0xAB, 0xCD, 0xEF);
// Equals the Verrou that BulletinLockColors(false) returns, as the last test asserts, so cases
// expecting it hold only outside Embedded mode.
const QColor Verrou(0xEF, 0xEF, 0xEF);

// Each mode sets one of the rules' flags; Plain sets none of them.
enum Mode { Plain, Alternative, Competence, Embedded };

// One expectation: the cell handed to the function and the three attributes it must leave behind.
struct ColorCase {
    const char* name;
    Mode mode;
    TBulletinCell cell;
    QColor background;
    QColor font;
    bool bold;
};

// CTest lists a case by its name rather than by its bytes.
void PrintTo(const ColorCase& c, std::ostream* os)
{
    *os << c.name;
}

// The grid of the cases has 12 rows: the competence separator on row 8,
// the educators' row on row 11.
TBulletinCell Cell(int col, int row, const QString& prefix = QString())
{
    TBulletinCell cell;
    cell.Col = col;
    cell.Row = row;
    cell.Prefix = prefix;
    // Row 11 is always the last row here, so Cell(2, 11, ...) acts as the educators' row without
    // an extra builder.
    cell.LastRow = row == 11;
    return cell;
}

// Builders take the cell by value and return the changed copy, so they nest, as in
// Separated(Holding(Cell(2, 3, Cote), 3)).
TBulletinCell WithText(TBulletinCell cell, const QString& text)
{
    cell.Text = text;
    return cell;
}

TBulletinCell Separated(TBulletinCell cell)
{
    // The separator sits on row 8; cells on row 9 are the ones the below-separator cases test.
    cell.SeparatorRow = 8;
    return cell;
}

// Marks the row as holding a subject of the given class category; echec and echecAnnuel set the
// period and annual failure flags that the red-font cases depend on.
TBulletinCell Holding(TBulletinCell cell, int categorie, bool echec = false, bool echecAnnuel = false)
{
    cell.HasMatiere = true;
    cell.CategorieClasse = categorie;
    cell.Echec = echec;
    cell.EchecAnnuel = echecAnnuel;
    return cell;
}

TBulletinCell ReadOnly(TBulletinCell cell)
{
    // Only the failure cases use it: a read-only failing grade takes the locked failure colour in
    // place of the editable one.
    cell.ColumnReadOnly = true;
    return cell;
}

class BulletinCellColorsTest : public testing::TestWithParam<ColorCase> { };

TEST_P(BulletinCellColorsTest, LaterRulesOverrideEarlierOnes)
{
    const ColorCase& c = GetParam();
    TBulletinColorRules rules;
    rules.Alternatif = c.mode == Alternative;
    rules.Competence = c.mode == Competence;
    rules.Embedded = c.mode == Embedded;
    // The palette is built for the same Embedded flag, which is why FailedLockedEmbedded expects
    // (0xFF, 0, 0) and bold while FailedLocked expects (0x80, 0, 0) and no bold.
    rules.Lock = BulletinLockColors(rules.Embedded);
    rules.GridBackground = GridBackground;
    TGridCellAttributes attributes;
    // Both colours start at the grid's fill, so any rule that leaves a colour alone leaves it
    // equal to Base.
    attributes.Background = Base;
    attributes.FontColor = Base;
    ApplyBulletinCellColors(rules, c.cell, attributes);
    EXPECT_EQ(attributes.Background, c.background);
    EXPECT_EQ(attributes.FontColor, c.font);
    EXPECT_EQ(attributes.Bold, c.bold);
}

// The grade prefix, reused by most cases to make a cell an ordinary grade cell.
const QString Cote = BulletinPrefix::Cote;

// Later rules win. For example, GradeOtherCategoryHidden holds a category 1 subject under a
// competence separator, so hiding overrides the grade colours and both become Verrou, while
// category 3 in GradeCompetenceCategoryShown stays Base. Mention words colour only column 1 and
// only in Alternative mode, as the two MentionColoursOnly cases show. Each case's name becomes the
// test name.
INSTANTIATE_TEST_SUITE_P(Rules, BulletinCellColorsTest,
    testing::Values(ColorCase{"Corner", Plain, Cell(0, 0), GridBackground, Base, false},
        ColorCase{"OrdinaryCell", Plain, Holding(Cell(2, 3, Cote), 0), Base, Base, false},
        ColorCase{"Subjects", Plain, Cell(0, 3), QColor(0x99, 0x99, 0xFF), Qt::white, false},
        ColorCase{
            "Green", Alternative, WithText(Cell(1, 3), u"grün"_s), QColor(0x6E, 0xFF, 0x60), Base, false},
        ColorCase{
            "Orange", Alternative, WithText(Cell(1, 3), u"orange"_s), QColor(0xFF, 0x8B, 0x51), Base, false},
        ColorCase{"Red", Alternative, WithText(Cell(1, 3), u"rot"_s), QColor(0xFF, 0x42, 0x42), Base, false},
        ColorCase{"OtherMention", Alternative, WithText(Cell(1, 3), u"1. Gute"_s), Qt::white, Base, false},
        ColorCase{"MentionColoursOnlyAlternative", Plain, WithText(Cell(1, 3), u"rot"_s), Base, Base, false},
        ColorCase{
            "MentionColoursOnlyColumnOne", Alternative, WithText(Cell(2, 3), u"rot"_s), Base, Base, false},
        ColorCase{"MaximaTitle", Plain, Cell(0, 1), QColor(0xCC, 0xCC, 0xFF), Qt::black, false},
        ColorCase{"Maxima", Plain, Cell(3, 1, Cote), Verrou, QColor(0x00, 0x00, 0x80), true},
        ColorCase{"EducatorsTitle", Plain, Cell(0, 11), QColor(0xCC, 0xCC, 0xFF), Qt::black, false},
        ColorCase{"EducatorsMaximum", Plain, Cell(2, 11, BulletinPrefix::MaxMatiere), Verrou, Verrou, false},
        ColorCase{"EducatorsGrade", Plain, Cell(3, 11, Cote), Base, Base, false},
        ColorCase{"Threshold", Competence, Separated(Holding(Cell(1, 3, BulletinPrefix::Seuil), 3)),
            QColor(0xFA, 0xFA, 0xFA), Qt::blue, false},
        ColorCase{"ThresholdOtherCategoryHidden", Competence,
            Separated(Holding(Cell(1, 3, BulletinPrefix::Seuil), 0)), Verrou, Verrou, false},
        ColorCase{"GradeOtherCategoryHidden", Competence, Separated(Holding(Cell(2, 3, Cote), 1)), Verrou,
            Verrou, false},
        ColorCase{"GradeCompetenceCategoryShown", Competence, Separated(Holding(Cell(2, 3, Cote), 3)), Base,
            Base, false},
        ColorCase{"ColumnThreeNotHidden", Competence,
            Separated(Holding(Cell(3, 3, BulletinPrefix::Comportement), 0)), Base, Base, false},
        ColorCase{
            "SeparatorTitle", Competence, Separated(Cell(0, 8)), QColor(0xCC, 0xCC, 0xFF), Qt::black, false},
        ColorCase{"SeparatorCell", Competence, Separated(Cell(4, 8, BulletinPrefix::Remarques)), Verrou,
            Verrou, false},
        ColorCase{"BelowSeparatorGrade", Competence, Separated(Holding(Cell(2, 9, Cote), 3)), Verrou, Verrou,
            false},
        ColorCase{"BelowSeparatorAttitude", Competence,
            Separated(Holding(Cell(4, 9, BulletinPrefix::Attitude), 3)), Verrou, Verrou, false},
        ColorCase{"BelowSeparatorRemarks", Competence,
            Separated(Holding(Cell(5, 9, BulletinPrefix::Remarques), 3)), Base, Base, false},
        ColorCase{"NoFailureColoursInCompetence", Competence, Separated(Holding(Cell(2, 3, Cote), 3, true)),
            Base, Base, false},
        ColorCase{
            "FailedEditable", Plain, Holding(Cell(2, 3, Cote), 0, true), Base, QColor(0xFF, 0, 0), true},
        ColorCase{"FailedLocked", Plain, ReadOnly(Holding(Cell(2, 3, Cote), 0, true)), Base,
            QColor(0x80, 0, 0), false},
        ColorCase{"FailedLockedEmbedded", Embedded, ReadOnly(Holding(Cell(2, 3, Cote), 0, true)), Base,
            QColor(0xFF, 0, 0), true},
        ColorCase{"FailedBehaviourNotColoured", Plain,
            Holding(Cell(3, 3, BulletinPrefix::Comportement), 0, true), Base, Base, false},
        ColorCase{"FailedOverTheYear", Plain, Holding(Cell(6, 3, BulletinPrefix::TotalAn), 0, false, true),
            Base, QColor(0xC8, 0, 0), true},
        ColorCase{"FailedPercentage", Plain, Holding(Cell(8, 3, BulletinPrefix::Pourcent), 0, false, true),
            Base, QColor(0xC8, 0, 0), true},
        ColorCase{"FailedMaximumNotColoured", Plain,
            Holding(Cell(7, 3, BulletinPrefix::TotalMax), 0, false, true), Base, Base, false}),
    [](const testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

// Pins both palettes, so every case above that expects Verrou or a failure colour stays tied to
// what BulletinLockColors returns.
TEST(BulletinLockColors, EmbeddedHaveTheirOwn)
{
    const TBulletinLockColors page = BulletinLockColors(false);
    EXPECT_EQ(page.Verrou, QColor(0xEF, 0xEF, 0xEF));
    EXPECT_EQ(page.EchecVerrou, QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(page.TexteVerrou, QColor(0x80, 0x80, 0x80));
    const TBulletinLockColors embedded = BulletinLockColors(true);
    EXPECT_EQ(embedded.Verrou, QColor(Qt::white));
    EXPECT_EQ(embedded.EchecVerrou, QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(embedded.TexteVerrou, QColor(Qt::black));
}

}  // namespace

}  // namespace BulletinCellColorsTestFile
