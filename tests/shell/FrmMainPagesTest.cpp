// The pages hosted by the main window: the ribbon's hosting rules, the
// commands that reach the active page alone, printing, the keys passed on
// to the pages and the pupil banner.
#include "FrmMainFixture.h"
#include "ScriptedDialogs.h"
#include "documents/FrmApercu.h"
#include "enrolment/FrmInscription.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Globals.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmMainPagesTestFile {

using namespace FrmMainTesting;

namespace {

// Each test opens the window itself; the helpers host a page, switch ribbon tabs, pick a tree node
// and focus a page's edit, and `journal` and `commits` live in the fixture so handlers can still
// write to them while the window closes.
class FrmMainPagesTest : public FrmMainTest {
protected:
    // Runs the command on the window, then casts whatever form HostedForm finds in the host panel
    // with qobject_cast, so an empty panel or a form of another class gives null, which callers
    // assert against.
    TTestPage* host(const TRibbonCommand& command)
    {
        window->RunCommand(command);
        return qobject_cast<TTestPage*>(HostedForm(window->HostPanel()));
    }

    // Brings a ribbon tab to the front by object name; the command-button and editor tests depend
    // on which tab is current.
    void showRibbonPage(const QString& name)
    {
        auto* ribbon = child<QTabWidget>(QStringLiteral("AdvToolBar"));
        ribbon->setCurrentWidget(child<QWidget>(name));
    }

    void selectPupil(const QString& text) { tree()->setCurrentItem(node(text)); }

    // Focus only sticks in the active window, so the window is made active first; the assertion
    // stops the test if focus did not land, since the typing and the commit expectations that
    // follow rely on it.
    void focusPageEdit(TTestPage* page)
    {
        QApplication::setActiveWindow(window.get());
        page->edit->setFocus();
        ASSERT_TRUE(page->edit->hasFocus());
    }

    // What the page's edit and handlers did, kept past the window's end.
    QStringList journal;
    // Counts the edit's editingFinished signals during quitting.
    int commits = 0;
};

// Each row says whether the tree and the banner show once its button's page is hosted, and which
// messages that page received.
TEST_P(FrmMainPagesTest, AButtonHostsItsPageWithTheTreeAndBannerOfItsRow)
{
    struct HostingCase {
        const char* button;
        bool bandeau;  // the banner option
        bool tree;
        bool banner;
        std::vector<int> received;  // the page's messages once hosted
    };
    // AdvGlowButton2 appears twice: with the banner option on the banner shows, with it off it
    // stays hidden, while the tree and the page's messages are the same.
    const HostingCase cases[] = {
        {"AdvGlowButton2", true, true, true, {WM_ORVO_ELEVE_CHANGED}},
        {"AdvGlowButton2", false, true, false, {WM_ORVO_ELEVE_CHANGED}},
        {"AdvGlowButton7", true, true, false, {}},
        {"AdvGlowButton35", true, true, false, {WM_ORVO_CLASSE_CHANGED}},
        {"AdvGlowButton36", true, true, true, {WM_ORVO_CLASSE_CHANGED}},
        {"AdvGlowButton32", true, false, false, {}},
        {"AdvGlowButton15", false, false, false, {}},
    };
    openWindow();
    for (const HostingCase& c : cases) {
        SCOPED_TRACE(c.button);
        // Freeing the previous form makes host() give a new page, so `received` holds only this
        // row's messages.
        FreeHostedForm(window->HostPanel());
        // Re-showing PanTree undoes a row that hid it, so a hidden tree can only come from this
        // row's button.
        child<QWidget>(QStringLiteral("PanTree"))->show();
        // The two AdvGlowButton2 rows differ only by this option, so it is set before hosting.
        ShowBandeau = c.bandeau;
        TTestPage* page = host(PluggedCommand<TTestPage>(QLatin1String(c.button)));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->parentWidget(), window->HostPanel());
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(child<QWidget>(QStringLiteral("PanTree"))->isVisible(), c.tree);
        EXPECT_EQ(child<QWidget>(QStringLiteral("PanBandeau"))->isVisible(), c.banner);
        // Whole vectors are compared, so order and count matter: a message sent twice fails the
        // row.
        EXPECT_EQ(page->received, c.received);
    }
}

