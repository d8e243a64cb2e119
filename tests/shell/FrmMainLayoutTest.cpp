// The main window as a desktop window: its size at the first opening, the
// place and the tree's width it keeps for the user, a normal size to work in
// at every login, and the translation of every caption it holds, the pupil
// banner's included.
#include "FrmMainFixture.h"
#include "deliberation/FrmCertificat.h"
#include "model/Globals.h"
#include "reportcards/FrmBulletinEleve.h"
#include "shell/ProgramLanguage.h"
#include "widgets/FormHosting.h"
#include "widgets/FormTranslation.h"
#include "widgets/WizardFrame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmMainLayoutTestFile {

using namespace FrmMainTesting;

namespace {

class FrmMainLayoutTest : public FrmMainTest {
protected:
    // A window as the program makes it: the size is its own.
    TFrmMain& showWindow()
    {
        window = std::make_unique<TFrmMain>(dataModule());
        window->show();
        EXPECT_TRUE(window->IsOpened());
        return *window;
    }

    void closeWindow()
    {
        window->close();
        window.reset();
    }

    QSplitter* splitter() const { return child<QSplitter>(QStringLiteral("splitter")); }
};

TEST_P(FrmMainLayoutTest, OpensAtAUsableSizeTheFirstTime)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    TFrmMain& main = showWindow();
    EXPECT_GE(main.width(), available.width() * 8 / 10);
    EXPECT_GE(main.height(), available.height() * 8 / 10);
    // No larger than the screen, unless the window cannot be narrower: it
    // is sized when made, its ribbon still holding every page.
    const QSize bound = available.size().expandedTo(TFrmMain(dataModule()).minimumSizeHint());
    EXPECT_LE(main.width(), bound.width());
    EXPECT_LE(main.height(), bound.height());
    EXPECT_GE(child<QWidget>(QStringLiteral("PanTree"))->width(), 200);
}

TEST_P(FrmMainLayoutTest, ASecondWindowOpensAsTheUserLeftTheFirst)
{
    // No smaller than the first time's size.
    const QSize first = showWindow().size();
    window->setGeometry(QRect(QPoint(30, 20), first + QSize(20, 20)));
    splitter()->setSizes({330, 310});
    const QRect geometry = window->geometry();
    const QList<int> sizes = splitter()->sizes();
    ASSERT_EQ(sizes.value(0), 330);
    closeWindow();
    EXPECT_TRUE(m_settings.user.contains(QStringLiteral("FrmMain/Geometry")));
    EXPECT_TRUE(m_settings.machine.isEmpty()) << "the user's own, not the workstation's";

    showWindow();
    EXPECT_EQ(window->geometry(), geometry);
    EXPECT_EQ(splitter()->sizes(), sizes);

    // The administrator's session has no tree: it keeps the border the user
    // set, and the next session with the tree finds it.
    closeWindow();
    loginAsUser(QStringLiteral("vededurav"));
    showWindow();
    ASSERT_FALSE(child<QWidget>(QStringLiteral("PanTree"))->isVisible());
    closeWindow();
    loginAsUser(QStringLiteral("SECRETARIAT"));
    showWindow();
    EXPECT_EQ(splitter()->sizes(), sizes);
}

TEST_P(FrmMainLayoutTest, EveryLoginGetsANormalSizeToWorkInAndIsMaximised)
{
    // The place is kept for the workstation's account, which every login
    // shares: a teacher's session left the window small.
    loginAsTeacher();
    showWindow();
    window->setGeometry(QRect(40, 30, 818, 338));
    ASSERT_EQ(window->geometry().size(), QSize(818, 338));
    closeWindow();

    // The next login, as the login window does it.
    loginAsUser(QStringLiteral("SECRETARIAT"));
    window = std::make_unique<TFrmMain>(dataModule());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize least = QSize(1280, 860).boundedTo(available.size() * 9 / 10);
    const QRect normal = window->geometry();
    EXPECT_GE(normal.width(), least.width());
    EXPECT_GE(normal.height(), least.height());
    EXPECT_LE((normal.center() - available.center()).manhattanLength(), 2) << "centred";
    window->showMaximized();
    EXPECT_TRUE(window->isMaximized());
}

