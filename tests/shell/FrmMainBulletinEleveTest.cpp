// The ribbon's "Elève" button of the report cards: it hosts the pupil's
// card page for the current school and pupil.
#include "FrmMainFixture.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "reportcards/FrmBulletinEleve.h"
#include "widgets/HyperGrid.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace FrmMainTesting;

namespace {

class FrmMainBulletinEleveTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindow();
        auto* ribbon = child<QTabWidget>(QStringLiteral("AdvToolBar"));
        ribbon->setCurrentWidget(child<QWidget>(QStringLiteral("PgBulletin")));
    }

    void select(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree()->setCurrentItem(item);
    }

    TFrmBulletinEleve* clickEleve()
    {
        auto* button = child<QToolButton>(QStringLiteral("AdvGlowButton1"));
        EXPECT_TRUE(button->isEnabled());
        button->click();
        return qobject_cast<TFrmBulletinEleve*>(HostedForm(window->HostPanel()));
    }

    QString caption(TFrmBulletinEleve* page) const
    {
        return page->findChild<QLabel*>(QStringLiteral("PanMainCaption"))->text();
    }
};

TEST_P(FrmMainBulletinEleveTest, HostsThePageForTheCurrentSchoolAndPupil)
{
    select(QStringLiteral("MARTIN Bob"));
    TFrmBulletinEleve* page = clickEleve();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), window->HostPanel());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->Ecole(), CurrentEcole);
    ASSERT_NE(page->Eleve(), nullptr);
    EXPECT_EQ(page->Eleve()->Id, Bob);
    EXPECT_EQ(page->Classe(), CurrentClasse);
    EXPECT_FALSE(page->Deliberation());
    EXPECT_FALSE(page->Embedded());
    EXPECT_EQ(page->TabIndex(), TFrmBulletinEleve::TabPeriodique);
    EXPECT_NE(page->Session(), 0);
    // The school of these tests attributes no card model to any grid.
    EXPECT_EQ(caption(page), ENoModeleBulletinAssigned().message());
    EXPECT_FALSE(page->Grid()->isVisible());
    EXPECT_EQ(page->Bulletin(), nullptr);
    // The tree stays, for choosing pupils.
    EXPECT_TRUE(child<QWidget>(QStringLiteral("PanTree"))->isVisible());
}

TEST_P(FrmMainBulletinEleveTest, ThePageFollowsTheTreeAndIsReusedByItsButton)
{
    select(QStringLiteral("MARTIN Bob"));
    TFrmBulletinEleve* page = clickEleve();
    ASSERT_NE(page, nullptr);
    select(QStringLiteral("DURAND Hugo"));
    ASSERT_NE(page->Eleve(), nullptr);
    EXPECT_EQ(page->Eleve()->Id, Hugo);
    EXPECT_EQ(clickEleve(), page);
    EXPECT_EQ(page->Eleve()->Id, Hugo);
}

TEST_P(FrmMainBulletinEleveTest, WithoutAPupilNothingIsShown)
{
    CurrentEleve = nullptr;
    TFrmBulletinEleve* page = clickEleve();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Eleve(), nullptr);
    EXPECT_EQ(caption(page), QString());
    EXPECT_FALSE(page->Grid()->isVisible());
    EXPECT_EQ(page->Grid()->ColCount(), 0);
}

TEST_P(FrmMainBulletinEleveTest, AnswersNoneOfTheEditingCommands)
{
    select(QStringLiteral("MARTIN Bob"));
    TFrmBulletinEleve* page = clickEleve();
    ASSERT_NE(page, nullptr);
    for (int command : {WM_ORVO_SAVE, WM_ORVO_NEW, WM_ORVO_EDIT, WM_ORVO_DELETE, WM_ORVO_PRINT})
        EXPECT_FALSE(page->Answers(command)) << MessageName(command).toStdString();
    EXPECT_TRUE(page->Answers(WM_ORVO_ELEVE_CHANGED));
    // The deliberation comes with its own page work.
    EXPECT_FALSE(child<QToolButton>(QStringLiteral("AdvGlowButton4"))->isEnabled());
}

ORVO_INSTANTIATE_BACKENDS(FrmMainBulletinEleveTest);

}  // namespace