// A second button plugged with the same class gives back the very same object; a different class
// deletes it, which the QPointer shows by going null.
TEST_P(FrmMainPagesTest, TheSamePageClassIsShownAgainAndAnotherReplacesIt)
{
    openWindow();
    QPointer<TTestPage> first = host(PluggedCommand<TTestPage>(QStringLiteral("AdvGlowButton2")));
    ASSERT_TRUE(first);
    EXPECT_EQ(host(PluggedCommand<TTestPage>(QStringLiteral("AdvGlowButton33"))), first.data());
    TTestPage* other = host(PluggedCommand<TOtherPage>(QStringLiteral("AdvGlowButton33")));
    EXPECT_FALSE(first);
    ASSERT_NE(other, nullptr);
    // Qt reports the class name qualified by its namespace, hence the FrmMainTesting prefix.
    EXPECT_EQ(QLatin1String(other->metaObject()->className()), QLatin1String("FrmMainTesting::TOtherPage"));
}

// Each row logs in with its role and opens a fresh window, then resets it, so every role starts
// from a new window and its own ribbon.
TEST_P(FrmMainPagesTest, CommandButtonsFollowTheActiveRibbonPage)
{
    struct PageCase {
        const char* role;
        const char16_t* page;
        bool commands;
        const char16_t* front;  // the panel in front
    };
    // On the VEDEDURAV pages the four command buttons show, on the SECRETARIAT pages they are
    // hidden; PgEditor alone puts PanEditeur in front.
    const PageCase cases[] = {
        {"VEDEDURAV", u"PgEditor", true, u"PanEditeur"},
        {"VEDEDURAV", u"PgParametre", true, u"PanMain"},
        {"SECRETARIAT", u"PgAbsence", false, u"PanMain"},
        {"SECRETARIAT", u"PgBulletin", false, u"PanMain"},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.page).toStdString());
        loginAsUser(QLatin1String(c.role));
        openWindow();
        showRibbonPage(QString::fromUtf16(c.page));
        for (const char* name : {"btnNew", "btnEdit", "btnDelete", "btnSave"})
            EXPECT_EQ(child<QToolButton>(QLatin1String(name))->isVisible(), c.commands) << name;
        EXPECT_TRUE(child<QWidget>(QString::fromUtf16(c.front))->isVisible());
        window.reset();
    }
}

TEST_P(FrmMainPagesTest, CommandsReachTheActivePageAlone)
{
    loginAsUser(QStringLiteral("VEDEDURAV"));
    openWindow();
    TTestPage* page = host(PluggedCommand<TTestPage>(QStringLiteral("AdvGlowButton6")));
    ASSERT_NE(page, nullptr);
    // Made but never hosted: since it must receive nothing, the clicks are shown to reach the
    // hosted page and not every page.
    TTestPage bystander;  // a page that exists but is not the active one
    const std::pair<const char*, int> buttons[] = {{"btnSave", WM_ORVO_SAVE}, {"btnNew", WM_ORVO_NEW},
        {"btnEdit", WM_ORVO_EDIT}, {"btnDelete", WM_ORVO_DELETE}};
    for (const auto& [button, message] : buttons) {
        SCOPED_TRACE(button);
        // Cleared before each click, so exactly one message is expected: btnSave gives
        // {WM_ORVO_SAVE} and nothing more.
        page->received.clear();
        QTest::mouseClick(child<QToolButton>(QLatin1String(button)), Qt::LeftButton);
        EXPECT_EQ(page->received, std::vector<int>({message}));
    }
    EXPECT_TRUE(bystander.received.empty());

    // Behind the template editor the hosted page gets nothing: the editor
    // takes them (its deletion answered "Non", its preview not shown).
    showRibbonPage(QStringLiteral("PgEditor"));
    page->received.clear();
    ScriptedDialogs dialogs;
    // This reply is used up by the editor's deletion question.
    dialogs.answerNext(mrCustom2);
    // SetExecFunc hands back the function it replaces; the stub returns 0 at once, and the
    // previous one is put back after the loop so later tests see it.
    const auto previous = TFrmApercu::SetExecFunc([](TFrmApercu&) { return 0; });
    // The actions are triggered rather than buttons clicked, and Print is added to the four
    // commands clicked above.
    for (const char* action : {"Save", "New", "Edit", "Delete", "Print"})
        trigger(QLatin1String(action));
    TFrmApercu::SetExecFunc(previous);
    EXPECT_TRUE(page->received.empty());
    EXPECT_TRUE(bystander.received.empty());
}

