/*
 * Checks the document template editor that the main window hosts in its editor panel and drives
 * through the ribbon's editor page. The tests cover which groups show in each editor state,
 * sideways scrolling instead of a wider window, where New, Save and Edit land, a save after
 * another workstation changed the row, and what quitting with unsaved text asks. The fixture logs
 * in as a given user, opens the window and finds the hosted editor. Messages go to the recording
 * dialogs service; the quitting test swaps in a real one and answers its box from a timer.
 */
#include "FrmMainFixture.h"
#include "SchoolFixture.h"
#include "ScriptedDialogs.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "documents/FrmEditeur.h"
#include "documents/PageEdit.h"
#include "model/Documents.h"
#include "shell/ProgramLanguage.h"
#include "widgets/FormHosting.h"
#include "widgets/QtDialogService.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace FrmMainEditorTestFile {

using namespace Qt::StringLiterals;
using namespace FrmMainTesting;
using SchoolFixture::Exec;
using SchoolFixture::Scalar;

namespace {

class FrmMainEditorTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // This login gets a hosted editor; AUsersWindowHasNoEditor shows that another login gets
        // none.
        loginAsUser(u"VEDEDURAV"_s);
        openWindow();
        editor = qobject_cast<TFrmEditeur*>(HostedForm(child<QWidget>(u"PanEditeur"_s)));
        ASSERT_NE(editor, nullptr);
    }

    void showRibbonPage(const QString& name)
    {
        auto* ribbon = child<QTabWidget>(u"AdvToolBar"_s);
        ribbon->setCurrentWidget(child<QWidget>(name));
    }
    void click(const QString& button) { QTest::mouseClick(child<QToolButton>(button), Qt::LeftButton); }
    // The captions of the groups of the "Editeur" page, visible or not, and
    // those shown.
    QStringList groups(bool shownOnly) const
    {
        QStringList captions;
        QWidget* page = child<QWidget>(u"PgEditor"_s);
        // findChildren also returns hidden groups; isVisibleTo(page) keeps those shown relative to
        // the page, even while the page itself is not on screen.
        for (QGroupBox* group : page->findChildren<QGroupBox*>())
            if (!shownOnly || group->isVisibleTo(page))
                captions << group->title();
        return captions;
    }

    ScriptedDialogs dialogs;
    TFrmEditeur* editor = nullptr;
};

// The editor's groups, wider together than a window of the screen, scroll
// sideways on their page rather than widen the window.
TEST_P(FrmMainEditorTest, TheEditorsGroupsScrollRatherThanWidenTheWindow)
{
    showRibbonPage(u"PgEditor"_s);
    click(u"btnNew"_s);
    int groupsWidth = 0;
    QWidget* page = child<QWidget>(u"PgEditor"_s);
    // The shown groups' minimum widths are summed and must exceed both the ribbon's and the
    // window's minimum width, so the groups cannot be what sets the window's width.
    for (QGroupBox* group : page->findChildren<QGroupBox*>())
        if (group->isVisibleTo(page))
            groupsWidth += group->minimumSizeHint().width();
    EXPECT_LT(child<QTabWidget>(u"AdvToolBar"_s)->minimumSizeHint().width(), groupsWidth);
    EXPECT_LT(window->minimumSizeHint().width(), groupsWidth);
}

// The window as the program sizes it at the first opening on a 1280 x 860
// screen (nine tenths of it): every command of an open template is within
// the ribbon's view, « Marges » the last, with no scroll bar to reach them.
TEST_P(FrmMainEditorTest, TheOpenTemplatesCommandsFitTheDefaultWindow)
{
    const ProgramLanguage language;
    // Runs once for each program language value, reopening the window each time.
    for (const char16_t* langue : {u"F", u"D"}) {
        SCOPED_TRACE(QString::fromUtf16(langue).toStdString());
        setParametre(16, QString::fromUtf16(langue));
        openWindow();
        // Nine tenths of a 1280 x 860 screen: 1280 x 0.9 = 1152 and 860 x 0.9 = 774.
        window->resize(1152, 774);
        showRibbonPage(u"PgEditor"_s);
        click(u"btnNew"_s);
        auto* area = child<QScrollArea>(u"PgEditor"_s);
        ASSERT_NE(area, nullptr);
        // Flushes pending layout requests so the button geometry read below is the final one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect view = area->viewport()->rect();
        for (QToolButton* button : area->findChildren<QToolButton*>()) {
            if (!button->isVisibleTo(area))
                continue;
            // Each visible button's rectangle, mapped into the viewport, must lie wholly inside
            // the viewport's rectangle.
            const QRect shown(button->mapTo(area->viewport(), QPoint()), button->size());
            EXPECT_TRUE(view.contains(shown))
                << button->text().toStdString() << " at " << shown.x() << " in " << view.width();
        }
        auto* marges = child<QToolButton>(u"AdvGlowButton39"_s);
        ASSERT_TRUE(marges->isVisible());
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    }
}

