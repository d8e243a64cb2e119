// The print wizard of a session: made hidden when the window opens, the one
// form that answers print requests, reached from the ribbon's print command,
// and its lists following the school year on display.
#include "FrmMainFixture.h"
#include "PrintWizardDriver.h"
#include "model/Ecole.h"
#include "model/Globals.h"

#include <QAction>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace FrmMainPrintWizardTestFile {

using namespace Qt::StringLiterals;
using namespace FrmMainTesting;

namespace {

class FrmMainPrintWizardTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindow();
        ASSERT_NE(FrmPrintWizard, nullptr);
        FrmPrintWizard->ShowModal = [this](TFrmPrintWizard& shown) {
            ++showings;
            shown.show();
            if (drive)
                drive(shown);
            if (shown.isVisible())
                ClickWizardButton(shown, TWizardButton::Cancel);
        };
        requester = std::make_unique<TTestRequester>();
        requester->askWho = 1;
        requester->reports = {u"Fiche"_s};
    }

    void TearDown() override
    {
        requester.reset();
        FrmMainTest::TearDown();
    }

    // Chooses "Les élèves suivants:", checks every pupil offered and prints.
    void printEveryPupil()
    {
        drive = [this](TFrmPrintWizard& shown) {
            pupils = RowTexts(shown.LstEleve);
            ClickWizardButton(shown, TWizardButton::Next);
            ClickChoice(shown.rbEleves);
            QTest::mouseClick(shown.btnSelectAll, Qt::LeftButton);
            ClickWizardButton(shown, TWizardButton::Finish);
        };
        requester->replies.clear();
        trigger(u"Print"_s);
    }

    std::unique_ptr<TTestRequester> requester;
    std::function<void(TFrmPrintWizard&)> drive;
    QStringList pupils;  // the pupil list as the last showing offered it
    int showings = 0;
};

}  // namespace

TEST_P(FrmMainPrintWizardTest, IsMadeHiddenAtOpeningAndAloneAnswersPrintRequests)
{
    EXPECT_TRUE(FrmPrintWizard->isHidden());
    EXPECT_EQ(FrmPrintWizard->parentWidget(), window.get());
    EXPECT_TRUE(FrmPrintWizard->isWindow());
    QList<TOrvoForm*> answering;
    for (TOrvoForm* form : ScreenForms()) {
        if (form->Answers(WM_ORVO_PRINT_REQUEST))
            answering.append(form);
    }
    EXPECT_EQ(answering, QList<TOrvoForm*>({FrmPrintWizard}));

    // The ribbon's print command reaches the page, the page the wizard and
    // the wizard's reply the page.
    printEveryPupil();
    EXPECT_EQ(showings, 1);
    ASSERT_EQ(requester->replies.size(), 1);
    EXPECT_EQ(requester->replies.first().eleves,
        QStringList({u"DUBOIS Alice"_s, u"DURAND Hugo"_s, u"MARTIN Bob"_s, u"BERNARD Chloé"_s}));

    // Closing the window frees the wizard with it.
    const QPointer<TFrmPrintWizard> made(FrmPrintWizard);
    window.reset();
    EXPECT_TRUE(made.isNull());
    EXPECT_EQ(FrmPrintWizard, nullptr);
}

TEST_P(FrmMainPrintWizardTest, TheYearMenuAndANewYearRebuildTheListsFromTheSchoolOnDisplay)
{
    printEveryPupil();
    ASSERT_EQ(requester->replies.size(), 1);
    const TEcole* first = CurrentEcole;
    for (const TEcole* owner : requester->replies.first().owners)
        EXPECT_EQ(owner, first);

    trigger(u"mnuAnnee2010"_s);
    ASSERT_EQ(CurrentEcole->Year(), 2010);
    printEveryPupil();
    EXPECT_EQ(pupils, QStringList({u"DUBOIS Alice / 1A"_s, u"MARTIN Bob / 1A"_s})) << "no check mark kept";
    ASSERT_EQ(requester->replies.size(), 1);
    EXPECT_EQ(requester->replies.first().eleves, QStringList({u"DUBOIS Alice"_s, u"MARTIN Bob"_s}));
    for (const TEcole* owner : requester->replies.first().owners)
        EXPECT_EQ(owner, CurrentEcole);

    // A page announcing a new year: the main window makes the school of
    // that year.
    AnneeAffichee = 2012;
    BroadcastMessage(WM_ORVO_ANNEE_CHANGED);
    ASSERT_EQ(CurrentEcole->Year(), 2012);
    printEveryPupil();
    EXPECT_EQ(pupils, QStringList({u"DUBOIS Alice / 2A"_s}));
    ASSERT_EQ(requester->replies.size(), 1);
    for (const TEcole* owner : requester->replies.first().owners)
        EXPECT_EQ(owner, CurrentEcole);
}

ORVO_INSTANTIATE_BACKENDS(FrmMainPrintWizardTest);

}  // namespace FrmMainPrintWizardTestFile
