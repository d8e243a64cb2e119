// The colours of the report-card page's cells, rule by rule, a later rule
// overriding an earlier one.
#include "ReportCardPageDriver.h"

#include <gtest/gtest.h>

#include <optional>

namespace ReportCardColoursTestFile {

namespace {

using namespace ReportCardSchool;

// Each value picks how openScenario builds and opens the page. Annual and Embedded build the same
// model-1 school and differ only in the embedding flag passed to open.
enum class Scenario {
    Annual,      // model 1 on the annual tab: the first period open, the second locked
    Embedded,    // the same, embedded
    Competence,  // model 3 on the periodic tab
    Maxima,      // model 5 on the periodic tab
    Alternatif,  // a period of kind 5 with the alternative layout
};

class ReportCardColoursTest : public ReportCardPageTest {
protected:
    void openScenario(Scenario scenario);
};

// Resets the fixture through TearDown and SetUp, so each scenario starts on a freshly built
// school. It then stores Alice's grades and mention kinds and opens her card on the tab the
// scenario needs.
void ReportCardColoursTest::openScenario(Scenario scenario)
{
    TearDown();
    SetUp();
    switch (scenario) {
    case Scenario::Annual:
    case Scenario::Embedded:
        build(1);
        break;
    case Scenario::Competence:
        build(3);
        break;
    case Scenario::Maxima:
        build(5);
        break;
    case Scenario::Alternatif:
        // Alternatif builds its school directly from one period of kind 5. It then stores
        // parameter 23 as "1" and reloads the school so the page reads it; in
        // ReportCardColumnsTest the same value gives the grün, orange and rot mention list.
        Build(db(), 1, {{5, EncodeDate(2012, 9, 1), EncodeDate(2012, 12, 21), 0, 0, 0}});
        setParametre(23, QStringLiteral("1"));
        reloadSchool();
        break;
    }
    // The card is made before any row is stored, since SetStoredRow writes into Alice's card for a
    // given period and subject.
    makeCard(Alice);
    // Math failed in both periods and over the year, French passed.
    SetStoredRow(db(), Alice, 1, Math, "COTE", QStringLiteral("5"));
    SetStoredRow(db(), Alice, 2, Math, "COTE", QStringLiteral("10"));
    SetStoredRow(db(), Alice, 1, Francais, "COTE", QStringLiteral("15"));
    SetStoredRow(db(), Alice, 2, Francais, "COTE", QStringLiteral("35"));
    // Mention kinds read by the Alternatif cases: Math's 1 is expected on green, French's 3 on
    // red, and Religion's -1 on white with no mention.
    SetStoredRow(db(), Alice, 1, Math, "MENTION_TYPE", 1);
    SetStoredRow(db(), Alice, 1, Francais, "MENTION_TYPE", 3);
    SetStoredRow(db(), Alice, 1, Religion, "MENTION_TYPE", -1);
    // Embedded also opens the annual tab; only the last argument of open tells it apart from
    // Annual.
    const bool annual = scenario == Scenario::Annual || scenario == Scenario::Embedded;
    open(Alice, annual ? TFrmBulletinEleve::TabAnnuel : TFrmBulletinEleve::TabPeriodique, false,
        scenario == Scenario::Embedded);
}

// Expected colours are compared through QColor::name(), so a "#RRGGBB" literal and a Qt colour
// such as Qt::white match whenever their hex names are equal.
QColor rgb(const char* name)
{
    return QColor(QLatin1String(name));
}

TEST_P(ReportCardColoursTest, EachRuleGivesItsColours)
{
    // One cell to check. Prefix and nth pick the column and row picks the line; each expectation
    // may be left out, so a case asserts only what its own rule sets.
    struct Case {
        const char* name;
        Scenario scenario;
        const char* prefix;  // empty: the subject column
        int nth;
        const char* row;    // a subject, or "#1", "#last", "#separator"
        QColor background;  // invalid: not this rule's
        QColor text;
        int bold = -1;  // -1: not this rule's
    };
    // The locked grey. Cases that expect it as both background and text are cells whose content is
    // hidden.
    const QColor verrou = rgb("#EFEFEF");
    // A default-constructed QColor is invalid, so the loop skips that check.
    const QColor none;
    const Case cases[] = {
        {"subject names", Scenario::Annual, "", 0, "Math", rgb("#9999FF"), Qt::white},
        {"maxima row, subject column", Scenario::Annual, "", 0, "#1", rgb("#CCCCFF"), Qt::black},
        {"maxima row", Scenario::Annual, "COTATION_MATIERE", 0, "#1", verrou, rgb("#000080"), 1},
        {"educators' row, subject column", Scenario::Annual, "", 0, "#last", rgb("#CCCCFF"), Qt::black},
        {"failed, editable", Scenario::Annual, "COTATION_MATIERE", 0, "Math", none, rgb("#FF0000"), 1},
        {"passed, editable", Scenario::Annual, "COTATION_MATIERE", 0, "Français", none, Qt::black, 0},
        {"failed, locked", Scenario::Annual, "COTATION_MATIERE", 1, "Math", verrou, rgb("#800000"), 0},
        {"passed, locked", Scenario::Annual, "COTATION_MATIERE", 1, "Français", verrou, rgb("#808080"), 0},
        {"failed over the year: total", Scenario::Annual, "TOTAL_AN", 0, "Math", rgb("#FAFAFA"),
            rgb("#C80000"), 1},
        {"failed over the year: percentage", Scenario::Annual, "POURCENT", 0, "Math", rgb("#FAFAFA"),
            rgb("#C80000"), 1},
        {"passed over the year", Scenario::Annual, "TOTAL_AN", 0, "Français", rgb("#FAFAFA"), rgb("#808080"),
            0},
        {"embedded maxima row", Scenario::Embedded, "COTATION_MATIERE", 0, "#1", Qt::white, rgb("#000080"),
            1},
        {"embedded failed, locked", Scenario::Embedded, "COTATION_MATIERE", 1, "Math", Qt::white,
            rgb("#FF0000"), 1},
        {"embedded passed, locked", Scenario::Embedded, "COTATION_MATIERE", 1, "Français", Qt::white,
            Qt::black, 0},
        {"threshold", Scenario::Competence, "SEUIL", 0, "Français", rgb("#FAFAFA"), rgb("#0000FF")},
        {"threshold of another category hidden", Scenario::Competence, "SEUIL", 0, "Math", verrou, verrou},
        {"grade of another category hidden", Scenario::Competence, "COTATION_MATIERE", 0, "Math", verrou,
            verrou},
        {"separator, subject column", Scenario::Competence, "", 0, "#separator", rgb("#CCCCFF"), Qt::black},
        {"separator", Scenario::Competence, "COTATION_MATIERE", 0, "#separator", verrou, verrou},
        {"competence grade hidden", Scenario::Competence, "COTATION_MATIERE", 0, "Savoir-être", verrou,
            verrou},
        {"competence threshold hidden", Scenario::Competence, "SEUIL", 0, "Savoir-être", verrou, verrou},
        {"competence attitude hidden", Scenario::Competence, "ATTITUDE_TRAVAIL", 0, "Savoir-être", verrou,
            verrou},
        {"educators' row, maximum", Scenario::Maxima, "MAX_MATIERE", 0, "#last", verrou, verrou},
        {"green", Scenario::Alternatif, "MENTION", 0, "Math", rgb("#6EFF60"), none},
        {"red", Scenario::Alternatif, "MENTION", 0, "Français", rgb("#FF4242"), none},
        {"no mention", Scenario::Alternatif, "MENTION", 0, "Religion catholique", Qt::white, none},
    };
    // The cases of one scenario share its page, built when the scenario
    // changes.
    std::optional<Scenario> shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The optional starts empty, so the first case always opens its page. The cases are listed
        // grouped by scenario, so each page is built once per group.
        if (shown != c.scenario) {
            shown = c.scenario;
            openScenario(c.scenario);
        }
        // An empty prefix means column 0. Otherwise nth counts the columns sharing the prefix, so
        // COTATION_MATIERE with nth 1 is the second period's grade column, the locked one in
        // Annual.
        const int col = *c.prefix ? column(QString::fromLatin1(c.prefix), c.nth) : 0;
        const QString rowName = QString::fromUtf8(c.row);
        int row = -1;
        // Row 1 is the maxima row, "#last" is the educators' row, and "#separator" is the row
        // titled with the competence heading.
        if (rowName == QLatin1String("#1"))
            row = 1;
        else if (rowName == QLatin1String("#last"))
            row = lastRow();
        else if (rowName == QLatin1String("#separator"))
            row = rowOf(QStringLiteral("Compétences comportementales"));
        else
            row = rowOf(rowName);
        // Both lookups are checked before the attributes are read, so a missing column or row
        // stops this case instead of checking a wrong cell.
        ASSERT_GE(col, 0);
        ASSERT_GE(row, 0);
        const TGridCellAttributes attributes = grid().CellAttributes(col, row);
        if (c.background.isValid()) {
            EXPECT_EQ(attributes.Background.name(), c.background.name());
        }
        if (c.text.isValid()) {
            EXPECT_EQ(attributes.FontColor.name(), c.text.name());
        }
        // When set, bold holds 1 or 0 and is compared with the cell's Bold flag.
        if (c.bold >= 0) {
            EXPECT_EQ(attributes.Bold, c.bold == 1);
        }
    }
}

// TEST_P cases run only once the fixture is instantiated with parameters, and this macro does that
// for ReportCardColoursTest.
ORVO_INSTANTIATE_BACKENDS(ReportCardColoursTest);

}  // namespace

}  // namespace ReportCardColoursTestFile