TEST_P(FrmMainEditorTest, TheEditeurPageHoldsTheEditorsGroupsShownByItsState)
{
    showRibbonPage(u"PgEditor"_s);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(groups(false),
        (QStringList{u"Presse Papier"_s, u"Police - Paragraphe"_s, u"Tableau et paramètres"_s,
            u"Rechercher"_s, u"Champs d'informations"_s, u"Documents"_s, u"Paragraphe"_s,
            u"Mise en page"_s}));
    // With no template open, only the "Documents" group is shown.
    EXPECT_EQ(groups(true), QStringList{u"Documents"_s});
    auto* champs = child<QGroupBox>(u"grpChamps"_s);
    EXPECT_NE(champs->findChild<QWidget*>(u"cmbCode"_s), nullptr);
    EXPECT_EQ(child<QToolButton>(u"AdvGlowButton17"_s)->popupMode(), QToolButton::InstantPopup);

    click(u"btnNew"_s);
    EXPECT_EQ(groups(true),
        (QStringList{u"Presse Papier"_s, u"Police - Paragraphe"_s, u"Champs d'informations"_s, u"Documents"_s,
            u"Paragraphe"_s, u"Mise en page"_s}));
    EXPECT_FALSE(editor->WPRichText1->isReadOnly());
    QTest::keyClicks(editor->edNomDoc, u"Convocation"_s);
    QTest::keyClicks(editor->WPRichText1, u"Madame, Monsieur,"_s);
    click(u"btnSave"_s);
    // After a save the editor is closed again, so only "Documents" is shown.
    EXPECT_EQ(groups(true), QStringList{u"Documents"_s});
    EXPECT_EQ(Scalar(dataModule().Database(), u"SELECT NOM FROM DOCUMENTS"_s).toString(), u"Convocation"_s);
    // The saved template adds one entry to the popRapport menu.
    EXPECT_EQ(child<QMenu>(u"popRapport"_s)->actions().size(), 1);

    // The page keeps its state while another ribbon page is active.
    showRibbonPage(u"PgParametre"_s);
    showRibbonPage(u"PgEditor"_s);
    EXPECT_EQ(editor->WPRichText1->toPlainText(), u"Madame, Monsieur,"_s);
}

TEST_P(FrmMainEditorTest, EditeurCommandsReachTheEditorAloneAndTheOthersNeverReachIt)
{
    // Hosts a test page that records the messages it receives, so the test can see where ribbon
    // commands go.
    TRibbonCommand command = PluggedCommand<TTestPage>(u"AdvGlowButton6"_s);
    window->RunCommand(command);
    auto* page = qobject_cast<TTestPage*>(HostedForm(window->HostPanel()));
    ASSERT_NE(page, nullptr);

    // Clicked while another ribbon page is active, New goes to the hosted page as WM_ORVO_NEW and
    // the editor stays closed.
    click(u"btnNew"_s);
    EXPECT_EQ(page->received, std::vector<int>{WM_ORVO_NEW});
    EXPECT_FALSE(editor->IsOpen());

    showRibbonPage(u"PgEditor"_s);
    page->received.clear();
    click(u"btnNew"_s);
    // Saving with no name stores nothing, leaves the editor open, flags the name field and sends
    // nothing to the hosted page.
    click(u"btnSave"_s);  // no name: nothing saved
    EXPECT_TRUE(editor->IsOpen());
    EXPECT_TRUE(editor->edNomDoc->property("error").toBool());
    EXPECT_TRUE(page->received.empty());
}

TEST_P(FrmMainEditorTest, ASecondSaveAfterAnotherWorkstationShowsTheMessageAndKeepsTheText)
{
    showRibbonPage(u"PgEditor"_s);
    click(u"btnNew"_s);
    editor->edNomDoc->setText(u"Partagé"_s);
    QTest::keyClicks(editor->WPRichText1, u"Premier"_s);
    click(u"btnSave"_s);
    ASSERT_NE(editor->CurrentDocument(), nullptr);
    // Renaming the row behind the editor stands for another workstation's change; the next save
    // must show the concurrent-change message and keep the typed text.
    Exec(dataModule().Database(), u"UPDATE DOCUMENTS SET NOM = ? WHERE DOCUMENT_ID = ?"_s,
        {u"Autre poste"_s, editor->CurrentDocument()->Id});
    click(u"btnEdit"_s);
    QTest::keyClicks(editor->WPRichText1, u" second"_s);
    click(u"btnSave"_s);
    EXPECT_EQ(dialogs.last().text, EConcurrentChange::Message());
    EXPECT_EQ(editor->WPRichText1->toPlainText(), u"Premier second"_s);
    EXPECT_TRUE(editor->IsOpen());
}

