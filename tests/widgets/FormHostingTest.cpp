/*
 * Exercises the page-hosting helpers on a window that has tree, banner and host panels.
 * ShowFormInPanel runs pending posted events first. It then creates a page of the requested class
 * with the window as owner, puts it in the host panel under a margin-free layout and shows it.
 * Asking again for the same class reshows that page with its state. Any other class, whether a
 * base or a subclass, first has the hosted page closed and freed, which nulls the caller's
 * QPointer. A shared PageEvents record, reset in each SetUp, counts creations, shows, closes,
 * destructions and delivered ribbon commands.
 */
#include "widgets/FormHosting.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace FormHostingTestFile {

using namespace Qt::StringLiterals;

namespace {
// What the pages of a test went through.
struct PageEvents {
    int created = 0;
    int shown = 0;
    int closed = 0;
    int destroyed = 0;
    QStringList commands;
};
// Global because the helpers, not the test, construct the pages, so the pages report here; each
// test resets it before use.
PageEvents events;

class PageA : public TOrvoForm {
public:
    explicit PageA(QWidget* owner)
        : TOrvoForm(owner)
        , ownerAtCreation(parentWidget())
    {
        ++events.created;
        // Only these two ribbon commands are declared; the command test relies on WM_ORVO_NEW
        // being absent.
        DeclareMessages({WM_ORVO_SAVE, WM_ORVO_EDIT});
    }
    ~PageA() override { ++events.destroyed; }

    QWidget* ownerAtCreation;
    int state = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        ++events.shown;
        TOrvoForm::showEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        ++events.closed;
        TOrvoForm::closeEvent(event);
    }
    void WMSave() override { events.commands.append(u"WMSave"_s); }
    void WMEdit() override { events.commands.append(u"WMEdit"_s); }
};

class PageASub : public PageA {
public:
    using PageA::PageA;
};

// Unrelated to PageASub, though it shares PageA's code.
class PageB : public PageA {
public:
    using PageA::PageA;
};

// Counts the events posted to it.
class EventSink : public QObject {
public:
    int received = 0;
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            ++received;
        return QObject::event(event);
    }
};

// A main window with its tree, banner and host panels, on screen.
class FormHostingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset so every test counts from zero.
        events = {};
        window.resize(800, 600);
        tree->setGeometry(0, 0, 200, 600);
        banner->setGeometry(200, 0, 600, 80);
        // The host fills the area right of the tree and under the banner, 600 by 520; a hosted
        // page must match its rect.
        host->setGeometry(200, 80, 600, 520);
        window.show();
    }

    template <class T> bool Show(QPointer<T>& variable, bool showBanner, bool hideTree)
    {
        return ShowFormInPanel(variable, host, showBanner, banner, tree, hideTree, &window);
    }

    QWidget window;
    // Children of window and freed with it; the raw pointers are never deleted by hand.
    QWidget* tree = new QWidget(&window);
    QWidget* banner = new QWidget(&window);
    QWidget* host = new QWidget(&window);
};

TEST_F(FormHostingTest, TheFirstPageIsCreatedByItsOwnerAndFillsTheHostPanel)
{
    EventSink pending;
    QCoreApplication::postEvent(&pending, new QEvent(QEvent::User));
    QPointer<PageA> page;
    EXPECT_TRUE(Show(page, true, false));
    // The event posted before the call was already delivered when the call returned, so pending
    // events run before the page is built.
    EXPECT_EQ(pending.received, 1);  // pending events go first

    ASSERT_TRUE(page);
    EXPECT_EQ(events.created, 1);
    EXPECT_EQ(page->ownerAtCreation, &window);
    EXPECT_EQ(page->parentWidget(), host);
    EXPECT_EQ(HostedForm(host), page.data());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(events.shown, 1);
    EXPECT_EQ(host->layout()->contentsMargins(), QMargins());
    // The layout is activated by hand so geometry is computed without running the event loop.
    host->layout()->activate();
    EXPECT_EQ(page->geometry(), host->rect());
    host->resize(500, 400);
    host->layout()->activate();
    EXPECT_EQ(page->geometry(), QRect(0, 0, 500, 400));
}

TEST_F(FormHostingTest, ThePageAlreadyShownIsShownAgainWithItsState)
{
    QPointer<PageA> page;
    Show(page, true, false);
    PageA* first = page.data();
    first->state = 42;
    first->hide();
    // Hidden outside the helper; reshowing the same page must leave the tree hidden.
    tree->hide();  // the tree keeps whatever state it has

    EXPECT_TRUE(Show(page, false, false));

    EXPECT_EQ(page.data(), first);
    EXPECT_EQ(first->state, 42);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(events.created, 1);
    EXPECT_EQ(events.closed, 0);
    EXPECT_EQ(events.destroyed, 0);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_FALSE(banner->isVisible());  // the banner follows every call
}

TEST_F(FormHostingTest, AnotherClassClosesAndFreesThePageBeforeCreatingItsOwn)
{
    // A subclass of the hosted class is another class, and so is its base.
    QPointer<PageA> a;
    QPointer<PageASub> sub;
    QPointer<PageB> b;
    QPointer<PageA> again;

    Show(a, true, false);
    Show(sub, true, false);
    // A subclass counts as another class, so PageA's page is freed and the pointer a goes null.
    EXPECT_FALSE(a);
    EXPECT_TRUE(sub);
    Show(b, true, false);
    EXPECT_FALSE(sub);
    Show(again, true, false);
    EXPECT_FALSE(b);

    ASSERT_TRUE(again);
    EXPECT_EQ(events.created, 4);
    // Three pages were replaced, each closed and then destroyed; only the fourth is left.
    EXPECT_EQ(events.closed, 3);
    EXPECT_EQ(events.destroyed, 3);
    EXPECT_EQ(HostedForm(host), again.data());
    // Only the last page remains a child of the host.
    EXPECT_EQ(host->findChildren<TOrvoForm*>().size(), 1);
    EXPECT_TRUE(again->isVisible());
}

