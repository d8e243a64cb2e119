/*
 * Tests the dialog that records a pupil's exit, built for "DUBOIS Alice" with a clock fixed at 14
 * February 2012. The fixture shows and activates the dialog, then sets its result to -1 so each
 * test can tell a dialog still open from one that closed. Most tests answer the confirmation
 * through the fixture's scripted dialog service. One test swaps in the real dialog service to
 * press the buttons of the confirmation box as it is actually shown. Other tests check the date
 * format per language and that the dialog centres on the screen rather than on its parent page.
 */
#include "records/FrmSortieEleve.h"
#include "ScopedLanguage.h"
#include "ScriptedDialogs.h"
#include "core/Clock.h"
#include "widgets/QtDialogService.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

namespace FrmSortieEleveTestFile {

using namespace Qt::StringLiterals;

namespace {

const QString Confirm = u"Confirmez-vous la sortie de l'élève DUBOIS Alice ?"_s;

class FrmSortieEleveTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The 0.4 adds a time of day to 14 February, so the dialog must drop it: DateSortie()
        // still equals EncodeDate(2012, 2, 14).
        m_clock.SetNow(EncodeDate(2012, 2, 14) + 0.4);
        SetCurrentClock(&m_clock);
        dialog.show();
        // Mouse clicks and the search for the active modal box below need the dialog to be the
        // active window, hence the wait.
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // -1 is neither Rejected (0) nor Accepted, so a result still at -1 proves the dialog has
        // not closed.
        dialog.setResult(-1);
    }

    // m_clock dies with the fixture, so the global clock is cleared here rather than left pointing
    // at it for later tests.
    void TearDown() override { SetCurrentClock(nullptr); }

    ManualClock m_clock;
    ScriptedDialogs dialogs;
    TFrmSortieEleve dialog{u"DUBOIS Alice"_s};
};

}  // namespace

TEST_F(FrmSortieEleveTest, OpensOnTodayAsAToolWindow)
{
    EXPECT_EQ(dialog.windowTitle(), u"Départ d'un élève"_s);
    EXPECT_EQ(dialog.dtpDateSortie->date(), QDate(2012, 2, 14));
    EXPECT_EQ(dialog.DateSortie(), EncodeDate(2012, 2, 14));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(dialog.AdvGlowButton1->isDefault());
}

// Today's date, shown with the school's separator.
TEST(FrmSortieEleveDate, TakesTheSchoolsSeparator)
{
    ManualClock clock;
    clock.SetNow(EncodeDate(2012, 2, 14) + 0.4);
    SetCurrentClock(&clock);
    // "F" gives slashes and "D" gives dots for the same 14 February 2012.
    for (const auto& [langue, shown] : {std::pair{"F", "14/02/2012"}, {"D", "14.02.2012"}}) {
        SCOPED_TRACE(langue);
        // The language holds only for this pass of the loop, and each pass builds a new dialog
        // under it.
        const ScopedLanguage school{QLatin1String(langue)};
        TFrmSortieEleve dialog(u"DUBOIS Alice"_s);
        dialog.show();
        EXPECT_EQ(dialog.dtpDateSortie->text(), QLatin1String(shown));
    }
    SetCurrentClock(nullptr);
}

TEST_F(FrmSortieEleveTest, ValiderAsksForConfirmationAndOnlyOuiCloses)
{
    struct Case {
        int answer;
        bool closes;
    };
    // The answer that leaves the dialog open comes first, because the second pass clicks the same
    // dialog again and could not do so once it had closed.
    for (const Case& c : {Case{mrCustom2, false}, Case{mrCustom1, true}}) {
        SCOPED_TRACE(c.answer);
        // Clearing per pass makes the size check count only this click's confirmation.
        dialogs.clear();
        // The edited date must be what DateSortie() returns, whether or not the dialog closes.
        dialog.dtpDateSortie->setDate(QDate(2012, 3, 1));
        dialogs.answerNext(c.answer);
        QTest::mouseClick(dialog.AdvGlowButton1, Qt::LeftButton);
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.last().heading, u"Confirmation"_s);
        EXPECT_EQ(dialogs.last().text, Confirm);
        EXPECT_EQ(dialogs.last().buttons, (QStringList{u"Oui"_s, u"Non"_s}));
        EXPECT_EQ(dialog.isVisible(), !c.closes);
        EXPECT_EQ(dialog.result(), c.closes ? int(QDialog::Accepted) : -1);
        EXPECT_EQ(dialog.DateSortie(), EncodeDate(2012, 3, 1));
    }
}

// The confirmation as the program shows it: its "Non" pressed leaves the
// dialog open, its "Oui" closes it accepted.
TEST_F(FrmSortieEleveTest, TheButtonPressedInTheShownConfirmationDecides)
{
    QtDialogService shown;
    // The real service shows a modal box that blocks the click below until a button is pressed.
    SetDialogService(&shown);
    for (const auto& [button, closes] : {std::pair{"taskButton1", false}, std::pair{"taskButton0", true}}) {
        SCOPED_TRACE(button);
        QString question;
        QString pressed;
        // The timer is queued before the click. It fires inside the modal box's event loop, reads
        // the question and presses the chosen button.
        QTimer::singleShot(0, [&, name = QLatin1String(button)] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            question = box->findChild<QLabel*>(u"taskText"_s)->text();
            auto* answer = box->findChild<QPushButton*>(name);
            ASSERT_NE(answer, nullptr);
            pressed = answer->text();
            QTest::mouseClick(answer, Qt::LeftButton);
        });
        QTest::mouseClick(dialog.AdvGlowButton1, Qt::LeftButton);
        EXPECT_EQ(question, Confirm);
        EXPECT_EQ(pressed, closes ? u"Oui"_s : u"Non"_s);
        EXPECT_EQ(dialog.isVisible(), !closes);
        EXPECT_EQ(dialog.result(), closes ? int(QDialog::Accepted) : -1);
    }
    // Gives the scripted service back to the fixture, as the other tests expect.
    SetDialogService(&dialogs);
}

TEST_F(FrmSortieEleveTest, AnnulerClosesWithoutAsking)
{
    // The cancel button must not ask for confirmation: no call reaches the scripted service.
    QTest::mouseClick(dialog.AdvGlowButton2, Qt::LeftButton);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(FrmSortieEleveTest, OpensCentredOnTheScreenRatherThanOnItsPage)
{
    QWidget page;
    // The page's centre sits near (140, 100), which is far from the centre of any usual screen.
    page.setGeometry(20, 20, 240, 160);
    page.show();
    TFrmSortieEleve child(u"DUBOIS Alice"_s, &page);
    child.show();
    ASSERT_NE(child.screen(), nullptr);
    const QPoint centre = child.screen()->availableGeometry().center();
    // This guard makes sure that being centred on the screen cannot be mistaken for being centred
    // on the page.
    ASSERT_GT((page.frameGeometry().center() - centre).manhattanLength(), 100);
    // Centred within the window frame's few pixels.
    EXPECT_LE((child.frameGeometry().center() - centre).manhattanLength(), 4);
}

}  // namespace FrmSortieEleveTestFile