// Quitting with a typed template asks first, from whatever ribbon page, and
// shows the editor: "Annuler" keeps the program and the text, "Non" leaves
// the text unsaved, "Oui" stores it, unless it has no name.
TEST_P(FrmMainEditorTest, QuittingWithATypedTemplateAsksWhetherToSaveIt)
{
    const auto stored
        = [this] { return Scalar(dataModule().Database(), u"SELECT COUNT(*) FROM DOCUMENTS"_s).toInt(); };
    // Stored counts add up over the cases: the third "Oui" stores one template, so the nameless
    // "Oui" still expecting 1 means it stored nothing and kept the window open.
    const struct {
        const char* text;
        QMessageBox::StandardButton button;
        const char16_t* name;
        bool closed;
        int stored;  // templates stored afterwards
    } cases[] = {
        {"Annuler", QMessageBox::Cancel, u"Convocation", false, 0},
        {"Non", QMessageBox::No, u"Convocation", true, 0},
        {"Oui", QMessageBox::Yes, u"Convocation", true, 1},
        {"Oui", QMessageBox::Yes, u"", false, 1},
    };
    QtDialogService shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (*c.name ? "" : ", no name"));
        // An earlier case closed the window, so it is shown again.
        window->show();
        showRibbonPage(u"PgEditor"_s);
        click(u"btnNew"_s);
        QTest::keyClicks(editor->edNomDoc, QString::fromUtf16(c.name));
        QTest::keyClicks(editor->WPRichText1, u"Madame, Monsieur,"_s);
        // Quitting from another ribbon page checks that the question brings the editor back into
        // view.
        showRibbonPage(u"PgParametre"_s);
        // The real service shows an actual modal box, which the timer then finds as the active
        // modal widget.
        SetDialogService(&shown);
        QString question;
        bool editorShown = false;
        // Goes with the case, so that an answer no box took cannot reach the next.
        const QObject answering;
        // Fires inside the box's modal loop; it records the question and whether the editor is
        // visible, then clicks the case's button, checking its text.
        QTimer::singleShot(0, &answering, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            question = box->text();
            editorShown = editor->isVisible();
            QAbstractButton* button = box->button(c.button);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
            QTest::mouseClick(button, Qt::LeftButton);
        });
        trigger(u"Quitter"_s);
        // Restores the recording service so the later cases and tests see their messages in
        // dialogs.
        SetDialogService(&dialogs);
        EXPECT_EQ(question, u"Voulez-vous sauvegarder les modifications apportées à ce document ?"_s);
        EXPECT_TRUE(editorShown);
        EXPECT_EQ(window->isVisible(), !c.closed);
        EXPECT_EQ(stored(), c.stored);
        if (!c.closed) {
            EXPECT_TRUE(editor->IsOpen());
            EXPECT_EQ(editor->WPRichText1->toPlainText(), u"Madame, Monsieur,"_s);
        }
    }
}

// A template read, or opened and left as it was, asks nothing.
TEST_P(FrmMainEditorTest, QuittingWithAnUnchangedTemplateAsksNothing)
{
    // Read only, opened with Edit, or replaced by New: none of them types anything into the
    // template.
    const std::function<void()> opens[] = {
        [] {},
        [this] { click(u"btnEdit"_s); },
        [this] { click(u"btnNew"_s); },
    };
    showRibbonPage(u"PgEditor"_s);
    click(u"btnNew"_s);
    QTest::keyClicks(editor->edNomDoc, u"Convocation"_s);
    QTest::keyClicks(editor->WPRichText1, u"Madame, Monsieur,"_s);
    click(u"btnSave"_s);
    ASSERT_EQ(GlobalParams.Documents->Total(), 1);
    for (const auto& open : opens) {
        window->show();
        showRibbonPage(u"PgEditor"_s);
        editor->OpenDocument(GlobalParams.Documents->GetItem(0));
        open();
        // Cleared so that only dialogs shown while quitting are counted.
        dialogs.clear();
        trigger(u"Quitter"_s);
        EXPECT_TRUE(dialogs.calls().isEmpty());
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_P(FrmMainEditorTest, AUsersWindowHasNoEditor)
{
    // The window is destroyed first, so the reopened window is built for the new login.
    window.reset();
    loginAsUser(u"SECRETARIAT"_s);
    openWindow();
    EXPECT_EQ(HostedForm(child<QWidget>(u"PanEditeur"_s)), nullptr);
}

}  // namespace

ORVO_INSTANTIATE_BACKENDS(FrmMainEditorTest);

}  // namespace FrmMainEditorTestFile
