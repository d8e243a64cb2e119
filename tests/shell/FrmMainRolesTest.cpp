// A session reaches its role's ribbon pages alone, whatever the input: the
// wheel, Ctrl+Tab and the arrow keys on the tab strip, the ribbon's code,
// and the command dispatcher itself.
#include "FrmMainFixture.h"

#include <QAction>
#include <QApplication>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace FrmMainRolesTestFile {

using namespace FrmMainTesting;

namespace {

struct RoleCase {
    const char* name;
    bool teacher;
    const char16_t* code;  // the user's code
    QSet<QString> pages;   // the ribbon pages of the role
};

const RoleCase Roles[] = {
    {"user", false, u"SECRETARIAT",
        {QStringLiteral("PgEleve"), QStringLiteral("PgAbsence"), QStringLiteral("PgBulletin"),
            QStringLiteral("TabDiscipline"), QStringLiteral("AdvPage3"), QStringLiteral("PgCertificat")}},
    {"administrator", false, u"VEDEDURAV", {QStringLiteral("PgParametre"), QStringLiteral("PgEditor")}},
    {"teacher", true, u"", {QStringLiteral("PgProfesseur")}},
};

class FrmMainRolesTest : public FrmMainTest {
protected:
    void openAs(const RoleCase& role)
    {
        if (role.teacher)
            loginAsTeacher();
        else
            loginAsUser(QString::fromUtf16(role.code));
        openWindow();
    }

    TMainRibbon* ribbon() const { return child<TMainRibbon>(QStringLiteral("AdvToolBar")); }
    QString shownPage() const { return ribbon()->currentWidget()->objectName(); }

    // The page shown after the input, which must be one of the role's.
    void expectRolePage(const RoleCase& role, const char* input, QSet<QString>& seen)
    {
        const QString page = shownPage();
        EXPECT_TRUE(role.pages.contains(page)) << input << " showed " << page.toStdString();
        EXPECT_TRUE(ribbon()->currentWidget()->isVisibleTo(window.get())) << input;
        seen.insert(page);
    }

    static void wheel(QTabBar* bar, const QPoint& at, int delta)
    {
        QWheelEvent event(QPointF(at), QPointF(bar->mapToGlobal(at)), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &event);
    }
};

TEST_P(FrmMainRolesTest, NoInputOnTheTabStripShowsAPageOutsideTheRole)
{
    struct KeyCase {
        const char* name;
        bool onTabBar;  // else on the ribbon
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const KeyCase keys[] = {
        {"Ctrl+Tab", false, Qt::Key_Tab, Qt::ControlModifier},
        {"Ctrl+Shift+Tab", false, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {"Ctrl+PageDown", false, Qt::Key_PageDown, Qt::ControlModifier},
        {"Ctrl+PageUp", false, Qt::Key_PageUp, Qt::ControlModifier},
        {"Right", true, Qt::Key_Right, Qt::NoModifier},
        {"Left", true, Qt::Key_Left, Qt::NoModifier},
    };
    for (const RoleCase& role : Roles) {
        SCOPED_TRACE(role.name);
        openAs(role);
        QApplication::setActiveWindow(window.get());
        QTabBar* bar = ribbon()->tabBar();
        QSet<QString> seen;
        // From every tab of the strip, each input as many times as there
        // are tabs, both ways.
        for (int tab = 0; tab < bar->count(); ++tab) {
            const QRect rect = bar->tabRect(tab);
            if (rect.isEmpty())
                continue;  // a hidden tab cannot be clicked
            for (const KeyCase& key : keys) {
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, rect.center());
                expectRolePage(role, "a click", seen);
                for (int i = 0; i < bar->count(); ++i) {
                    QTest::keyClick(
                        key.onTabBar ? static_cast<QWidget*>(bar) : ribbon(), key.key, key.modifiers);
                    expectRolePage(role, key.name, seen);
                }
            }
            for (const int delta : {-120, 120}) {
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, rect.center());
                for (int i = 0; i < bar->count(); ++i) {
                    wheel(bar, rect.center(), delta);
                    expectRolePage(role, delta < 0 ? "the wheel down" : "the wheel up", seen);
                }
            }
        }
        // Every page of the role was reached: the inputs were heard.
        EXPECT_EQ(seen, role.pages);

        // Nor by code, and no button of another page is at hand.
        const QString before = shownPage();
        for (const TRibbonPage& page : RibbonPages()) {
            if (role.pages.contains(QString::fromUtf16(page.name)))
                continue;
            ribbon()->SetActivePage(page.id);
            EXPECT_EQ(shownPage(), before) << QString::fromUtf16(page.name).toStdString();
        }
        for (const TRibbonCommand& command : RibbonCommands()) {
            if (role.pages.contains(QString::fromUtf16(RibbonPage(command.page).name)))
                continue;
            const QString name = QString::fromUtf16(command.name);
            const auto* button = window->findChild<QToolButton*>(name);
            const auto* entry = window->findChild<QAction*>(name);
            EXPECT_FALSE(button && button->isEnabled()) << name.toStdString();
            EXPECT_FALSE(entry && entry->isEnabled()) << name.toStdString();
        }
        window.reset();
    }
}

TEST_P(FrmMainRolesTest, TheDispatcherRefusesEveryCommandOfAnotherRole)
{
    for (const RoleCase& role : Roles) {
        SCOPED_TRACE(role.name);
        openAs(role);
        const TRibbonCommand* own = nullptr;
        for (const TRibbonCommand& command : RibbonCommands()) {
            const QString name = QString::fromUtf16(command.name);
            if (role.pages.contains(QString::fromUtf16(RibbonPage(command.page).name))) {
                own = own ? own : &command;
                continue;
            }
            window->RunCommand(PluggedCommand<TTestPage>(name));
            EXPECT_EQ(HostedForm(window->HostPanel()), nullptr) << name.toStdString();
        }
        // A command of the role's own pages is run.
        ASSERT_NE(own, nullptr);
        window->RunCommand(PluggedCommand<TTestPage>(QString::fromUtf16(own->name)));
        EXPECT_NE(qobject_cast<TTestPage*>(HostedForm(window->HostPanel())), nullptr);
        window.reset();
    }
}

ORVO_INSTANTIATE_BACKENDS(FrmMainRolesTest);

}  // namespace

}  // namespace FrmMainRolesTestFile
