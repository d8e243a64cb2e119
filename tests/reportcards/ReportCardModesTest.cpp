// The report-card page's modes and the teacher page's controls, and stored
// values shown as they are.
#include "ReportCardPageDriver.h"
#include "model/BulletinEleve.h"
#include "model/Eleve.h"

#include <QPlainTextEdit>
#include <QTabBar>

#include <gtest/gtest.h>

namespace ReportCardModesTestFile {

namespace {

using namespace ReportCardSchool;

// Builds model 1 and makes Alice's card before each test, so every test opens a page on an
// existing card.
class ReportCardModesTest : public ReportCardPageTest {
protected:
    void SetUp() override
    {
        ReportCardPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        build(1);
        makeCard(Alice);
    }
};

TEST_P(ReportCardModesTest, EachModeSetsItsPanelsAndTab)
{
    // tab is the tab asked for and shownTab the one displayed: deliberation shows tab 1 even when
    // given tab 0.
    struct Case {
        const char* name;
        bool deliberation;
        bool embedded;
        int tab;  // given to Setup
        int shownTab;
        bool infoEleve;
        bool tabs;
        bool buttons;
        int supplement;
    };
    const Case cases[] = {
        {"grade entry", false, false, 0, 0, false, true, true, 60},
        {"deliberation", true, false, 0, 1, true, true, true, 111},
        {"embedded, annual", false, true, 1, 1, false, false, false, 111},
        {"embedded, periodic", false, true, 0, 0, false, false, false, 111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens the same page again without a reset, so one mode is set over the one
        // before it.
        open(Alice, c.tab, c.deliberation, c.embedded);
        EXPECT_EQ(page().Deliberation(), c.deliberation);
        EXPECT_EQ(page().Embedded(), c.embedded);
        EXPECT_EQ(page().TabIndex(), c.shownTab);
        EXPECT_EQ(child<QWidget>("PanInfoEleve")->isVisible(), c.infoEleve);
        EXPECT_EQ(child<QTabBar>("TabVue")->isVisible(), c.tabs);
        EXPECT_EQ(child<QWidget>("PanBoutonSupplement")->isVisible(), c.buttons);
        // PanSupplement is 60 high in grade entry and 111 in the other three modes.
        EXPECT_EQ(child<QWidget>("PanSupplement")->height(), c.supplement);
        // The school year's session, kept from the first set-up on.
        EXPECT_TRUE(page().Session() == 1 || page().Session() == 2) << page().Session();
    }
}

TEST_P(ReportCardModesTest, TheTeacherPageMakesOnlyTheRemarksAndSynthesisEditable)
{
    open(Alice, TFrmBulletinEleve::TabPeriodique, false, true);
    for (bool editable : {true, false}) {
        SCOPED_TRACE(editable);
        page().SetSyntheseEditable(editable);
        EXPECT_EQ(child<QPlainTextEdit>("memSynthese")->isReadOnly(), !editable);
        // The padlock panel shows exactly when the synthesis is read-only.
        EXPECT_EQ(child<QWidget>("PanCadenas")->isVisible(), !editable);
        for (const ShownColumn& shown : columns()) {
            SCOPED_TRACE(shown.prefix.toStdString());
            // Only the remarks column becomes writable, and only while the synthesis is editable;
            // every other column stays read-only.
            EXPECT_EQ(shown.readOnly, !(editable && shown.prefix == QLatin1String("REMARQUES")));
        }
    }
}

TEST_P(ReportCardModesTest, TheTeacherPageShowsAnotherPupilOnATabWithoutMakingHimThePagesPupil)
{
    makeCard(Emma);
    SetStoredRow(db(), Emma, 1, Math, "COTE", QStringLiteral("7"));
    open(Alice, TFrmBulletinEleve::TabAnnuel, false, true);
    TEleve* alice = ecole().FindEleve(Alice);
    TEleve* emma = ecole().FindEleve(Emma);
    // The tab shows Emma's card while the page's pupil stays Alice, with one period heading and
    // Emma's stored 7.
    page().ShowTab(emma, TFrmBulletinEleve::TabPeriodique);
    EXPECT_EQ(page().Eleve(), alice);
    ASSERT_NE(page().Bulletin(), nullptr);
    EXPECT_EQ(page().Bulletin()->Eleve, emma);
    EXPECT_EQ(page().TabIndex(), TFrmBulletinEleve::TabPeriodique);
    EXPECT_EQ(periodHeadings(), QStringList{QStringLiteral("P1 2A")});
    EXPECT_EQ(grid().Cell(column(QStringLiteral("COTATION_MATIERE")), rowOf(QStringLiteral("Math"))),
        QStringLiteral("7"));
}

TEST_P(ReportCardModesTest, TheLastColumnTakesTheWidthLeftAtLeast250)
{
    for (int width : {1400, 500}) {
        SCOPED_TRACE(width);
        open(Alice);
        page().resize(width, 530);
        page().FitLastColumn();
        const int last = grid().ColCount() - 1;
        int others = 0;
        for (int c = 0; c < last; ++c)
            others += grid().ColWidth(c);
        const int panMain = child<QWidget>("PanMain")->width();
        // The last column gets PanMain's width less all the other columns and 30, never under 250;
        // at 500 the floor can apply, at 1400 the width left is larger.
        EXPECT_EQ(grid().ColWidth(last), std::max(250, panMain - others - 30));
        if (width == 1400) {
            EXPECT_GT(grid().ColWidth(last), 250);
        }
    }
}

TEST_P(ReportCardModesTest, StoredValuesAreShownAsTheyAreWithoutStoppingThePage)
{
    struct Case {
        const char* name;
        const char* prefix;
        const char* column;
        QVariant stored;
        QString shown;
    };
    const Case cases[] = {
        {"a grade that is no number", "COTATION_MATIERE", "COTE", QStringLiteral("abc"),
            QStringLiteral("abc")},
        {"a grade with more digits", "COTATION_MATIERE", "COTE", QStringLiteral("12,35"),
            QStringLiteral("12,4")},
        {"a behaviour grade", "COTATION_COMPORTEMENT", "COTE_COMPORTEMENT", QStringLiteral("b"),
            QStringLiteral("b")},
        {"a remark", "REMARQUES", "REMARQUES", QStringLiteral("Attentif"), QStringLiteral("Attentif")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each value is stored and the school reloaded before opening, without a reset; a value
        // that is not a valid grade is shown as stored, with no dialog, and only "12,35" is
        // rounded for display.
        SetStoredRow(db(), Alice, 1, Math, c.column, c.stored);
        reloadSchool();
        open(Alice);
        const int col = column(QString::fromLatin1(c.prefix));
        ASSERT_GE(col, 0);
        EXPECT_EQ(grid().Cell(col, rowOf(QStringLiteral("Math"))), c.shown);
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
    }
}

TEST_P(ReportCardModesTest, AMentionIndexOutsideTheItemsShowsEmpty)
{
    TearDown();
    ReportCardPageTest::SetUp();
    build(1, {{5, EncodeDate(2012, 9, 1), EncodeDate(2012, 12, 21), 0, 0, 0}});
    makeCard(Alice);
    struct Case {
        int stored;
        QString shown;
    };
    // Index 3 shows its item; -1 and 7, both outside the items, show an empty cell.
    for (const Case& c :
        {Case{3, QStringLiteral("3. Unzureichende Fortschritte")}, Case{-1, QString()}, Case{7, QString()}}) {
        SCOPED_TRACE(c.stored);
        SetStoredRow(db(), Alice, 1, Math, "MENTION_TYPE", c.stored);
        reloadSchool();
        open(Alice);
        EXPECT_EQ(grid().Cell(column(QStringLiteral("MENTION")), rowOf(QStringLiteral("Math"))), c.shown);
    }
}

TEST_P(ReportCardModesTest, ARemarkHoldsAtMostItsColumnsLength)
{
    open(Alice);
    const int col = column(QStringLiteral("REMARQUES"));
    ASSERT_GE(col, 0);
    EXPECT_EQ(grid().Column(col).MaxLength, 250);
    // 300 characters typed; the column's MaxLength of 250 leaves only the first 250 stored.
    type(col, rowOf(QStringLiteral("Math")), QString(300, u'x'));
    EXPECT_EQ(StoredRow(db(), Alice, 1, Math, "REMARQUES").toString(), QString(250, u'x'));
}

ORVO_INSTANTIATE_BACKENDS(ReportCardModesTest);

}  // namespace

}  // namespace ReportCardModesTestFile
