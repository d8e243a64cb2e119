// A new school from its empty database to the secretary's first session,
// through the program's own windows alone: the administrator keeps a class,
// a grid and the secretary's account, then the secretary logs in.
#include "TestDatabase.h"
#include "core/DatabaseCreator.h"
#include "core/GlobalParams.h"
#include "model/Globals.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/Utilisateurs.h"
#include "settings/FrmClasse2.h"
#include "settings/FrmGrille2.h"
#include "settings/FrmUtilisateur.h"
#include "shell/FrmMain.h"
#include "widgets/FormHosting.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace FirstSchoolRoadTestFile {

using namespace Qt::StringLiterals;

namespace {

// Test fixture for one end-to-end run: the main window it holds is rebuilt at each login, and the
// program's globals are freed and reloaded with it.
class FirstSchoolRoadTest : public BackendTest {
protected:
    void TearDown() override
    {
        // The window is destroyed while the globals are still allocated; only then are the globals
        // freed and the backend's own teardown run.
        window.reset();
        FreeGlobals();
        BackendTest::TearDown();
    }

    // The login window's part: the accounts read, the user logged in.
    void logIn(const QString& code, const QString& password)
    {
        // Destroying the window and freeing the globals first makes a second call behave like a
        // fresh start of the program, with nothing left over from the previous user.
        window.reset();
        FreeGlobals();
        AllUtilisateurs = new TUtilisateurs(dataModule());
        // Login gives null when the code and password match no account, which the next assertion
        // turns into a failure naming the code.
        LoggedUtilisateur = AllUtilisateurs->Login(code, password);
        ASSERT_NE(LoggedUtilisateur, nullptr) << code.toStdString();
        window = std::make_unique<TFrmMain>(dataModule());
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(window->IsOpened());
        // Making the window active lets the simulated mouse clicks and key presses reach its
        // widgets.
        QApplication::setActiveWindow(window.get());
    }

    void click(const QString& name)
    {
        auto* button = window->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        // A button that is hidden (for example on a ribbon page not shown) or disabled fails the
        // test instead of being clicked.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Gives null when no form is hosted or the hosted form is not a T, because qobject_cast
    // returns null on a type mismatch.
    template <class T> T* hosted() const { return qobject_cast<T*>(HostedForm(window->HostPanel())); }

    bool ribbonPageShown(const QString& name) const
    {
        auto* ribbon = window->findChild<QTabWidget*>(u"AdvToolBar"_s);
        return ribbon->isTabVisible(ribbon->indexOf(window->findChild<QWidget*>(name)));
    }

    std::unique_ptr<TFrmMain> window;
};

TEST_P(FirstSchoolRoadTest, TheAdministratorKeepsAClassAGridAndAnAccountAndTheSecretaryLogsIn)
{
    NewDatabaseOptions options;
    options.adminPassword = u"Admin-123"_s;
    DatabaseCreator(dataModule()).Create(options);

    logIn(DatabaseCreator::AdministratorCode(), u"Admin-123"_s);
    ASSERT_TRUE(ribbonPageShown(u"PgParametre"_s));
    // The settings page must be the current tab so that its buttons are visible when click checks
    // them.
    window->findChild<QTabWidget*>(u"AdvToolBar"_s)
        ->setCurrentWidget(window->findChild<QWidget*>(u"PgParametre"_s));

    click(u"AdvGlowButton6"_s);
    auto* classes = hosted<TFrmClasse2>();
    ASSERT_NE(classes, nullptr);
    click(u"btnNew"_s);
    QTest::keyClicks(classes->edCodeClasse, u"1A"_s);
    QTest::keyClicks(classes->cmbAnnee, u"1"_s);
    click(u"btnSave"_s);

    click(u"btnGrille"_s);
    auto* grilles = hosted<TFrmGrille2>();
    ASSERT_NE(grilles, nullptr);
    click(u"btnNew"_s);
    // The first entry of the class combo is selected; the only class kept so far is "1A".
    QTest::keyClick(grilles->cmbClasse, Qt::Key_Down);
    QTest::keyClicks(grilles->edCodeGrille, u"GEN"_s);
    // Qt Test types only ASCII keys.
    grilles->edDescription->insert(u"Générale"_s);
    click(u"btnSave"_s);

    click(u"AdvGlowButton9"_s);
    auto* users = hosted<TFrmUtilisateur>();
    ASSERT_NE(users, nullptr);
    click(u"btnNew"_s);
    QTest::keyClicks(users->edCodeUtilisateur, u"SECRETARIAT"_s);
    QTest::keyClicks(users->edMotdePasse, u"Secret-1"_s);
    click(u"btnSave"_s);
    // No dialog at all was raised during the administrator's work, so none of the three saves
    // reported an error.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    // The next start of the program, the secretary's session.
    logIn(u"secretariat"_s, u"SECRET-1"_s);
    // The code and password are typed in a different letter case from the ones saved; the test
    // expects the login to accept them.
    EXPECT_EQ(SessionRole(), TSessionRole::Utilisateur);
    EXPECT_TRUE(ribbonPageShown(u"PgEleve"_s));
    EXPECT_FALSE(ribbonPageShown(u"PgParametre"_s));
    ASSERT_EQ(GlobalParams.MetaClasses->Total(), 1);
    EXPECT_EQ(GlobalParams.MetaClasses->GetItem(0)->CLASSE_CODE, u"1A"_s);
    EXPECT_EQ(GlobalParams.MetaClasses->GetItem(0)->NIVEAU, 1);
    // TYPE_ENSEIGNEMENT was never typed in the class form; the test expects it to be 1.
    EXPECT_EQ(GlobalParams.MetaClasses->GetItem(0)->TYPE_ENSEIGNEMENT, 1);
    ASSERT_EQ(GlobalParams.Grilles->Total(), 1);
    EXPECT_EQ(GlobalParams.Grilles->GetItem(0)->CLASSE_CODE, u"1A"_s);
    EXPECT_EQ(GlobalParams.Grilles->GetItem(0)->GRILLE_CODE, u"GEN"_s);
    EXPECT_EQ(GlobalParams.Grilles->GetItem(0)->DESCRIPTION, u"Générale"_s);
}

ORVO_INSTANTIATE_BACKENDS(FirstSchoolRoadTest);

}  // namespace

}  // namespace FirstSchoolRoadTestFile
