// The ribbon's "Vérification" button of the report cards: it hosts the
// missing-grade check without the tree; the year menu reached while the
// check runs frees the page and the school, and no loop goes on over them.
#include "FrmMainFixture.h"
#include "model/Ecole.h"
#include "reportcards/FrmBulletinStatisque.h"
#include "widgets/FrmState.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmMainBulletinStatisqueTestFile {

using namespace FrmMainTesting;
using namespace Qt::StringLiterals;

namespace {

TFrmState* ShownProgress()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* state = qobject_cast<TFrmState*>(widget))
            return state;
    }
    return nullptr;
}

class FrmMainBulletinStatisqueTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindow();
        child<QTabWidget>(u"AdvToolBar"_s)->setCurrentWidget(child<QWidget>(u"PgBulletin"_s));
    }

    TFrmBulletinStatisque* open()
    {
        auto* button = child<QToolButton>(u"AdvGlowButton30"_s);
        EXPECT_TRUE(button->isEnabled());
        button->click();
        return qobject_cast<TFrmBulletinStatisque*>(HostedForm(window->HostPanel()));
    }
};

TEST_P(FrmMainBulletinStatisqueTest, TheButtonHostsTheCheckWithoutTheTree)
{
    TFrmBulletinStatisque* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(tree()->isVisible());
    EXPECT_EQ(page->BitBtn1->toolTip(), u"Recherche les cotes manquantes"_s);
}

// The year chosen from inside the loop, at the third pupil (the second
// class): the page and the school go, the loop stops without touching
// them, and neither its progress window nor its cursor stays.
TEST_P(FrmMainBulletinStatisqueTest, TheYearMenuReachedInsideTheCheckLeavesNoLoopOnTheFreedPage)
{
    QPointer<TFrmBulletinStatisque> page = open();
    ASSERT_TRUE(page);
    const TEcole* before = CurrentEcole;
    ASSERT_EQ(before->Year(), 2011);
    QString switchedAt;
    int stepsAfterSwitch = 0;
    QTimer steps;
    steps.setInterval(0);
    QObject::connect(&steps, &QTimer::timeout, window.get(), [&] {
        TFrmState* progress = ShownProgress();
        if (progress && !switchedAt.isEmpty())
            ++stepsAfterSwitch;
        const QString pupil = progress ? progress->findChild<QLabel*>(u"label1"_s)->text() : QString();
        if (pupil == u"LEROY Zoé"_s && switchedAt.isEmpty()) {
            switchedAt = pupil;
            EXPECT_TRUE(page->Checking());
            trigger(u"mnuAnnee2010"_s);
        }
    });
    steps.start();
    page->BitBtn1->click();
    steps.stop();

    EXPECT_EQ(switchedAt, u"LEROY Zoé"_s);
    EXPECT_EQ(stepsAfterSwitch, 0);
    EXPECT_FALSE(page);
    ASSERT_NE(CurrentEcole, nullptr);
    EXPECT_EQ(CurrentEcole->Year(), 2010);
    EXPECT_EQ(ShownProgress(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

ORVO_INSTANTIATE_BACKENDS(FrmMainBulletinStatisqueTest);

}  // namespace

}  // namespace FrmMainBulletinStatisqueTestFile
