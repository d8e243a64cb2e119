/*
 * Tests of the absence-justification dialog and the month calendar dialog, driven through their
 * widgets instead of by a person. Each test builds a dialog, calls Setup or the constructor, then
 * clicks, types or emits signals and checks result(), the values read back and which panels show.
 * The calendar tests install a ManualClock with SetCurrentClock so "today" is fixed, and put
 * nullptr back at the end. ScriptedDialogs collects the messages a dialog raises so their text and
 * count can be checked.
 */
#include "ScriptedDialogs.h"
#include "attendance/FrmInfoAbsence.h"
#include "core/Clock.h"
#include "widgets/FrmCalendar.h"
#include "widgets/HyperGrid.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace JustificationDialogsTestFile {

using namespace Qt::StringLiterals;

namespace {
// Several tests expect this to read back as QDate(2011, 9, 12) and the end date to start on the
// 13th.
const TDateTime Day = EncodeDate(2011, 9, 12);
}

TEST(FrmInfoAbsenceTest, OnlyThePanelsAskedForShowAndTheWindowShrinksByTheOthers)
{
    struct Case {
        bool dates, list, remarks, type;
    };
    const Case cases[] = {
        {true, false, false, false},  // a range with "O" down
        {false, true, true, true},    // a whole day with a kind down
        {false, true, true, false},   // an information kind
        {true, true, true, true},     // a range with a kind down
    };
    int fullHeight = 0;
    {
        TFrmInfoAbsence all;
        // Setup's first, second, sixth and seventh arguments switch the date, list, remarks and
        // type panels; here all four are on.
        all.Setup(true, true, QString(), Day, nullptr, true, true);
        // The full height comes from a dialog with every panel shown, built in its own scope so it
        // is gone before the cases run.
        fullHeight = all.height();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dates << c.list << c.remarks << c.type);
        TFrmInfoAbsence dialog;
        dialog.Setup(c.dates, c.list, u"ignored"_s, Day, nullptr, c.remarks, c.type);
        EXPECT_EQ(!dialog.PanDate->isHidden(), c.dates);
        EXPECT_EQ(!dialog.PanNumero->isHidden(), c.list);
        EXPECT_EQ(!dialog.PanRemarque->isHidden(), c.remarks);
        EXPECT_EQ(!dialog.PanTypeAbs->isHidden(), c.type);
        // Sum of the heights of the panels switched off; for the first case the list, remarks and
        // type panels are hidden, so the dialog must be fullHeight minus those three heights.
        const int hidden = (c.dates ? 0 : dialog.PanDate->height())
            + (c.list ? 0 : dialog.PanNumero->height()) + (c.remarks ? 0 : dialog.PanRemarque->height())
            + (c.type ? 0 : dialog.PanTypeAbs->height());
        EXPECT_EQ(dialog.height(), fullHeight - hidden);
        EXPECT_EQ(dialog.dtpDate1->date(), QDate(2011, 9, 12));
        // The end date starts one day after the single date Setup receives.
        EXPECT_EQ(dialog.dtpDate2->date(), QDate(2011, 9, 13));
        // With nullptr passed, the combo holds only the "new" entry and no justification is
        // selected.
        ASSERT_EQ(dialog.cmbJustificatif->count(), 1);
        EXPECT_EQ(dialog.cmbJustificatif->itemText(0), u"< Nouveau Justificatif >"_s);
        EXPECT_TRUE(dialog.rbAbsence->isChecked());
        EXPECT_EQ(dialog.Justificatif(), nullptr);
    }
}

TEST(FrmInfoAbsenceTest, ARangeEndingBeforeItsStartIsRefusedWithAMessage)
{
    ScriptedDialogs dialogs;
    TFrmInfoAbsence dialog;
    dialog.Setup(true, false, QString(), Day, nullptr, false, false);
    dialog.dtpDate2->setDate(QDate(2011, 9, 9));
    dialog.BitBtn1->click();
    // The result stays 0, so the dialog is not accepted, and exactly one message is raised.
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().text, u"La date de fin précède la date de début."_s);
    // The same day twice is a range of one day.
    dialog.dtpDate2->setDate(QDate(2011, 9, 12));
    dialog.BitBtn1->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.Date1(), Day);
    EXPECT_EQ(dialog.Date2(), Day);
    // Still one message: the valid range raises none.
    EXPECT_EQ(dialogs.calls().size(), 1);
}

