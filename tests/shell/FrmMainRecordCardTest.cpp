// The pupil record card hosted by the main window: opened from the ribbon,
// it follows the pupil chosen in the tree and goes with the displayed year.
#include "FrmMainFixture.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "records/FrmSignaletique.h"
#include "widgets/FormHosting.h"

#include <QAction>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace FrmMainTesting;
using namespace Qt::StringLiterals;

namespace {

class FrmMainRecordCardTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindow();
    }

    void select(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree()->setCurrentItem(item);
    }

    // The history rows shown: year, class and result.
    QStringList history(const TFrmSignaletique& card) const
    {
        QStringList rows;
        for (int i = 0; i < card.lstHistorique->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = card.lstHistorique->topLevelItem(i);
            rows.append(row->text(1) + u' ' + row->text(2) + u' ' + row->text(5));
        }
        return rows;
    }
};

}  // namespace

TEST_P(FrmMainRecordCardTest, SignaletiqueOpensTheCardOfTheSelectedPupilAndFollowsTheTree)
{
    select(u"DUBOIS Alice"_s);
    auto* button = child<QToolButton>(u"AdvGlowButton2"_s);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QPointer<TFrmSignaletique> card = qobject_cast<TFrmSignaletique*>(HostedForm(window->HostPanel()));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(tree()->isVisible());
    EXPECT_EQ(card->cxPageControl1->currentWidget(), card->TabResponsable);

    // The records in the order of their keys, not of their years.
    card->cxPageControl1->setCurrentWidget(card->TabHistorique);
    EXPECT_EQ(
        history(*card), (QStringList{u"2011-2012 1A Ajourné"_s, u"2010-2011 1A A"_s, u"2012-2013 2A "_s}));
    select(u"MARTIN Bob"_s);
    EXPECT_EQ(history(*card), (QStringList{u"2011-2012 1B A"_s, u"2010-2011 1A A"_s}));
    // A class chosen in the tree leaves the card as it was.
    select(u"1A"_s);
    EXPECT_EQ(history(*card), (QStringList{u"2011-2012 1B A"_s, u"2010-2011 1A A"_s}));

    // Another year: the card goes before the school it read from.
    trigger(u"mnuAnnee2010"_s);
    EXPECT_FALSE(card);
}

ORVO_INSTANTIATE_BACKENDS(FrmMainRecordCardTest);
