// The periods the report-card page shows on its periodic tab by the date,
// and their lock.
#include "ReportCardPageDriver.h"
#include "model/BulletinEleve.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace ReportCardPeriodsTestFile {

namespace {

using namespace ReportCardSchool;

// Parameterised over the storage backends by ORVO_INSTANTIATE_BACKENDS at the end of the file. The
// page helpers used below (build, makeCard, open, grid, column, rowOf, child) come from
// ReportCardPageTest.
class ReportCardPeriodsTest : public ReportCardPageTest { };

// Three ordinary periods; the last two overlap and end on the same day.
std::vector<PeriodeSpec> overlapping()
{
    // P1 runs from 1 Sep to 21 Dec 2012, P2 from 7 Jan to 28 Jun 2013, and P3 from 1 Jun to 28 Jun
    // 2013. So on 15 Jun 2013 both P2 and P3 are running, and on 1 Jul 2013 both have ended on the
    // same day.
    return {
        {1, EncodeDate(2012, 9, 1), EncodeDate(2012, 12, 21), 20, 0, 0},
        {1, EncodeDate(2013, 1, 7), EncodeDate(2013, 6, 28), 20, 0, 0},
        {1, EncodeDate(2013, 6, 1), EncodeDate(2013, 6, 28), 20, 0, 0},
    };
}

TEST_P(ReportCardPeriodsTest, ThePeriodicTabShowsTheRunningPeriodsElseTheLastEndedLockedWhileTheLockIsOn)
{
    // today is the clock's date, locked is whether the lock stays on, shown is the expected period
    // headings in order, and readOnly is what every shown grade column must report.
    struct Case {
        const char* name;
        TDateTime today;
        bool locked;  // "&Actif"
        QStringList shown;
        bool readOnly;  // the grade columns
    };
    // On 24 Dec 2012 no period runs, so the last ended one, P1, is shown, read-only while locked
    // and editable once unlocked. On 1 Jul 2013 P2 and P3 ended together and only the first of
    // them, P2, is shown. On 20 Aug 2012 nothing has ended yet, so no heading is shown.
    const Case cases[] = {
        {"first running", EncodeDate(2012, 10, 15), true, {QStringLiteral("P1 2A")}, false},
        {"first day", EncodeDate(2012, 9, 1), true, {QStringLiteral("P1 2A")}, false},
        {"last day", EncodeDate(2012, 12, 21), true, {QStringLiteral("P1 2A")}, false},
        {"holidays: the ended one, locked", EncodeDate(2012, 12, 24), true, {QStringLiteral("P1 2A")}, true},
        {"holidays, unlocked", EncodeDate(2012, 12, 24), false, {QStringLiteral("P1 2A")}, false},
        {"two running", EncodeDate(2013, 6, 15), true, {QStringLiteral("P2 2A"), QStringLiteral("P3 2A")},
            false},
        {"two ended together: the first", EncodeDate(2013, 7, 1), true, {QStringLiteral("P2 2A")}, true},
        {"none ended yet", EncodeDate(2012, 8, 20), true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the fixture, so no clock, database or page state carries over from
        // the previous case.
        TearDown();
        SetUp();
        // Sets the clock three quarters of a day past the date. For "last day" this means the
        // evening of 21 Dec still counts as inside P1, which stays editable.
        m_clock.SetNow(c.today + 0.75);
        build(1, overlapping());
        makeCard(Alice);
        open(Alice);
        // The page opens locked. Triggering the unlock action is how the unlocked case is reached.
        if (!c.locked)
            child<QAction>("UnlockPeriode")->trigger();
        EXPECT_EQ(page().PeriodsLocked(), c.locked);
        EXPECT_EQ(periodHeadings(), c.shown);
        // With no period shown there is no grade column for column() to find, so the per-period
        // checks are skipped.
        if (c.shown.isEmpty()) {
            // Only the subject column is left.
            EXPECT_EQ(grid().ColCount(), 1);
            continue;
        }
        // Each shown period has its own COTATION_MATIERE column, found by its index p. Both the
        // column flag and the Math cell's editability are checked, so the two must agree.
        for (int p = 0; p < c.shown.size(); ++p) {
            SCOPED_TRACE(p);
            const int cote = column(QStringLiteral("COTATION_MATIERE"), p);
            ASSERT_GE(cote, 0);
            EXPECT_EQ(grid().Column(cote).ReadOnly, c.readOnly);
            EXPECT_EQ(grid().IsCellEditable(cote, rowOf(QStringLiteral("Math"))), !c.readOnly);
        }
    }
}

TEST_P(ReportCardPeriodsTest, APeriodWithoutDatesCountsAsEndedLongAgo)
{
    std::vector<PeriodeSpec> periodes = overlapping();
    // Zeroing both dates makes P1 count as having ended before every dated period.
    periodes[0].debut = 0;
    periodes[0].fin = 0;
    struct Case {
        TDateTime today;
        QStringList shown;
    };
    // On 15 Oct 2012 nothing dated has ended, so the dateless P1 is the last ended one. On 1 Jul
    // 2013 P2, which ended on 28 Jun, wins over P1. On 1 Feb 2013 P2 is running.
    const Case cases[] = {
        {EncodeDate(2012, 10, 15), {QStringLiteral("P1 2A")}},  // nothing else has ended
        {EncodeDate(2013, 7, 1), {QStringLiteral("P2 2A")}},
        {EncodeDate(2013, 2, 1), {QStringLiteral("P2 2A")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today);
        TearDown();
        SetUp();
        // The clock stays at the start of the day here; only the date matters for these cases.
        m_clock.SetNow(c.today);
        build(1, periodes);
        makeCard(Alice);
        open(Alice);
        EXPECT_EQ(periodHeadings(), c.shown);
    }
}

TEST_P(ReportCardPeriodsTest, TheLockMenuReloadsKeepingTheCellAndLocksTheSynthesis)
{
    build(1, DefaultPeriodes());
    makeCard(Alice);
    // Opened on the annual tab. While the page is locked, the second period's grade column is
    // read-only there.
    open(Alice, TFrmBulletinEleve::TabAnnuel);
    const int second = column(QStringLiteral("COTATION_MATIERE"), 1);
    const int math = rowOf(QStringLiteral("Math"));
    ASSERT_GE(second, 0);
    EXPECT_TRUE(grid().Column(second).ReadOnly);
    auto* memo = child<QPlainTextEdit>("memSynthese");
    auto* padlock = child<QWidget>("PanCadenas");
    ASSERT_TRUE(memo && padlock);

    const int first = column(QStringLiteral("COTATION_MATIERE"), 0);
    // Focus is put on a cell first so the test can check that the reload the action triggers
    // restores it.
    grid().FocusCell(first, math);
    // Unlocking checks UnlockPeriode and unchecks LockPeriode. It also reloads with the second
    // column editable, the synthesis memo writable and the padlock hidden, and the focus stays on
    // the first column's Math cell.
    child<QAction>("UnlockPeriode")->trigger();
    EXPECT_FALSE(page().PeriodsLocked());
    EXPECT_TRUE(child<QAction>("UnlockPeriode")->isChecked());
    EXPECT_FALSE(child<QAction>("LockPeriode")->isChecked());
    EXPECT_FALSE(grid().Column(column(QStringLiteral("COTATION_MATIERE"), 1)).ReadOnly);
    EXPECT_EQ(grid().Col(), first);
    EXPECT_EQ(grid().Row(), math);
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_FALSE(padlock->isVisible());

    grid().FocusCell(second, math);
    // The text typed here must be dropped by the lock, not stored.
    memo->setPlainText(QStringLiteral("à effacer"));
    // Locking reverses each effect of unlocking and keeps the focus on the second column, which is
    // now read-only.
    child<QAction>("LockPeriode")->trigger();
    EXPECT_TRUE(page().PeriodsLocked());
    EXPECT_TRUE(grid().Column(column(QStringLiteral("COTATION_MATIERE"), 1)).ReadOnly);
    EXPECT_EQ(grid().Col(), second);
    EXPECT_EQ(grid().Row(), math);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_TRUE(padlock->isVisible());
    EXPECT_EQ(child<QLabel>("lblPanSynthese")->text(),
        QStringLiteral("Commentaire du titulaire ou du conseil de classe"));
    // Emptying the memo is no edit: nothing of it was stored.
    EXPECT_TRUE(StoredPeriode(db(), Alice, 1, "REM_TITULAIRE").toString().isEmpty());
    EXPECT_TRUE(StoredPeriode(db(), Alice, 2, "REM_TITULAIRE").toString().isEmpty());
}

ORVO_INSTANTIATE_BACKENDS(ReportCardPeriodsTest);

}  // namespace

}  // namespace ReportCardPeriodsTestFile
