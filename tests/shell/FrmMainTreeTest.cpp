// The class and pupil tree of the main window: selection, search box,
// filters, the displayed school year, the messages that act on it and the
// export of the displayed year's study paths.
#include "FrmMainFixture.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "widgets/TaskDialog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmMainTreeTestFile {

using namespace FrmMainTesting;

namespace {

// Matches the two-space prefix that treeTexts gives to pupil rows.
QString Indented(const char16_t* text)
{
    return QStringLiteral("  ") + QString::fromUtf16(text);
}

// The 2011 tree without any filter: four pupils, and LEROY Zoé, who left, is absent.
const QStringList FullTree2011{QStringLiteral("1A"), Indented(u"DUBOIS Alice"), Indented(u"DURAND Hugo"),
    QStringLiteral("1B"), Indented(u"MARTIN Bob"), QStringLiteral("2A"), Indented(u"BERNARD Chloé")};

class FrmMainTreeTest : public FrmMainTest {
protected:
    // Opens the window for every test unless the base setup skipped or failed; the page is made
    // after the opening, so it hears only the broadcasts that follow.
    void SetUp() override
    {
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindow();
        page = new TTestPage;  // a second form, hosted nowhere, that hears every broadcast
        // pageGuard owns the page; page is a plain pointer the tests use to read what it received.
        pageGuard.reset(page);
    }

    void TearDown() override
    {
        // The page is destroyed before the fixture's own teardown runs.
        pageGuard.reset();
        FrmMainTest::TearDown();
    }

    // The assertion returns from this helper only: a test that calls it carries on after a failed
    // lookup.
    void select(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree()->setCurrentItem(item);
    }

    // Gives an empty string when no node is current.
    QString currentText() const { return tree()->currentItem() ? tree()->currentItem()->text(0) : QString(); }

    TTestPage* page = nullptr;
    std::unique_ptr<TTestPage> pageGuard;
};

// Selecting a pupil makes both him and his class current and sends only WM_ORVO_ELEVE_CHANGED;
// selecting a class then leaves Bob current and sends WM_ORVO_CLASSE_CHANGED.
TEST_P(FrmMainTreeTest, SelectingAPupilMakesHimAndHisClassCurrent)
{
    select(QStringLiteral("MARTIN Bob"));
    ASSERT_NE(CurrentEleve, nullptr);
    EXPECT_EQ(CurrentEleve->Id, Bob);
    ASSERT_NE(CurrentClasse, nullptr);
    EXPECT_EQ(CurrentClasse->CLASSE_CODE, QStringLiteral("1B"));
    EXPECT_EQ(page->received, std::vector<int>({WM_ORVO_ELEVE_CHANGED}));

    // A class changes the class alone.
    page->received.clear();
    select(QStringLiteral("2A"));
    EXPECT_EQ(CurrentEleve->Id, Bob);
    EXPECT_EQ(CurrentClasse->CLASSE_CODE, QStringLiteral("2A"));
    EXPECT_EQ(page->received, std::vector<int>({WM_ORVO_CLASSE_CHANGED}));
}

// The search ignores case and picks the first node in tree order: "du" reaches DUBOIS Alice before
// DURAND Hugo, "dur" then reaches Hugo, and "b" skips the class "1B", which begins with "1".
TEST_P(FrmMainTreeTest, TheSearchBoxSelectsTheFirstNodeBeginningWithTheTypedText)
{
    struct SearchCase {
        const char16_t* typed;
        const char16_t* selected;
        int eleve;  // 0: a class
    };
    const SearchCase cases[] = {
        {u"du", u"DUBOIS Alice", Alice},
        {u"dur", u"DURAND Hugo", Hugo},
        {u"MA", u"MARTIN Bob", Bob},
        {u"b", u"BERNARD Chloé", Chloe},
    };
    auto* search = child<QLineEdit>(QStringLiteral("edSearch"));
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        // Cleared before each case, so the typed text is matched on its own; it is typed one key
        // at a time.
        search->clear();
        QTest::keyClicks(search, QString::fromUtf16(c.typed));
        EXPECT_EQ(currentText(), QString::fromUtf16(c.selected));
        ASSERT_NE(CurrentEleve, nullptr);
        EXPECT_EQ(CurrentEleve->Id, c.eleve);
    }
}

