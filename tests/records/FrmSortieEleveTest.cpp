#include "records/FrmSortieEleve.h"
#include "ScriptedDialogs.h"
#include "core/Clock.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Confirm = u"Confirmez-vous la sortie de l'élève DUBOIS Alice ?"_s;

class FrmSortieEleveTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_clock.SetNow(EncodeDate(2012, 2, 14) + 0.4);
        SetCurrentClock(&m_clock);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.setResult(-1);
    }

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

TEST_F(FrmSortieEleveTest, ValiderAsksForConfirmationAndOnlyOuiCloses)
{
    struct Case {
        int answer;
        bool closes;
    };
    for (const Case& c : {Case{mrCustom2, false}, Case{mrCustom1, true}}) {
        SCOPED_TRACE(c.answer);
        dialogs.clear();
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

TEST_F(FrmSortieEleveTest, AnnulerClosesWithoutAsking)
{
    QTest::mouseClick(dialog.AdvGlowButton2, Qt::LeftButton);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