TEST_F(FormHostingTest, TheTreeAndBannerFollowTheButtonsOptions)
{
    const struct {
        bool showBanner;
        bool hideTree;
        bool bannerVisible;
        bool treeVisible;
    } cases[] = {
        {true, false, true, true},
        {false, false, false, true},
        {true, true, false, false},
        {false, true, false, false},
    };
    for (const auto& c : cases) {
        // Each case hosts a new class, starting from the opposite state.
        QPointer<PageA> a;
        QPointer<PageB> b;
        Show(a, true, false);
        // Panels start opposite to the expected result, so each assertion proves the call set
        // them. The banner ends visible only for showBanner without hideTree; for example, true
        // with true hides it. The tree ends visible exactly when hideTree is false.
        banner->setVisible(!c.bannerVisible);
        tree->setVisible(!c.treeVisible);

        Show(b, c.showBanner, c.hideTree);

        EXPECT_EQ(banner->isVisible(), c.bannerVisible) << c.showBanner << c.hideTree;
        EXPECT_EQ(tree->isVisible(), c.treeVisible) << c.showBanner << c.hideTree;
        // Frees b so the next case starts with an empty host; b goes null.
        FreeHostedForm(host);
        EXPECT_FALSE(b);
    }

    // Without banner and tree panels only the page changes.
    QPointer<PageA> page;
    // Null banner and tree panels are accepted, and the page is still hosted.
    EXPECT_TRUE(ShowFormInPanel(page, host, true, nullptr, nullptr, true, &window));
    EXPECT_EQ(HostedForm(host), page.data());
}

// Laid out as the main window lays its host panel out.
TEST(ScrollingHost, APageLargerThanTheRoomLeftScrollsInsteadOfGrowingTheWindow)
{
    events = {};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* host = new QWidget;
    // The host goes inside the returned scroll area, and the window's layout holds the area in its
    // place.
    QScrollArea* area = NewScrollingHost(host, &window);
    layout->addWidget(area);
    window.resize(400, 300);
    window.show();
    QPointer<PageA> page;
    ShowFormInPanel(page, host, false, nullptr, nullptr, false, &window);
    ASSERT_TRUE(page);
    EXPECT_EQ(HostedForm(host), page.data());
    // The area itself takes no focus.
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);

    page->setMinimumSize(600, 900);
    window.layout()->activate();
    // Layout requests are posted events, so they are flushed here before sizes are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The window keeps 400 by 300 and its minimum height stays below 300, so a large page does not
    // push the window bigger.
    EXPECT_EQ(window.size(), QSize(400, 300));
    EXPECT_LT(window.minimumSizeHint().height(), 300);
    // Whole, the rest of it a scroll away.
    EXPECT_EQ(page->size(), QSize(600, 900));
    // The vertical range covers at least the part of the 900-pixel page beyond the viewport
    // height, so all of it can be scrolled to; the horizontal range likewise covers 600.
    EXPECT_GE(area->verticalScrollBar()->maximum(), 900 - area->viewport()->height());
    EXPECT_GE(area->horizontalScrollBar()->maximum(), 600 - area->viewport()->width());

    // With room enough it fills the area again.
    page->setMinimumSize(0, 0);
    window.resize(800, 600);
    window.layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Once the page needs no more room than the viewport, it fills it exactly and both ranges drop
    // to zero.
    EXPECT_EQ(page->geometry(), area->viewport()->rect());
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
}

TEST_F(FormHostingTest, RibbonCommandsGoToTheActivePageAlone)
{
    QPointer<PageA> hosted;
    Show(hosted, false, false);
    // Parented straight to the window rather than hosted, to show that a command needs a visible
    // page that declares it, not a hosted one.
    auto* editor = new PageA(&window);  // a second page declaring the same commands
    editor->hide();

    const struct {
        TOrvoForm* page;
        int command;
        bool delivered;
    } cases[] = {
        {hosted, WM_ORVO_SAVE, true},
        {hosted, WM_ORVO_EDIT, true},
        {hosted, WM_ORVO_NEW, false},    // not declared by the page
        {hosted, WM_ORVO_PRINT, false},  // not a ribbon command
        {editor, WM_ORVO_SAVE, false},   // hidden
        {nullptr, WM_ORVO_SAVE, false},
    };
    for (const auto& c : cases) {
        events.commands.clear();
        // A command is delivered only to a non-null, visible page that declared it, and only for
        // ribbon commands. Delivery means exactly one handler call.
        EXPECT_EQ(SendCommandToActivePage(c.page, c.command), c.delivered)
            << MessageName(c.command).toStdString();
        EXPECT_EQ(events.commands.size(), c.delivered ? 1 : 0) << MessageName(c.command).toStdString();
    }

    // A page inside a hidden part of its window is hidden too.
    host->hide();
    // Hiding the host hides the hosted page with it even though the page's own flag is unchanged,
    // so nothing is sent.
    EXPECT_FALSE(SendCommandToActivePage(hosted, WM_ORVO_SAVE));
    editor->show();
    EXPECT_TRUE(SendCommandToActivePage(editor, WM_ORVO_SAVE));
    // Only the editor's single WMSave is recorded; the hosted page had been refused.
    EXPECT_EQ(events.commands, QStringList{u"WMSave"_s});
}
}  // namespace

}  // namespace FormHostingTestFile
