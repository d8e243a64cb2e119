/*
 * Tests TScheduleGrid, the table of planned days and times: a title row over six entry rows, with
 * five columns when built with true and three when built with false. A cell is checked when its
 * editor closes, when another cell is selected and on Tab. Text that does not read is emptied and
 * keeps the focus, and a bad day also shows a message. A calendar button over editable day cells
 * opens TFrmCalendar through the ExecCalendar hook, and a picked day emits RowEdited like typing
 * does.
 */
#include "discipline/ScheduleGrid.h"
#include "ScheduleTyping.h"
#include "ScriptedDialogs.h"
#include "widgets/FrmCalendar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ScheduleGridTestFile {

using namespace Qt::StringLiterals;

namespace {

class ScheduleGridTest : public testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(500, 220);
        grid.show();
        // The grid must be the active window for its editors and focus moves to behave as a user's
        // would.
        QApplication::setActiveWindow(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }

    // Types the text into the cell through its editor and closes it with
    // the key (Enter by default).
    void Type(int col, int row, const QString& text, Qt::Key close = Qt::Key_Return)
    {
        TypeInCell(grid, col, row, text, close);
    }

    ScriptedDialogs dialogs;
    // Passing true asks for the controller and done columns.
    TScheduleGrid grid{true};
};

}  // namespace

TEST_F(ScheduleGridTest, HasATitleRowAndSixEntryRowsWithTheDoneColumnsOnlyWhenAsked)
{
    // Seven rows: the title row plus six entries.
    EXPECT_EQ(grid.RowCount(), 7);
    ASSERT_EQ(grid.ColCount(), 5);
    const QStringList titles{
        u"Date de la sanction"_s, u"Hre début"_s, u"Hre de fin"_s, u"Contrôlé par"_s, u"Réalisée"_s};
    for (int col = 0; col < grid.ColCount(); ++col)
        EXPECT_EQ(grid.Column(col).Title, titles[col]);
    // The controller and done columns only display values; they cannot be edited.
    EXPECT_FALSE(grid.IsCellEditable(TScheduleGrid::ColControleur, 1));
    EXPECT_FALSE(grid.IsCellEditable(TScheduleGrid::ColRealise, 1));
    TScheduleGrid small(false);
    EXPECT_EQ(small.ColCount(), 3);
    EXPECT_EQ(small.RowCount(), 7);

    grid.SetCell(0, 3, u"01/10/2011"_s);
    // Growing the grid, writing a cell and moving the cursor all leave state that Reset must undo.
    grid.SetRowCount(9);
    grid.FocusCell(TScheduleGrid::ColFin, 3);
    grid.Reset();
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.Cell(0, 3), QString());
    // Another schedule is typed from its first entry.
    EXPECT_EQ(grid.Col(), TScheduleGrid::ColDate);
    EXPECT_EQ(grid.Row(), 1);
}

