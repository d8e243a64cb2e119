/*
 * Tests the postponement dialog. Prepare loads a day, a start time and an end time, where 0 means
 * no time. The two masked time edits check their text when focus leaves them, completing blank
 * minutes or refusing with a message and keeping focus. Accepting refuses a time that does not
 * read; cancelling asks nothing. A ScriptedDialogs member records message boxes instead of showing
 * them, so tests count the calls and read their text, and the fixture shows and activates the
 * dialog so that focus changes deliver real focus-out events.
 */
#include "discipline/FrmRepportSanction.h"
#include "ScopedLanguage.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace FrmRepportSanctionTestFile {

using namespace Qt::StringLiterals;

namespace {

// This is the message every refused time is expected to show.
const QString BadTime = u"L'heure introduite est incorrecte."_s;

// Types into the edit as a user would, from its first position.
void TypeTime(QLineEdit* edit, const QString& keys)
{
    edit->setFocus();
    // Starting at position 0 makes the keys fill the mask from the first hour digit, overwriting
    // the placeholders.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, keys);
}

class FrmRepportSanctionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An end time of 0 leaves MaskEdit2 with an empty mask.
        dialog.Prepare(EncodeDate(2011, 10, 3), EncodeTime(12, 30), 0);
        dialog.show();
        // Focus-out events are only delivered to an active window, so the time checks would never
        // run without this.
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // Declared before the dialog, so it is constructed first and still exists while the dialog
    // lives.
    ScriptedDialogs dialogs;
    TFrmRepportSanction dialog;
};

}  // namespace

TEST_F(FrmRepportSanctionTest, ShowsTheEntryWithAnEmptyMaskForNoTimeAndStartsOnTheDay)
{
    EXPECT_EQ(dialog.windowTitle(), u"Repport d'une Sanction"_s);
    EXPECT_EQ(dialog.dtDateRepportSanction->date(), QDate(2011, 10, 3));
    EXPECT_EQ(dialog.MaskEdit1->displayText(), u"12:30"_s);
    // An empty mask shows its placeholders: spaces around the colon.
    EXPECT_EQ(dialog.MaskEdit2->displayText(), u"  :  "_s);
    // Focus may land on the date edit itself or on a child of it, so both are accepted.
    EXPECT_TRUE(dialog.dtDateRepportSanction->isAncestorOf(QApplication::focusWidget())
        || QApplication::focusWidget() == dialog.dtDateRepportSanction);
    EXPECT_EQ(dialog.HeureDebut(), EncodeTime(12, 30));
    // HeureFin reads 0 for the empty mask.
    EXPECT_EQ(dialog.HeureFin(), 0);
}

// The day shows, and a typed day reads, with the school's separator.
TEST(FrmRepportSanctionDate, TakesTheSchoolsSeparator)
{
    for (const auto& [langue, shown, typed] :
        {std::tuple{"F", "03/10/2011", "10/10/2011"}, {"D", "03.10.2011", "10.10.2011"}}) {
        SCOPED_TRACE(langue);
        const ScopedLanguage school{QLatin1String(langue)};
        // The dialog is built inside the language's scope so that it picks up the separator.
        TFrmRepportSanction dialog;
        dialog.Prepare(EncodeDate(2011, 10, 3), EncodeTime(12, 30), 0);
        EXPECT_EQ(dialog.dtDateRepportSanction->text(), QLatin1String(shown));
        // Selecting the day section makes the typed digits start at the day, with the typed
        // separators moving on to each next section.
        dialog.dtDateRepportSanction->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(dialog.dtDateRepportSanction, QLatin1String(typed));
        EXPECT_EQ(dialog.dtDateRepportSanction->date(), QDate(2011, 10, 10));
    }
}

TEST_F(FrmRepportSanctionTest, LeavingATimeChecksItCompletesBlankMinutesAndKeepsTheFocusOnAFault)
{
    struct Case {
        const char* typed;  // keys typed over the start
        const char* shown;  // the edit's text after leaving it
        bool refused;       // the message shown and the focus kept
        double start;       // the start read afterwards
    };
    // A refused time reads as start 0 afterwards.
    const Case cases[] = {
        {"0815", "08:15", false, EncodeTime(8, 15)},
        {"14", "14:00", false, EncodeTime(14, 0)},  // minutes left blank
        {"9", "09:00", false, EncodeTime(9, 0)},    // one hour digit
        {"2500", "25:00", true, 0},                 // no such hour
        {"1275", "12:75", true, 0},                 // no such minute
        {"123", "12:3 ", true, 0},                  // one minute digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.clear();
        // Clearing before typing means each case starts from an empty mask rather than the
        // previous case's text.
        dialog.MaskEdit1->clear();
        TypeTime(dialog.MaskEdit1, QString::fromLatin1(c.typed));
        // Moving focus away is what triggers the check; processEvents then delivers the focus-out.
        dialog.MaskEdit2->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(dialog.MaskEdit1->displayText(), QString::fromLatin1(c.shown));
        ASSERT_EQ(dialogs.calls().size(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_EQ(dialogs.last().text, BadTime);
        }
        EXPECT_EQ(QApplication::focusWidget(), c.refused ? dialog.MaskEdit1 : dialog.MaskEdit2);
        EXPECT_EQ(dialog.HeureDebut(), c.start);
    }
}

TEST_F(FrmRepportSanctionTest, LeavingAnEmptyTimeAsksNothing)
{
    // Focus passes through the empty end time and then leaves it, which must ask nothing.
    dialog.MaskEdit2->setFocus();
    dialog.MaskEdit1->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dialog.MaskEdit1);
    // The end time stays 0.
    EXPECT_EQ(dialog.HeureFin(), 0);
}

TEST_F(FrmRepportSanctionTest, ValidatingWithATimeThatDoesNotReadStaysOpen)
{
    // "99:99" fills the mask but is no time, so accepting is refused with the message, the dialog
    // stays visible and its result stays 0.
    dialog.MaskEdit2->setText(u"99:99"_s);
    dialog.BitBtn1->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_FALSE(dialogs.calls().isEmpty());
    EXPECT_EQ(dialogs.last().text, BadTime);

    // Once the end time reads, accepting succeeds. The start is still the 12:30 given to Prepare.
    dialog.MaskEdit2->setText(u"16:45"_s);
    dialog.dtDateRepportSanction->setDate(QDate(2011, 10, 10));
    dialog.BitBtn1->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.Day(), EncodeDate(2011, 10, 10));
    EXPECT_EQ(dialog.HeureDebut(), EncodeTime(12, 30));
    EXPECT_EQ(dialog.HeureFin(), EncodeTime(16, 45));
}

TEST_F(FrmRepportSanctionTest, CancellingAsksNothingAboutABadTime)
{
    // The unreadable start has focus when Cancel is clicked; the click moves focus away, yet no
    // message is shown and the result is Rejected.
    dialog.MaskEdit1->setFocus();
    dialog.MaskEdit1->setText(u"77:77"_s);
    QTest::mouseClick(dialog.BitBtn2, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}

}  // namespace FrmRepportSanctionTestFile
