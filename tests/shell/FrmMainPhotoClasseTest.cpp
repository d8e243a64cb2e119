// The ribbon's "Album Photo" button: it hosts the photo wall of the class
// chosen in the tree, which follows the tree and the choice of including
// the pupils who left.
#include "FrmMainFixture.h"
#include "records/CadrePhoto.h"
#include "records/FrmPhotoClasse.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmMainPhotoClasseTestFile {

using namespace FrmMainTesting;
using namespace Qt::StringLiterals;

namespace {

// SetUp returns before opening anything when the base SetUp skipped or failed fatally; otherwise
// every test starts with the window open on PgEleve.
class FrmMainPhotoClasseTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindow();
        auto* ribbon = child<QTabWidget>(u"AdvToolBar"_s);
        ribbon->setCurrentWidget(child<QWidget>(u"PgEleve"_s));
    }

    void select(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree()->setCurrentItem(item);
    }

    // Joins each frame's Caption and Caption2 with a space, in Frames() order, so tests compare
    // the wall's names in display order.
    static QStringList names(const TFrmPhotoClasse* page)
    {
        QStringList texts;
        for (const TCadrePhoto* cadre : page->Frames())
            texts.append(cadre->Caption() + u' ' + cadre->Caption2());
        return texts;
    }
};

TEST_P(FrmMainPhotoClasseTest, HostsTheWallOfTheClassChosenInTheTreeAndFollowsIt)
{
    select(u"1B"_s);
    auto* button = child<QToolButton>(u"AdvGlowButton35"_s);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    auto* page = qobject_cast<TFrmPhotoClasse*>(HostedForm(window->HostPanel()));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(names(page), QStringList{u"MARTIN Bob"_s});  // Zoé left

    select(u"1A"_s);
    EXPECT_EQ(names(page), (QStringList{u"DUBOIS Alice"_s, u"DURAND Hugo"_s}));

    select(u"1B"_s);
    // The menu action takes in the pupils who left; selecting 1B again refreshes the wall, with
    // Zoé listed before Bob.
    child<QAction>(u"mnuEleveRadie"_s)->trigger();
    select(u"1B"_s);
    EXPECT_EQ(names(page), (QStringList{u"LEROY Zoé"_s, u"MARTIN Bob"_s}));
}

ORVO_INSTANTIATE_BACKENDS(FrmMainPhotoClasseTest);

}  // namespace

}  // namespace FrmMainPhotoClasseTestFile