// An unreadable day is also refused with a message, each time it is checked.
TEST_F(ScheduleGridTest, ACellThatDoesNotReadIsEmptiedAndKeepsTheFocus)
{
    struct Case {
        int col;
        QString typed;
        bool reads;
    };
    const Case cases[] = {
        {TScheduleGrid::ColDate, u"5/10/2011"_s, true},
        {TScheduleGrid::ColDate, u"31/02/2012"_s, false},
        {TScheduleGrid::ColDate, u"lundi"_s, false},
        {TScheduleGrid::ColDebut, u"13:30"_s, true},
        {TScheduleGrid::ColDebut, u"24:00"_s, false},
        {TScheduleGrid::ColFin, u"9:05"_s, true},
        {TScheduleGrid::ColFin, u"9h"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.clear();
        // A fresh spy per case counts only this case's edits.
        QSignalSpy edited(&grid, &TScheduleGrid::RowEdited);
        Type(c.col, 2, c.typed);
        EXPECT_EQ(grid.Cell(c.col, 2), c.reads ? c.typed : QString());
        // Closing the editor emits RowEdited once, for row 2, even when the text is refused.
        ASSERT_EQ(edited.size(), 1);
        EXPECT_EQ(edited.at(0).at(0).toInt(), 2);
        // A click on another cell leaves this one only when it reads.
        grid.SetCell(c.col, 2, c.typed);
        const bool moved = grid.SelectCell(c.col, 4);
        EXPECT_EQ(moved, c.reads);
        EXPECT_EQ(grid.Row(), c.reads ? 4 : 2);
        EXPECT_EQ(grid.Cell(c.col, 2), c.reads ? c.typed : QString());
        grid.SetCell(c.col, 2, QString());
        // Tab closes the editor and moves on only when the text reads.
        Type(c.col, 2, c.typed, Qt::Key_Tab);
        EXPECT_EQ(grid.Row(), 2);
        // Tab moves to the next column only when the text reads.
        EXPECT_EQ(grid.Col(), c.reads ? c.col + 1 : c.col);
        EXPECT_EQ(grid.Cell(c.col, 2), c.reads ? c.typed : QString());
        grid.SetCell(c.col, 2, QString());
        const bool refusedDay = c.col == TScheduleGrid::ColDate && !c.reads;
        // A refused day shows a message at each of its three checks (Enter, the click and Tab);
        // refused times show none.
        EXPECT_EQ(dialogs.calls().size(), refusedDay ? 3 : 0);
        for (const ScriptedDialogs::Call& call : dialogs.calls())
            EXPECT_EQ(call.text, u"La date introduite est incorrecte."_s);
    }
}

TEST_F(ScheduleGridTest, TheCalendarButtonWritesThePickedDayOnEditableDayCellsOnly)
{
    // Row 3 is read-only in every column.
    grid.OnGetReadOnly = [](int, int row) { return row == 3; };  // a done entry
    grid.FocusCell(TScheduleGrid::ColDebut, 1);
    // The button stays hidden off the date column and on a read-only day cell.
    EXPECT_TRUE(grid.CalendarButton->isHidden());
    grid.FocusCell(TScheduleGrid::ColDate, 3);
    EXPECT_TRUE(grid.CalendarButton->isHidden());
    grid.FocusCell(TScheduleGrid::ColDate, 2);
    ASSERT_FALSE(grid.CalendarButton->isHidden());
    // The button is placed inside the focused day cell.
    EXPECT_TRUE(grid.CellRect(TScheduleGrid::ColDate, 2).contains(grid.CalendarButton->geometry().center()));

    QSignalSpy edited(&grid, &TScheduleGrid::RowEdited);
    // A clicked day is written in the day format and edits row 2 once.
    grid.ExecCalendar = [](TFrmCalendar& calendar) {
        calendar.show();
        emit calendar.MonthCalender3->clicked(QDate(2011, 11, 7));
        return calendar.result();
    };
    QTest::mouseClick(grid.CalendarButton, Qt::LeftButton);
    EXPECT_EQ(grid.Cell(TScheduleGrid::ColDate, 2), u"07/11/2011"_s);
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.at(0).at(0).toInt(), 2);

    // Escape cancels the calendar: the cell keeps its day and no further RowEdited is emitted.
    grid.ExecCalendar = [](TFrmCalendar& calendar) {
        calendar.show();
        QTest::keyClick(&calendar, Qt::Key_Escape);
        return calendar.result();
    };
    QTest::mouseClick(grid.CalendarButton, Qt::LeftButton);
    EXPECT_EQ(grid.Cell(TScheduleGrid::ColDate, 2), u"07/11/2011"_s);
    EXPECT_EQ(edited.size(), 1);
}

// The calendar shows its whole month: every day name and every day column.
TEST_F(ScheduleGridTest, TheCalendarShowsItsWholeMonth)
{
    grid.FocusCell(TScheduleGrid::ColDate, 2);
    QSize shown;
    QSize needed;
    grid.ExecCalendar = [&](TFrmCalendar& calendar) {
        calendar.show();
        // Events are processed so the calendar is laid out before its size is read.
        QCoreApplication::processEvents();
        shown = calendar.MonthCalender3->size();
        needed = calendar.MonthCalender3->sizeHint();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(grid.CalendarButton, Qt::LeftButton);
    // The shown size must be at least the size hint in both directions, so no day name or day
    // column is cut off.
    EXPECT_GE(shown.width(), needed.width());
    EXPECT_GE(shown.height(), needed.height());
}

}  // namespace ScheduleGridTestFile
