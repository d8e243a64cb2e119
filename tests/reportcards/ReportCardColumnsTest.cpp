// Which columns the report-card page shows, by model kind, period kind,
// behaviour kind, tab, mode and embedding.
#include "ReportCardPageDriver.h"
#include "core/GlobalParams.h"
#include "core/LanguageGlobals.h"
#include "core/Messages.h"
#include "model/Classe.h"
#include "model/Eleve.h"

#include <QTabBar>

#include <gtest/gtest.h>

namespace ReportCardColumnsTestFile {

namespace {

using namespace ReportCardSchool;

// Adds nothing to ReportCardPageTest; the tests below drive its build, open and column helpers.
class ReportCardColumnsTest : public ReportCardPageTest { };

// With today at 15/10/2012, as the first test states, a period running from this date to Noel is
// open.
const TDateTime Rentree = EncodeDate(2012, 9, 1);
const TDateTime Noel = EncodeDate(2012, 12, 21);

// Builds an expected column as prefix, title, read-only flag and the text of its row 1. For
// example, cote(false, "20") is an editable grade column whose row 1 reads "20".
ShownColumn cote(bool readOnly, const char* row1, const QString& title = QStringLiteral("Cote"))
{
    return {QStringLiteral("COTATION_MATIERE"), title, readOnly, QString::fromUtf8(row1)};
}
ShownColumn comp(bool readOnly, const char* row1, const QString& title = QStringLiteral("Comp"))
{
    return {QStringLiteral("COTATION_COMPORTEMENT"), title, readOnly, QString::fromUtf8(row1)};
}
ShownColumn av(bool readOnly, const char* row1)
{
    return {QStringLiteral("ATTITUDE_TRAVAIL"), QStringLiteral("AV"), readOnly, QString::fromUtf8(row1)};
}
// The maximum column is read-only by default, and its row 1 is expected empty.
ShownColumn max(bool readOnly = true)
{
    return {QStringLiteral("MAX_MATIERE"), QStringLiteral("Max."), readOnly, QString()};
}
ShownColumn remarques(bool readOnly, const QString& title = QStringLiteral("Remarques"))
{
    return {QStringLiteral("REMARQUES"), title, readOnly, QString()};
}
ShownColumn mention(bool readOnly)
{
    return {QStringLiteral("MENTION"), QStringLiteral("Hinweis"), readOnly, QString()};
}
// The totals' row 1 is not theirs to show: the test reads it as empty.
const std::vector<ShownColumn> Totaux = {
    {QStringLiteral("TOTAL_AN"), QStringLiteral("Total"), true, QString()},
    {QStringLiteral("TOTAL_MAX"), QStringLiteral("Max"), true, QString()},
    {QStringLiteral("POURCENT"), QStringLiteral("%"), true, QString()},
};

// Joins the lists in the order given, so the expected columns keep the order in which they appear
// on the page.
std::vector<ShownColumn> concat(std::initializer_list<std::vector<ShownColumn>> parts)
{
    std::vector<ShownColumn> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_P(ReportCardColumnsTest, EachModelPeriodTabAndModeShowsItsColumns)
{
    // Today is 15/10/2012: the first default period runs, the second is
    // to come and locked while the lock is on.
    const std::vector<PeriodeSpec> hinweis = {{5, Rentree, Noel, 0, 0, 0}};
    // Ends on 1 October, before today, so the "ended" case expects the remarks column to be
    // read-only.
    const std::vector<PeriodeSpec> hinweisEnded = {{5, Rentree, EncodeDate(2012, 10, 1), 0, 0, 0}};
    // The last two values, 1 and 10, make the annual-tab case show a behaviour column whose row 1
    // reads "10". With both at 0, as in hinweis, the periodic tab shows no behaviour column.
    const std::vector<PeriodeSpec> hinweisComport = {{5, Rentree, Noel, 0, 1, 10}};
    // Kind 1 with 20 and no behaviour values: model 7's periodic tab shows its grade column with
    // "20" in row 1 and no behaviour column.
    const std::vector<PeriodeSpec> sansComport = {{1, Rentree, Noel, 20, 0, 0}};
    const ShownColumn seuil{QStringLiteral("SEUIL"), QStringLiteral("Tot."), true, QString()};
    const ShownColumn ajourne{QStringLiteral("AJOURNE"), QStringLiteral("Ajrn."), true, QString()};
    struct Case {
        const char* name;
        // typeTotal is the model kind passed to build. tab is 0 for periodic, 1 for annual and 2
        // for the previous card. eleve picks the pupil, Bob being the one given an earlier card.
        int typeTotal;
        std::vector<PeriodeSpec> periodes;
        int tab;
        bool deliberation;
        bool embedded;
        std::vector<ShownColumn> expected;
        int eleve = Alice;
        bool german = false;
    };
    // Model 9 is not a listed kind and is expected to give exactly model 1's columns.
    const Case cases[] = {
        {"model 1, periodic tab", 1, DefaultPeriodes(), 0, false, false,
            {cote(false, "20"), comp(false, "10"), remarques(false)}},
        {"unknown model kind as model 1", 9, DefaultPeriodes(), 0, false, false,
            {cote(false, "20"), comp(false, "10"), remarques(false)}},
        {"model 1, annual tab", 1, DefaultPeriodes(), 1, false, false,
            concat({{cote(false, "20"), comp(false, "10"), cote(true, "40"), comp(true, "TB")}, Totaux})},
        {"model 1, deliberation", 1, DefaultPeriodes(), 1, true, false,
            concat({{cote(false, "20"), comp(false, "10"), cote(true, "40"), comp(true, "TB")}, Totaux,
                {ajourne}})},
        {"model 3, periodic tab", 3, DefaultPeriodes(), 0, false, false,
            {seuil, cote(false, "", QStringLiteral("C.S.")), comp(false, "10"), av(false, ""),
                remarques(false)}},
        {"model 3, annual tab", 3, DefaultPeriodes(), 1, false, false,
            concat({{seuil, cote(false, "", QStringLiteral("C.S.")), comp(false, "10"), av(false, ""),
                        cote(true, "", QStringLiteral("C.S.")), comp(true, "TB"), av(true, "TB")},
                Totaux})},
        {"model 5, periodic tab", 5, DefaultPeriodes(), 0, false, false,
            {max(), cote(false, "20"), comp(false, "10"), remarques(false)}},
        {"model 7, annual tab", 7, DefaultPeriodes(), 1, false, false,
            concat({{max(), cote(false, "20"), comp(false, "10"), av(false, ""), max(), cote(true, "40"),
                        comp(true, "SG"), av(true, "SG")},
                Totaux})},
        {"model 7, no behaviour grade", 7, sansComport, 0, false, false,
            {max(), cote(false, "20"), remarques(false)}},
        {"period kind 5, periodic tab", 1, hinweis, 0, false, false, {mention(false), remarques(false)}},
        {"period kind 5 ended, locked", 1, hinweisEnded, 0, false, false, {mention(false), remarques(true)}},
        {"period kind 5, annual tab", 1, hinweisComport, 1, false, false,
            concat({{comp(false, "10")}, Totaux})},
        {"embedded, periodic tab", 1, DefaultPeriodes(), 0, false, true,
            {cote(true, "20"), comp(true, "10"), remarques(true)}},
        {"embedded, annual tab", 1, DefaultPeriodes(), 1, false, true,
            concat({{cote(true, "20"), comp(true, "10"), cote(true, "40"), comp(true, "TB")}, Totaux})},
        {"German titles", 1, DefaultPeriodes(), 0, false, false,
            {cote(false, "20", QString()), comp(false, "10", QStringLiteral("SV")),
                remarques(false, QStringLiteral("Anmerkungen"))},
            Alice, true},
        {"previous card tab", 1, DefaultPeriodes(), 2, false, false,
            concat({{cote(true, "20"), comp(true, "10"), cote(true, "40"), comp(true, "TB")}, Totaux}), Bob},
    };
    // Each case rebuilds the fixture, so the language switch or the earlier card of one case never
    // reaches the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The language is set before build, so the school and the page are made with German
        // titles; FillLanguageGlobals loads the texts for that language.
        if (c.german) {
            GlobalParams.Langue = QStringLiteral("D");
            FillLanguageGlobals(GlobalParams.Langue);
        }
        build(c.typeTotal, c.periodes);
        // Bob's earlier card has id 90 and as many periods as the case's spec, and it makes the
        // previous-card tab available.
        if (c.eleve == Bob)
            InsertEarlierCard(db(), 90, int(c.periodes.size()));
        makeCard(c.eleve);
        open(c.eleve, c.tab, c.deliberation, c.embedded);
        // If the grid is hidden, the main panel's caption is printed with the failure.
        ASSERT_TRUE(grid().isVisible()) << panMainCaption().toStdString();
        // Column 0 holds the subject names under the "Matieres" heading in row 1 and is never
        // editable.
        EXPECT_EQ(grid().Cell(0, 1), QStringLiteral("Matieres"));
        EXPECT_TRUE(grid().Column(0).ReadOnly);
        std::vector<ShownColumn> shown = columns();
        // Row 1 of the totals and postponement columns is cleared before the comparison, to match
        // the empty row 1 given in Totaux and ajourne.
        for (ShownColumn& shownColumn : shown) {
            if (shownColumn.prefix.startsWith(QLatin1String("TOTAL_"))
                || shownColumn.prefix == QLatin1String("POURCENT")
                || shownColumn.prefix == QLatin1String("AJOURNE"))
                shownColumn.row1.clear();
        }
        // The whole list is compared, so an extra, missing or reordered column fails the case.
        EXPECT_EQ(shown, c.expected);
        // Deliberation hides the postponement column until a decision
        // asks for it.
        const int ajrn = column(QStringLiteral("AJOURNE"));
        // Only deliberation cases have this column; a negative index means it is absent and
        // nothing is checked.
        if (ajrn >= 0) {
            EXPECT_FALSE(grid().Column(ajrn).Visible);
        }
    }
}

TEST_P(ReportCardColumnsTest, RowsListTheSubjectsThenCompetencesUnderTheirSeparatorThenTheEducators)
{
    struct Case {
        int typeTotal;
        // Reading starts at row 2, so the heading row 0 and the maxima row 1 are left out.
        QStringList subjects;  // column 0 from row 2
    };
    const Case cases[] = {
        {1,
            {QStringLiteral("Math"), QStringLiteral("Religion catholique"), QStringLiteral("Français"),
                QStringLiteral("Note Globale des éducateurs")}},
        {3,
            {QStringLiteral("Math"), QStringLiteral("Religion catholique"), QStringLiteral("Français"),
                QStringLiteral("Compétences comportementales"), QStringLiteral("Savoir-être"),
                QStringLiteral("Note Globale des éducateurs")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeTotal);
        TearDown();
        SetUp();
        build(c.typeTotal);
        makeCard(Alice);
        open(Alice);
        QStringList subjects;
        for (int r = 2; r < grid().RowCount(); ++r)
            subjects.append(grid().Cell(0, r));
        EXPECT_EQ(subjects, c.subjects);
        // The heading row is 55 high; the educators' row and, in model 3, the separator row are 20
        // high.
        EXPECT_EQ(grid().RowHeight(0), 55);
        EXPECT_EQ(grid().RowHeight(lastRow()), 20);
        // The page opened here shows one period heading, "P1 2A".
        EXPECT_EQ(periodHeadings(), QStringList{QStringLiteral("P1 2A")});
        if (c.typeTotal == 3) {
            // The annual threshold, only where there is one.
            const int seuil = column(QStringLiteral("SEUIL"));
            // In model 3 the threshold column sits right after the subject column. Français shows
            // FrancaisSeuil, and Math, which has no threshold, shows an empty cell.
            EXPECT_EQ(seuil, 1);
            EXPECT_EQ(grid().Cell(seuil, rowOf(QStringLiteral("Français"))), QString::number(FrancaisSeuil));
            EXPECT_EQ(grid().Cell(seuil, rowOf(QStringLiteral("Math"))), QString());
            EXPECT_EQ(grid().RowHeight(rowOf(QStringLiteral("Compétences comportementales"))), 20);
        }
    }
}

TEST_P(ReportCardColumnsTest, TheHinweisItemsFollowTheAlternativeLayoutSetting)
{
    struct Case {
        QString parametre23;
        QStringList items;
    };
    const Case cases[] = {
        {QStringLiteral("12"),
            {QString(), QStringLiteral("1. Gute Fortschritte"), QStringLiteral("2. Begrenzte Fortschritte"),
                QStringLiteral("3. Unzureichende Fortschritte")}},
        {QStringLiteral("1"),
            {QString(), QStringLiteral("grün"), QStringLiteral("orange"), QStringLiteral("rot")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parametre23.toStdString());
        TearDown();
        SetUp();
        // Parameter 23 is stored after Build and before reloadSchool, so the reloaded school reads
        // this case's value.
        Build(db(), 1, {{5, Rentree, Noel, 0, 0, 0}});
        setParametre(23, c.parametre23);
        reloadSchool();
        makeCard(Alice);
        open(Alice);
        const int col = column(QStringLiteral("MENTION"));
        ASSERT_GE(col, 0);
        // The mention column edits through a combo list; both expected lists start with an empty
        // item before the three mentions.
        EXPECT_EQ(grid().Column(col).Editor, TGridEditor::ComboList);
        EXPECT_EQ(grid().Column(col).Items, c.items);
    }
}

TEST_P(ReportCardColumnsTest, ThePreviousCardTabIsOfferedExactlyWhileThePupilHasOne)
{
    // Built once, so the cards stay while the same page is reopened for each case.
    build(1);
    InsertEarlierCard(db(), 90, 2);
    makeCard(Bob);
    makeCard(Alice);
    struct Case {
        int eleve;
        bool deliberation;
        int tabs;
    };
    // Bob has an earlier card and gets three tabs on the normal view, and Alice has none and gets
    // two. Deliberation, opened on the annual tab, leaves the third tab out even for Bob.
    for (const Case c : {Case{Bob, false, 3}, Case{Alice, false, 2}, Case{Bob, true, 2}}) {
        // The trace reads as the pupil times ten plus the deliberation flag.
        SCOPED_TRACE(c.eleve * 10 + c.deliberation);
        open(c.eleve, c.deliberation ? 1 : 0, c.deliberation);
        auto* tabs = child<QTabBar>("TabVue");
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->count(), c.tabs);
        if (c.tabs == 3) {
            EXPECT_EQ(tabs->tabText(2), QStringLiteral("Bulletin Précédent"));
        }
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Aperçu Périodique"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Aperçu Annuel"));
    }
    // From Bob to Alice on the same page: the third tab goes.
    open(Bob);
    CurrentEleve = ecole().FindEleve(Alice);
    CurrentClasse = CurrentEleve->Classe();
    BroadcastMessage(WM_ORVO_ELEVE_CHANGED);
    // The page takes the broadcast pupil, and its tab bar drops the previous-card tab.
    EXPECT_EQ(page().Eleve(), CurrentEleve);
    EXPECT_EQ(child<QTabBar>("TabVue")->count(), 2);
}

ORVO_INSTANTIATE_BACKENDS(ReportCardColumnsTest);

}  // namespace

}  // namespace ReportCardColumnsTestFile