// A second trigger switches the filter off again and restores the unfiltered 2011 tree.
TEST_P(FrmMainTreeTest, PupilsWhoLeftShowOnlyWithTheirFilter)
{
    trigger(QStringLiteral("mnuEleveRadie"));
    EXPECT_TRUE(ShowElevesRadies);
    EXPECT_TRUE(treeTexts().contains(Indented(u"LEROY Zoé")));
    trigger(QStringLiteral("mnuEleveRadie"));
    EXPECT_FALSE(ShowElevesRadies);
    EXPECT_EQ(treeTexts(), FullTree2011);
}

// Class 1B has no adjourned pupil, so it disappears together with Bob, who stays current.
TEST_P(FrmMainTreeTest, TheAdjournedFilterKeepsAdjournedPupilsAndTheirClasses)
{
    const QStringList adjourned{
        QStringLiteral("1A"), Indented(u"DUBOIS Alice"), QStringLiteral("2A"), Indented(u"BERNARD Chloé")};
    select(QStringLiteral("MARTIN Bob"));
    page->received.clear();
    trigger(QStringLiteral("mnuEleveAjourne"));
    EXPECT_EQ(treeTexts(), adjourned);
    // Pruning the selected pupil away announces nobody.
    EXPECT_TRUE(page->received.empty());
    EXPECT_EQ(CurrentEleve->Id, Bob);

    // It stays applied while the tree is filled again.
    BroadcastMessage(WM_ORVO_REBUILD_TREE);
    EXPECT_EQ(treeTexts(), adjourned);

    trigger(QStringLiteral("mnuEleveAjourne"));
    EXPECT_EQ(treeTexts(), FullTree2011);
}

// The lambda runs the command and returns the hosted form; the QPointer becomes null once that
// form is deleted, which is how the closing is checked below.
TEST_P(FrmMainTreeTest, ChoosingAYearReplacesTheSchoolAndClosesTheHostedPage)
{
    select(QStringLiteral("DUBOIS Alice"));
    QPointer<TTestPage> hosted = [this] {
        window->RunCommand(PluggedCommand<TTestPage>(QStringLiteral("AdvGlowButton2")));
        return qobject_cast<TTestPage*>(HostedForm(window->HostPanel()));
    }();
    ASSERT_TRUE(hosted);
    page->received.clear();

    trigger(QStringLiteral("mnuAnnee2010"));
    EXPECT_FALSE(hosted);
    EXPECT_EQ(CurrentEleve, nullptr);
    EXPECT_EQ(CurrentClasse, nullptr);
    ASSERT_NE(CurrentEcole, nullptr);
    EXPECT_EQ(CurrentEcole->Year(), 2010);
    EXPECT_EQ(AnneeAffichee, 2010);
    // 2010 holds only class 1A with two pupils.
    EXPECT_EQ(
        treeTexts(), QStringList({QStringLiteral("1A"), Indented(u"DUBOIS Alice"), Indented(u"MARTIN Bob")}));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("btnAnneeScolaire"))->text(),
        QStringLiteral("Année Scolaire 2010 - 2011"));
    EXPECT_TRUE(child<QAction>(QStringLiteral("mnuAnnee2010"))->isChecked());
    EXPECT_FALSE(child<QAction>(QStringLiteral("mnuAnnee2011"))->isChecked());
    EXPECT_TRUE(page->received.empty());  // no broadcast

    // The displayed year again: nothing happens.
    select(QStringLiteral("MARTIN Bob"));
    TEcole* displayed = CurrentEcole;
    TEleve* bob = CurrentEleve;
    trigger(QStringLiteral("mnuAnnee2010"));
    EXPECT_EQ(CurrentEcole, displayed);
    EXPECT_EQ(CurrentEleve, bob);
}

