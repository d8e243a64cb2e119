// The ribbon's "Technique" button: the administrator's technical page,
// hosted without the tree, working on the session's database.
#include "FrmMainFixture.h"
#include "settings/FrmTechnique.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace FrmMainTechniqueTestFile {

using namespace FrmMainTesting;
using namespace Qt::StringLiterals;

namespace {

// Adds nothing to FrmMainTest; the instantiation at the end of the file runs its test once for
// each backend.
class FrmMainTechniqueTest : public FrmMainTest { };

TEST_P(FrmMainTechniqueTest, TheAdministratorsButtonHostsThePageWithoutTheTreeAndItUpgrades)
{
    // The administrator's code is used because, as FrmMainTest's role table shows, only the
    // administrator's ribbon shows PgParametre, the page holding the Technique button.
    loginAsUser(u"VEDEDURAV"_s);
    openWindow();
    child<QTabWidget>(u"AdvToolBar"_s)->setCurrentWidget(child<QWidget>(u"PgParametre"_s));
    auto* button = child<QToolButton>(u"AdvGlowButton5"_s);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();

    // qobject_cast gives null if the host panel holds a form of another class, so the assertion
    // also checks which form the button hosted.
    auto* page = qobject_cast<TFrmTechnique*>(HostedForm(window->HostPanel()));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(child<QWidget>(u"PanTree"_s)->isVisible());
    EXPECT_EQ(page->btnEtape1->text(), u"Mise à jour de la base de données"_s);
    EXPECT_EQ(page->AdvGlowButton2->text(), u"Sauvegarde de la base de données"_s);

    // The last scripted dialog must be the completion message that the upgrade shows.
    QTest::mouseClick(page->btnEtape1, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.last().text, u"La mise à jour de la base de données est terminée."_s);
}

ORVO_INSTANTIATE_BACKENDS(FrmMainTechniqueTest);

}  // namespace

}  // namespace FrmMainTechniqueTestFile