TEST_P(FrmMainPagesTest, PrintCommitsTheEditInProgressBeforeThePagePrints)
{
    openWindow();
    TTestPage* page = host(PluggedCommand<TTestPage>(QStringLiteral("AdvGlowButton2")));
    ASSERT_NE(page, nullptr);
    // The page writes the names of the messages it gets into the fixture's journal, the same list
    // the commit handler appends to, so the journal records their order.
    page->journal = &journal;
    QObject::connect(
        page->edit, &QLineEdit::editingFinished, [this] { journal.append(QStringLiteral("commit")); });
    focusPageEdit(page);
    // Typed text with the focus still in the edit: no editingFinished has fired yet.
    QTest::keyClicks(page->edit, QStringLiteral("abc"));
    QTest::mouseClick(child<QToolButton>(QStringLiteral("btnPrint")), Qt::LeftButton);
    // "commit" must come before "WM_ORVO_PRINT": the edit is committed before the page is told to
    // print.
    EXPECT_EQ(journal, QStringList({QStringLiteral("commit"), QStringLiteral("WM_ORVO_PRINT")}));
    // Printing leaves the focus in the edit and the typed text as it was.
    EXPECT_TRUE(page->edit->hasFocus());
    EXPECT_EQ(page->edit->text(), QStringLiteral("abc"));
}