// From the annual view of the report cards to the record card, then the
// certificate wizard, with the pupil banner shown: the window keeps within
// the screen (no window manager bounds it here), each page shows whole, a
// page taller than the room left a scroll away, and the wizard's buttons
// stay on the screen.
TEST_P(FrmMainLayoutTest, NoPageMakesTheWindowTallerThanTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const ProgramLanguage language;
    for (const char16_t* langue : {u"F", u"D"}) {
        SCOPED_TRACE(QString::fromUtf16(langue).toStdString());
        setParametre(16, QString::fromUtf16(langue));
        ShowBandeau = false;
        TFrmMain& main = showWindow();
        trigger(QStringLiteral("mnuBandeauEleve"));
        ASSERT_TRUE(ShowBandeau);
        tree()->setCurrentItem(node(QStringLiteral("DUBOIS Alice")));

        const auto expectOnScreen = [&](const char* step) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_GE(main.geometry().top(), available.top()) << step;
            EXPECT_LE(main.geometry().bottom(), available.bottom()) << step;
            const TOrvoForm* page = HostedForm(main.HostPanel());
            ASSERT_NE(page, nullptr) << step;
            EXPECT_GE(page->height(), page->minimumSizeHint().height()) << step;
        };
        main.RunCommand(*FindRibbonCommand(QStringLiteral("AdvGlowButton1")));
        auto* bulletin = qobject_cast<TFrmBulletinEleve*>(HostedForm(main.HostPanel()));
        ASSERT_NE(bulletin, nullptr);
        auto* vues = bulletin->findChild<QTabBar*>(QStringLiteral("TabVue"));
        QTest::mouseClick(vues, Qt::LeftButton, {}, vues->tabRect(TFrmBulletinEleve::TabAnnuel).center());
        ASSERT_EQ(bulletin->TabIndex(), TFrmBulletinEleve::TabAnnuel);
        expectOnScreen("Aperçu Annuel");
        EXPECT_TRUE(child<QWidget>(QStringLiteral("PanBandeau"))->isVisible());

        main.RunCommand(*FindRibbonCommand(QStringLiteral("AdvGlowButton2")));
        expectOnScreen("Signalétique");
        EXPECT_TRUE(child<QWidget>(QStringLiteral("PanBandeau"))->isVisible());

        main.RunCommand(*FindRibbonCommand(QStringLiteral("AdvGlowButton18")));
        expectOnScreen("Certificat");
        auto* wizard = qobject_cast<TFrmCertificat*>(HostedForm(main.HostPanel()));
        ASSERT_NE(wizard, nullptr);
        for (const TWizardButton which :
            {TWizardButton::Back, TWizardButton::Next, TWizardButton::Finish, TWizardButton::Cancel}) {
            const QPushButton* button = wizard->KWizard1->Button(which);
            if (!button->isVisible())
                continue;
            const QRect shown(button->mapToGlobal(QPoint()), button->size());
            EXPECT_LE(shown.bottom(), available.bottom()) << button->text().toStdString();
            EXPECT_LE(button->mapTo(&main, QPoint(0, button->height())).y(), main.height())
                << button->text().toStdString();
        }
        closeWindow();
        FreeGlobals();
        loginAsUser(QStringLiteral("SECRETARIAT"));
    }
}

TEST_P(FrmMainLayoutTest, TheTreeAndThePagesAreSplitByABorderTheUserMoves)
{
    showWindow();
    window->resize(700, 500);
    auto* tree = child<QWidget>(QStringLiteral("PanTree"));
    auto* pages = child<QWidget>(QStringLiteral("PanRight"));
    ASSERT_EQ(tree->parentWidget(), splitter());
    ASSERT_EQ(pages->parentWidget(), splitter());
    splitter()->setSizes({400, 300});
    EXPECT_EQ(tree->width(), 400);
    splitter()->setSizes({0, 700});
    EXPECT_GT(tree->width(), 0) << "the tree cannot vanish by a drag";

    // The pages take what the window gains; the tree keeps its width.
    splitter()->setSizes({250, 450});
    window->resize(900, 500);
    EXPECT_EQ(tree->width(), 250);
}

TEST_P(FrmMainLayoutTest, TheTranslationReachesTheBannersCaptions)
{
    // Harvested from a window that was never shown nor translated.
    {
        TFrmMain fresh(dataModule());
        QStringList captions;
        CollectCaptions(&fresh, captions);
        for (const QString& caption :
            {QStringLiteral("Année Scolaire"), QStringLiteral("Pourcentage annuel:"),
                QStringLiteral("Nom du Titulaire:"), QStringLiteral("aucune photo")})
            EXPECT_TRUE(captions.contains(caption)) << caption.toStdString();
    }

    int id = 0;
    for (const auto& [original, traduit] : {std::pair{u"Pourcentage annuel:", u"Jahresprozentsatz:"},
             {u"Nom du Titulaire:", u"Klassenlehrer:"}, {u"aucune photo", u"kein Foto"}}) {
        QSqlQuery insert(dataModule().Database());
        insert.prepare(
            QStringLiteral("INSERT INTO TRADUCTION (TRADUCTION_ID, ORIGINAL, TRADUIT) VALUES (?, ?, ?)"));
        insert.addBindValue(++id);
        insert.addBindValue(QString::fromUtf16(original));
        insert.addBindValue(QString::fromUtf16(traduit));
        ASSERT_TRUE(insert.exec());
    }
    openWindow();
    EXPECT_EQ(
        child<QLabel>(QStringLiteral("lblPourcentageTotal"))->text(), QStringLiteral("Jahresprozentsatz:"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblNomTitulaire"))->text(), QStringLiteral("Klassenlehrer:"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("ImagePhoto"))->text(), QStringLiteral("kein Foto"));
}

ORVO_INSTANTIATE_BACKENDS(FrmMainLayoutTest);

}  // namespace

}  // namespace FrmMainLayoutTestFile