TEST(FrmInfoAbsenceTest, EscapeCancelsAndEnterInTheRemarksValidates)
{
    {
        TFrmInfoAbsence dialog;
        dialog.Setup(false, true, QString(), Day, nullptr, true, true);
        dialog.show();
        // Escape is sent to the remarks editor, not the dialog, and still rejects and hides it.
        QTest::keyClick(dialog.memRemarques, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        EXPECT_FALSE(dialog.isVisible());
    }
    TFrmInfoAbsence dialog;
    dialog.Setup(false, true, QString(), Day, nullptr, true, true);
    dialog.show();
    QTest::keyClicks(dialog.memRemarques, u"grippe"_s);
    // Return in the remarks accepts the dialog; the remarks read back exactly "grippe", with no
    // line break added.
    QTest::keyClick(dialog.memRemarques, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.Remarques(), u"grippe"_s);
}

TEST(FrmInfoAbsenceTest, TheRemarksHoldAtMost250Characters)
{
    TFrmInfoAbsence dialog;
    dialog.Setup(false, true, QString(), Day, nullptr, true, true);
    // The text is set directly rather than typed, so the 250 limit applies to any text, not only
    // keystrokes.
    dialog.memRemarques->setPlainText(QString(260, u'a'));
    EXPECT_EQ(dialog.Remarques().size(), 250);
}

TEST(FrmCalendarTest, ADayClickedIsKeptAndEscapeCancels)
{
    // Noon on 14 February 2012; a calendar built with date 0 shows this day.
    ManualClock clock(EncodeDate(2012, 2, 14) + 0.5);
    SetCurrentClock(&clock);
    {
        TFrmCalendar today(nullptr, 0);
        EXPECT_EQ(today.MonthCalender3->selectedDate(), QDate(2012, 2, 14));
        today.show();
        // Sized to its month, not to a fixed size.
        EXPECT_EQ(today.size(), today.sizeHint());
        QTest::keyClick(&today, Qt::Key_Escape);
        EXPECT_EQ(today.result(), int(QDialog::Rejected));
        // After Escape the picked date is still the day shown at start, at midnight without the
        // clock's half day.
        EXPECT_EQ(today.PickedDate(), EncodeDate(2012, 2, 14));
    }
    TFrmCalendar calendar(nullptr, Day);
    EXPECT_EQ(calendar.MonthCalender3->selectedDate(), QDate(2011, 9, 12));
    calendar.show();
    // Emitting clicked stands for a click on a day and accepts the dialog at once.
    emit calendar.MonthCalender3->clicked(QDate(2011, 9, 20));
    EXPECT_EQ(calendar.result(), int(QDialog::Accepted));
    EXPECT_EQ(calendar.PickedDate(), EncodeDate(2011, 9, 20));
    SetCurrentClock(nullptr);
}

TEST(FrmCalendarTest, ADateCellOpensTheCalendarUnderItAndTakesTheDatePicked)
{
    ManualClock clock(EncodeDate(2012, 2, 14));
    SetCurrentClock(&clock);
    THyperGrid grid;
    grid.AddColumn(TGridColumn{});
    grid.AddRow();
    grid.AddRow();
    grid.resize(200, 120);
    grid.show();
    struct Case {
        QString text;
        QDate shown;
        bool pick;
        QString after;
    };
    const Case cases[] = {
        {u"15/03/2012"_s, QDate(2012, 3, 15), true, u"20/03/2012"_s},
        {u"15/03/2012"_s, QDate(2012, 3, 15), false, u"15/03/2012"_s},  // Escape: the cell keeps its text
        {u"demain"_s, QDate(2012, 2, 14), true, u"20/03/2012"_s},       // no date: today
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        grid.SetCell(0, 1, c.text);
        // The callback receives the calendar PickCellDate builds and returns its result; written
        // is true only when that result accepts, and the cell is rewritten only then.
        const bool written = PickCellDate(grid, 0, 1, [&](TFrmCalendar& calendar) {
            EXPECT_EQ(calendar.MonthCalender3->selectedDate(), c.shown);
            // The calendar sits one pixel below the cell's bottom-left corner, in screen
            // coordinates.
            EXPECT_EQ(calendar.pos(), grid.mapToGlobal(grid.CellRect(0, 1).bottomLeft() + QPoint(0, 1)));
            calendar.show();
            if (c.pick)
                emit calendar.MonthCalender3->clicked(QDate(2012, 3, 20));
            else
                QTest::keyClick(&calendar, Qt::Key_Escape);
            return calendar.result();
        });
        EXPECT_EQ(written, c.pick);
        EXPECT_EQ(grid.Cell(0, 1), c.after);
    }
    SetCurrentClock(nullptr);
}

TEST(FrmInfoAbsenceTest, TheFocusStartsOnTheFirstDateElseOnTheRemarks)
{
    struct Case {
        bool dates;
        bool remarks;
        const char* focused;
    };
    const Case cases[] = {
        {true, true, "dtpDate1"},
        {false, true, "memRemarques"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focused);
        TFrmInfoAbsence dialog;
        dialog.Setup(c.dates, true, QString(), Day, nullptr, c.remarks, true);
        dialog.show();
        dialog.activateWindow();
        // The focus only settles once the window is active, so the test waits for that first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // A date editor gives the focus to its line edit.
        const QWidget* focused = QApplication::focusWidget();
        // Walk up from the inner widget holding focus to the first one with an object name.
        while (focused && focused->objectName().isEmpty())
            focused = focused->parentWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QLatin1String(c.focused));
    }
}

}  // namespace JustificationDialogsTestFile