// The year is set directly and then announced; the tree shows 2012, but while the page hosted by
// AdvGlowButton7 remains, the current pupil still belongs to the previous school.
TEST_P(FrmMainTreeTest, ANewYearAnnouncedByThePageKeepsTheOldSchoolUntilThePageGoes)
{
    select(QStringLiteral("DUBOIS Alice"));
    window->RunCommand(PluggedCommand<TTestPage>(QStringLiteral("AdvGlowButton7")));
    TEcole* previous = CurrentEcole;
    AnneeAffichee = 2012;
    BroadcastMessage(WM_ORVO_ANNEE_CHANGED);
    ASSERT_NE(CurrentEcole, previous);
    EXPECT_EQ(CurrentEcole->Year(), 2012);
    EXPECT_EQ(treeTexts(), QStringList({QStringLiteral("2A"), Indented(u"DUBOIS Alice")}));
    // The wizard may still use the pupils of the previous year.
    ASSERT_NE(CurrentEleve, nullptr);
    EXPECT_EQ(CurrentEleve->NOM, QStringLiteral("DUBOIS"));
    EXPECT_EQ(CurrentEleve->Owner(), previous);

    // Another page: the previous school goes, and the pupils with it.
    window->RunCommand(PluggedCommand<TOtherPage>(QStringLiteral("AdvGlowButton2")));
    EXPECT_EQ(CurrentEleve, nullptr);
}

TEST_P(FrmMainTreeTest, MessagesOfThePagesActOnTheTree)
{
    // A page made another pupil current: the tree follows without a second
    // announcement.
    CurrentEleve = CurrentEcole->FindEleve(Hugo);
    // This broadcast is the only one the page receives: the tree selects Hugo without sending a
    // second WM_ORVO_ELEVE_CHANGED.
    BroadcastMessage(WM_ORVO_ELEVE_CHANGED);
    EXPECT_EQ(currentText(), QStringLiteral("DURAND Hugo"));
    EXPECT_EQ(page->received, std::vector<int>({WM_ORVO_ELEVE_CHANGED}));

    // The tree is filled again and the pupil selected, with the usual
    // effects.
    page->received.clear();
    CurrentEleve = CurrentEcole->FindEleve(Chloe);
    // Rebuilding and selecting Chloé sends one WM_ORVO_ELEVE_CHANGED and makes 2A the current
    // class.
    BroadcastMessage(WM_ORVO_SELECT_ELEVE);
    EXPECT_EQ(currentText(), QStringLiteral("BERNARD Chloé"));
    EXPECT_EQ(CurrentClasse->CLASSE_CODE, QStringLiteral("2A"));
    EXPECT_EQ(page->received, std::vector<int>({WM_ORVO_ELEVE_CHANGED}));

    // A class node is deleted by hand; the rebuild must restore the full tree.
    delete node(QStringLiteral("1A"));
    BroadcastMessage(WM_ORVO_REBUILD_TREE);
    EXPECT_EQ(treeTexts(), FullTree2011);

    BroadcastMessage(WM_ORVO_ELEVE_REFRESH);
    EXPECT_EQ(treeTexts(), FullTree2011);
}

// Removing Alice leaves 1A with Hugo; removing Bob empties 1B, and the empty class leaves the tree
// too. In both cases nobody is current and no broadcast is sent.
TEST_P(FrmMainTreeTest, ARemovedPupilLeavesTheTreeWithAClassLeftEmpty)
{
    struct RemovedCase {
        const char16_t* pupil;
        QStringList tree;
    };
    const RemovedCase cases[] = {
        {u"DUBOIS Alice",
            {QStringLiteral("1A"), Indented(u"DURAND Hugo"), QStringLiteral("1B"), Indented(u"MARTIN Bob"),
                QStringLiteral("2A"), Indented(u"BERNARD Chloé")}},
        {u"MARTIN Bob",
            {QStringLiteral("1A"), Indented(u"DUBOIS Alice"), Indented(u"DURAND Hugo"), QStringLiteral("2A"),
                Indented(u"BERNARD Chloé")}},
    };
    for (const RemovedCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.pupil).toStdString());
        // Rebuilt first, so each case starts from the full tree whatever the previous case
        // removed.
        BroadcastMessage(WM_ORVO_REBUILD_TREE);
        select(QString::fromUtf16(c.pupil));
        page->received.clear();
        BroadcastMessage(WM_ORVO_ELEVE_REMOVED);
        EXPECT_EQ(treeTexts(), c.tree);
        EXPECT_EQ(CurrentEleve, nullptr);
        EXPECT_TRUE(page->received.empty());
    }
    // Another node selected: the tree stays.
    BroadcastMessage(WM_ORVO_REBUILD_TREE);
    select(QStringLiteral("MARTIN Bob"));
    // Bob is selected first and then class 2A; the removal message clears the current pupil but
    // leaves the tree as it is, because the selected node is not a pupil.
    select(QStringLiteral("2A"));
    BroadcastMessage(WM_ORVO_ELEVE_REMOVED);
    EXPECT_EQ(treeTexts(), FullTree2011);
    EXPECT_EQ(CurrentEleve, nullptr);
}