TEST_P(FrmMainPagesTest, QuittingCommitsTheEditInProgress)
{
    openWindow();
    TTestPage* page = host(PluggedCommand<TTestPage>(QStringLiteral("AdvGlowButton2")));
    ASSERT_NE(page, nullptr);
    QObject::connect(page->edit, &QLineEdit::editingFinished, [this] { ++commits; });
    focusPageEdit(page);
    QTest::keyClicks(page->edit, QStringLiteral("abc"));
    trigger(QStringLiteral("Quitter"));
    // At least one commit, which also accepts a second editingFinished while the window closes.
    EXPECT_GE(commits, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_P(FrmMainPagesTest, SelectingInTheTreeCommitsTheEditInProgressFirst)
{
    openWindow();
    TTestPage* page = host(PluggedCommand<TTestPage>(QStringLiteral("AdvGlowButton2")));
    ASSERT_NE(page, nullptr);
    page->journal = &journal;
    QObject::connect(
        page->edit, &QLineEdit::editingFinished, [this] { journal.append(QStringLiteral("commit")); });
    focusPageEdit(page);
    QTest::keyClicks(page->edit, QStringLiteral("abc"));
    selectPupil(QStringLiteral("MARTIN Bob"));
    // As with printing, the commit comes before the page hears of the new pupil.
    EXPECT_EQ(journal, QStringList({QStringLiteral("commit"), QStringLiteral("WM_ORVO_ELEVE_CHANGED")}));
}

TEST_P(FrmMainPagesTest, KeysArePassedOnToThePagesUnlessAnEditorTakesThem)
{
    // Each row gives the widget that gets the key, the key and modifiers, and the codes `keys`
    // must hold afterwards; an empty list means the key was not passed on.
    struct KeyCase {
        const char* where;  // tree, search, edit
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> codes;
    };
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Rows for one key differ by modifier: Key_7 alone and from the keypad give different codes,
    // Key_Minus passes only from the keypad, and R passes only with exactly Ctrl+Shift, not with
    // Ctrl alone, with Alt added or with none.
    const KeyCase cases[] = {
        {"tree", Qt::Key_0, Qt::NoModifier, {48}},
        {"tree", Qt::Key_7, Qt::NoModifier, {55}},
        {"tree", Qt::Key_7, keypad, {103}},
        {"tree", Qt::Key_Slash, keypad, {111}},
        {"tree", Qt::Key_Asterisk, keypad, {106}},
        {"tree", Qt::Key_Plus, keypad, {107}},
        {"tree", Qt::Key_Minus, keypad, {109}},
        {"tree", Qt::Key_Minus, Qt::NoModifier, {}},
        {"tree", Qt::Key_Delete, Qt::NoModifier, {46}},
        {"tree", Qt::Key_R, ctrlShift, {82}},
        {"tree", Qt::Key_R, Qt::ControlModifier, {}},
        {"tree", Qt::Key_R, ctrlShift | Qt::AltModifier, {}},
        {"tree", Qt::Key_R, Qt::NoModifier, {}},
        {"search", Qt::Key_4, Qt::NoModifier, {52}},
        {"search", Qt::Key_Z, Qt::NoModifier, {}},
        {"edit", Qt::Key_4, Qt::NoModifier, {}},
        {"edit", Qt::Key_Delete, Qt::NoModifier, {}},
    };
    openWindow();
    TTestPage* page = host(PluggedCommand<TTestPage>(QStringLiteral("AdvGlowButton11")));
    ASSERT_NE(page, nullptr);
    auto* search = child<QLineEdit>(QStringLiteral("edSearch"));
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " " + std::to_string(c.key));
        // Both are cleared per row so a code or a character left by one row cannot reach the next.
        page->keys.clear();
        search->clear();
        // Anything other than "tree" or "search" falls through to the page's edit, whose keys are
        // never passed on.
        QWidget* target = QLatin1String(c.where) == QLatin1String("tree") ? static_cast<QWidget*>(tree())
            : QLatin1String(c.where) == QLatin1String("search")           ? static_cast<QWidget*>(search)
                                                                          : page->edit;
        QTest::keyClick(target, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(page->keys, c.codes);
    }
    // The digit did not go into the search box.
    search->clear();
    // A digit typed in the search box goes to the page but does not land in the box itself.
    QTest::keyClick(search, Qt::Key_4);
    EXPECT_TRUE(search->text().isEmpty());
}

TEST_P(FrmMainPagesTest, TheBannerOptionShowsThePupilOverPagesThatAllowIt)
{
    openWindow();
    selectPupil(QStringLiteral("DUBOIS Alice"));
    auto* banner = child<QWidget>(QStringLiteral("PanBandeau"));
    TTestPage* page = host(PluggedCommand<TTestPage>(QStringLiteral("AdvGlowButton2")));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(banner->isVisible());
    // Cleared so that only the toggle's message is expected next.
    page->received.clear();

    trigger(QStringLiteral("mnuBandeauEleve"));
    EXPECT_TRUE(ShowBandeau);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblNom"))->text(), QStringLiteral("DUBOIS Alice"));
    EXPECT_EQ(page->received, std::vector<int>({WM_ORVO_BANDEAU_TOGGLED}));

    // A grade edit elsewhere asks for a refresh.
    CurrentEleve = CurrentEcole->FindEleve(Bob);
    BroadcastMessage(WM_ORVO_BANDEAU_REFRESH);
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblNom"))->text(), QStringLiteral("MARTIN Bob"));

    // A second trigger turns the option back off and hides the banner.
    trigger(QStringLiteral("mnuBandeauEleve"));
    EXPECT_FALSE(ShowBandeau);
    EXPECT_FALSE(banner->isVisible());
}

// The enrolment wizard is hosted through its real ribbon command; even with ShowBandeau on, the
// banner stays hidden over it.
TEST_P(FrmMainPagesTest, TheBannerStaysHiddenOverTheEnrolmentWizard)
{
    openWindow();
    selectPupil(QStringLiteral("DUBOIS Alice"));
    window->RunCommand(*FindRibbonCommand(QStringLiteral("AdvGlowButton7")));
    ASSERT_NE(qobject_cast<TFrmInscription*>(HostedForm(window->HostPanel())), nullptr);
    trigger(QStringLiteral("mnuBandeauEleve"));
    EXPECT_TRUE(ShowBandeau);
    EXPECT_FALSE(child<QWidget>(QStringLiteral("PanBandeau"))->isVisible());
}

ORVO_INSTANTIATE_BACKENDS(FrmMainPagesTest);

}  // namespace

}  // namespace FrmMainPagesTestFile