TEST_P(FrmMainTreeTest, TheExportWritesTheStudyPathsOfTheDisplayedYearsPupils)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("parcours.csv"));
    m_dialogs.clear();
    // Scripts the answer to the save dialog; the dialogs expected are that one and the completion
    // message.
    m_dialogs.chooseNextFile(fileName);
    trigger(QStringLiteral("Exporter"));
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(m_dialogs.calls().at(0).kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(m_dialogs.calls().at(0).heading,
        QStringLiteral("Exporter le parcours scolaire des élèves de l'année"));
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("L'exportation de vos informations est terminée."));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.endsWith("\r\n"));
    // One line of twenty fields per study record of every year of the
    // displayed year's pupils.
    QStringList records;
    for (const QByteArray& line : content.split('\n')) {
        if (line.isEmpty())
            continue;
        // trimmed() removes the "\r" of each CRLF line ending before the split.
        const QList<QByteArray> fields = line.trimmed().split(';');
        EXPECT_EQ(fields.size(), 20) << line.toStdString();
        // The key is the year, the name and field 10; the trailing space in the expected values is
        // part of field 10 as written.
        records.append(QString::fromLatin1(fields.at(0) + ' ' + fields.at(2) + ' ' + fields.at(10)));
    }
    records.sort();
    // Eight records: besides 2011 they include the 2010 and 2012 records of the same pupils, and
    // LEROY, who left.
    EXPECT_EQ(records,
        QStringList({QStringLiteral("2010 DUBOIS 1A "), QStringLiteral("2010 MARTIN 1A "),
            QStringLiteral("2011 BERNARD 2A "), QStringLiteral("2011 DUBOIS 1A "),
            QStringLiteral("2011 DURAND 1A "), QStringLiteral("2011 LEROY 1B "),
            QStringLiteral("2011 MARTIN 1B "), QStringLiteral("2012 DUBOIS 2A ")}));
}

TEST_P(FrmMainTreeTest, AnExportThatCannotBeWrittenSaysSoAndACancelledOneDoesNothing)
{
    QTemporaryDir dir;
    m_dialogs.clear();
    // The directory "missing" does not exist, so the write fails: an error message must name the
    // file, and no file is created.
    m_dialogs.chooseNextFile(dir.filePath(QStringLiteral("missing/parcours.csv")));
    trigger(QStringLiteral("Exporter"));
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(m_dialogs.last().icon, TaskDialogIcon::Error);
    EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("parcours.csv")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/parcours.csv"))));

    m_dialogs.clear();
    // An empty name cancels: only the save dialog is recorded, and no message follows.
    m_dialogs.chooseNextFile(QString());
    trigger(QStringLiteral("Exporter"));
    EXPECT_EQ(m_dialogs.calls().size(), 1);
}

// The reason names the file; a task dialog's text is rich text (it may hold
// links), so a path holding "<" or "&" must still show as it is.
TEST_P(FrmMainTreeTest, TheFailedExportShowsItsPathAsPlainText)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("<b>x</b> & <i>y/parcours.csv"));
    m_dialogs.clear();
    m_dialogs.chooseNextFile(fileName);
    trigger(QStringLiteral("Exporter"));
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    const ScriptedDialogs::Call& call = m_dialogs.last();

    // A real TaskDialog is built from the recorded text; its label's rich text is read back as
    // plain text, which must still hold the whole native path with its markup characters.
    TaskDialogOptions options;
    options.icon = call.icon;
    options.text = call.text;
    TaskDialog shown(options);
    QTextDocument text;
    text.setHtml(shown.findChild<QLabel*>(QStringLiteral("taskText"))->text());
    EXPECT_TRUE(text.toPlainText().contains(QDir::toNativeSeparators(fileName)))
        << text.toPlainText().toStdString();
}

ORVO_INSTANTIATE_BACKENDS(FrmMainTreeTest);

}  // namespace

}  // namespace FrmMainTreeTestFile
