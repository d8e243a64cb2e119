// The first-degree decisions, the postponed subjects and the motivations of
// the deliberation.
#include "DeliberationTestSupport.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "reportcards/DeliberationTexts.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace DeliberationPanelsTestFile {

namespace {

using namespace ReportCardSchool;

// Exercises three panels of the deliberation page through three fixtures built on
// DeliberationTest: the first-degree decision buttons, the postponed-subject column of the grade
// grid, and the motivation sentences added to the period synthesis. Each test seeds the database
// with Exec or SetStoredRow. It then calls reload or setClasse so the page rereads that data, and
// openSession to reach the deliberation before it finds widgets by object name. Confirmation
// prompts go to the recording m_dialogs, whose answers must be queued with answerNext before the
// action that asks, and Oui is the answer queued as yes. Every fixture runs once per backend.
constexpr int Oui = mrCustom1;

class FirstDegreeTest : public DeliberationTest {
protected:
    // The attestations of the school: one per result type for level 2 and
    // that teaching type, and an unrelated one of level 3.
    void setAttestations(int typeEnseignement, const QList<int>& types)
    {
        // The table is emptied first so that each case in a loop sees only its own attestations,
        // and the ids start again at 1.
        Exec(db(), QStringLiteral("DELETE FROM ATTESTATIONS"));
        int id = 1;
        for (int type : types) {
            Exec(db(),
                QStringLiteral("INSERT INTO ATTESTATIONS (ATTESTATION_ID, NIVEAU, TYPE_ENSEIGNEMENT, "
                               "TYPE_RESULTAT) VALUES (?, ?, ?, ?)"),
                {id++, 2, typeEnseignement, type});
        }
        // The level-3 row takes the id after the last level-2 one, or 1 when the list is empty.
        // Its result type, 10, is in none of the expected code lists, so a level-2 class must
        // leave it out.
        Exec(db(),
            QStringLiteral(
                "INSERT INTO ATTESTATIONS (ATTESTATION_ID, NIVEAU, TYPE_ENSEIGNEMENT, TYPE_RESULTAT) "
                "VALUES (?, ?, ?, ?)"),
            {id, 3, typeEnseignement, 10});
    }

    QList<QRadioButton*> buttons() const
    {
        // Only the direct children of ScrollBox1 are taken, in creation order. The layout test
        // relies on that order to match index k with a grid position.
        return child<QWidget>("ScrollBox1")->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    }

    QList<int> codes() const
    {
        QList<int> shown;
        // Each button carries its decision code in the dynamic property "code", and the list keeps
        // the order of buttons().
        for (const QRadioButton* button : buttons())
            shown.append(button->property("code").toInt());
        return shown;
    }
};

TEST_P(FirstDegreeTest, TheButtonsAreTheClassesAttestationsWithPostponementInSession1UnlessType8)
{
    struct Case {
        int typeEnseignement;
        int session;
        QList<int> attestations;
        QList<int> codes;
    };
    // The types are given out of order, and the buttons come back sorted by code. Type 14 is never
    // expected, and code 3 is added only for teaching type 1 in session 1, even with no
    // attestations at all.
    const QList<int> attestations = {11, 5, 1, 9, 14};
    const Case cases[] = {
        {1, 1, attestations, {1, 3, 5, 9, 11}},
        {1, 2, attestations, {1, 5, 9, 11}},
        {8, 1, attestations, {1, 5, 9, 11}},
        {1, 1, {}, {3}},
        {1, 2, {}, {}},
    };
    // All cases share one fixture, so the attestations, the class and the session are set again,
    // in that order, for each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typeEnseignement << ", session " << c.session << ", "
                                        << c.attestations.size() << " attestations");
        setAttestations(c.typeEnseignement, c.attestations);
        setClasse(2, c.typeEnseignement);
        openSession(c.session);
        // The panel is shown even when it holds no button, as in the last case.
        EXPECT_TRUE(shown("PanResultat1Degre"));
        EXPECT_EQ(codes(), c.codes);
    }
}

TEST_P(FirstDegreeTest, TheButtonsRunDownColumnsOfThreeWithTheirLabelsAndColours)
{
    setAttestations(1, {1, 2, 4, 5, 6, 7});
    reload();
    openSession(1);
    const QList<QRadioButton*> shownButtons = buttons();
    // Code 3 shows up although it was not seeded, because this is session 1 with type 1. The seven
    // buttons fill columns of three as 3, 3 and 1.
    ASSERT_EQ(codes(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    // 230 wide, or as wide as the widest label needs.
    int width = 230;
    for (const QRadioButton* button : shownButtons)
        width = std::max(width, button->sizeHint().width());
    for (int k = 0; k < shownButtons.size(); ++k) {
        const QRadioButton* button = shownButtons[k];
        const int code = button->property("code").toInt();
        SCOPED_TRACE(code);
        // For example, k = 4 (code 5) falls in column 1 and row 1, so x = width + 10 and y =
        // height + 2 + 10.
        EXPECT_EQ(button->x(), (k / 3) * width + 10);
        EXPECT_EQ(button->y(), (k % 3) * (button->height() + 2) + 10);
        EXPECT_EQ(button->width(), width);
        EXPECT_TRUE(button->font().bold());
        // Each button's text colour is FirstDegreeColor of its own code, and every button is bold.
        EXPECT_EQ(button->palette().color(QPalette::WindowText), FirstDegreeColor(code));
    }
    // Index 2 holds code 3, the postponement button.
    EXPECT_EQ(shownButtons[2]->text(), QStringLiteral("Ajournement"));
    EXPECT_EQ(shownButtons[3]->text(), QStringLiteral("AOC"));
    EXPECT_EQ(shownButtons[4]->text(), QStringLiteral("Passage en 2e année commune"));
    // The colour table is also checked directly. Code 10 has no button here, so this is its only
    // check.
    EXPECT_EQ(FirstDegreeColor(3), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(FirstDegreeColor(9), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(FirstDegreeColor(10), QColor(0xFF, 0x80, 0x00));
}

TEST_P(FirstDegreeTest, PressingAButtonStoresItsCodeWithoutQuestion)
{
    setAttestations(1, {5, 9});
    // Session 1 is preloaded with result 5, so the page opens with button 5 already checked.
    setResults(5, 0);
    reload();
    openSession(1);
    const auto checked = [this] {
        QList<int> on;
        for (const QRadioButton* button : buttons()) {
            if (button->isChecked())
                on.append(button->property("code").toInt());
        }
        return on;
    };
    EXPECT_EQ(checked(), QList<int>{5});
    // Clearing the recorder lets the next check show that the click itself asked nothing.
    m_dialogs.clear();
    QTest::mouseClick(child<QRadioButton>("PremierDegre9"), Qt::LeftButton);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    // The click writes the code straight into RESULTAT_SESSION1, which is read back from the
    // database rather than from the page.
    EXPECT_EQ(storedEtude("RESULTAT_SESSION1").toInt(), 9);
    EXPECT_EQ(checked(), QList<int>{9});
    // Pressed again, it stays the decision.
    QTest::mouseClick(child<QRadioButton>("PremierDegre9"), Qt::LeftButton);
    EXPECT_EQ(storedEtude("RESULTAT_SESSION1").toInt(), 9);
    EXPECT_EQ(checked(), QList<int>{9});
}

TEST_P(FirstDegreeTest, OnlyAFrenchFirstDegreeClassShowsTheFirstDegreeButtons)
{
    setAttestations(1, {1});
    struct Case {
        const char* langue;
        int niveau;
        bool premierDegre;
    };
    // Only French with level 1 or 2 shows the first-degree panel. Level 3, German and an empty
    // language do not, while the ordinary result panel shows in every case.
    const Case cases[] = {{"F", 1, true}, {"F", 2, true}, {"F", 3, false}, {"D", 2, false}, {"", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.langue << " " << c.niveau);
        // Langue is global and stays set from one case to the next; it is put back to "F" before
        // the grade-entry check.
        GlobalParams.Langue = QString::fromLatin1(c.langue);
        setClasse(c.niveau, 1);
        openSession(1);
        EXPECT_EQ(shown("PanResultat1Degre"), c.premierDegre);
        EXPECT_TRUE(shown("PanResultat"));
    }
    // Grade entry shows neither.
    GlobalParams.Langue = QStringLiteral("F");
    setClasse(2, 1);
    // open without openSession leaves the page in grade entry, not in deliberation.
    open(Alice);
    EXPECT_FALSE(shown("PanResultat1Degre"));
    EXPECT_FALSE(shown("PanResultat"));
}

// ---------------------------------------------------------------- postponed subjects

class PostponementTest : public DeliberationTest {
protected:
    void SetUp() override
    {
        DeliberationTest::SetUp();
        // When the base setup was skipped or failed fatally, the fixture returns before touching a
        // database that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A level-3 class, which by the first-degree test shows no first-degree buttons.
        setClasse(3, 1);
    }

    // column finds AJOURNE by name and gives a negative index when the column is absent, so the
    // tests assert on it before reading Visible.
    int ajourneColumn() { return column(QStringLiteral("AJOURNE")); }
    bool ajourneShown() { return grid().Column(ajourneColumn()).Visible; }

    void clickCell(int col, int row)
    {
        // An ASSERT in a void helper returns only from the helper, and the calling test goes on.
        const QRect rect = grid().CellRect(col, row);
        ASSERT_TRUE(rect.isValid());
        // The cell rectangle is in grid coordinates, so its centre is mapped into the viewport,
        // which is the widget that receives the mouse events.
        QTest::mouseClick(
            grid().viewport(), Qt::LeftButton, {}, grid().viewport()->mapFrom(&grid(), rect.center()));
    }

    QList<int> storedFlags(int matiereId)
    {
        // Returns {AJOURNE, DIFFERE} of Alice's period-1 row for the subject, as integers, in that
        // order.
        return {StoredRow(db(), Alice, 1, matiereId, "AJOURNE").toInt(),
            StoredRow(db(), Alice, 1, matiereId, "DIFFERE").toInt()};
    }
};

TEST_P(PostponementTest, TheColumnShowsForAPostponedPupilOrInSession2)
{
    struct Case {
        int session;
        int r1;
        bool shownColumn;
    };
    // In session 1 the column shows only for R1 = 3. In session 2 it shows whatever R1 is.
    const Case cases[] = {{1, 0, false}, {1, 3, true}, {1, 1, false}, {2, 1, true}, {2, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "session " << c.session << ", R1 " << c.r1);
        setResults(c.r1, 0);
        reload();
        openSession(c.session);
        ASSERT_GE(ajourneColumn(), 0);
        EXPECT_EQ(ajourneShown(), c.shownColumn);
    }
    // Pressing "Ajourné" shows it, another decision hides it.
    setResults(0, 0);
    reload();
    openSession(1);
    press("rbAjourne");
    EXPECT_TRUE(ajourneShown());
    // Leaving the postponement asks for confirmation, so Oui is queued before RbAOA is pressed.
    m_dialogs.answerNext(Oui);
    press("RbAOA");
    EXPECT_FALSE(ajourneShown());
}

TEST_P(PostponementTest, TheLockMenuKeepsTheColumnOfAPostponedPupil)
{
    struct Case {
        int session;
        int r1;
        bool shownColumn;
    };
    const Case cases[] = {{1, 3, true}, {1, 1, false}, {2, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "session " << c.session << ", R1 " << c.r1);
        setResults(c.r1, 0);
        reload();
        openSession(c.session);
        // Unlocking and then locking the period both rebuild the grid, and after each one the
        // column's visibility must still match the case.
        for (const char* action : {"UnlockPeriode", "LockPeriode"}) {
            SCOPED_TRACE(action);
            child<QAction>(action)->trigger();
            ASSERT_GE(ajourneColumn(), 0);
            EXPECT_EQ(ajourneShown(), c.shownColumn);
        }
    }
}

TEST_P(PostponementTest, AClickCyclesThroughThreeStatesEachStoredWithItsOwnImage)
{
    // R1 = 3 makes the column visible, so its cells can be clicked.
    setResults(3, 0);
    reload();
    openSession(1);
    const int col = ajourneColumn();
    const int row = rowOf(QStringLiteral("Math"));
    ASSERT_GE(row, 0);
    // The cell image comes from the grid's OnGetCellImage and is turned into a QImage so that
    // images can be compared.
    const auto image = [&] { return grid().OnGetCellImage(col, row).toImage(); };
    const QImage neither = image();
    EXPECT_FALSE(neither.isNull());
    // Each click moves Aucun to Ajourne, then Differe, then Aucun again, stored as {1,0}, {0,1}
    // and {0,0}.
    const QList<QList<int>> expected = {{1, 0}, {0, 1}, {0, 0}};
    QList<QImage> seen;
    for (const QList<int>& flags : expected) {
        clickCell(col, row);
        EXPECT_EQ(storedFlags(Math), flags);
        seen.append(image());
    }
    EXPECT_NE(seen[0], neither);
    EXPECT_NE(seen[1], neither);
    EXPECT_NE(seen[0], seen[1]);
    // The third click brings back the starting image, and the French row is never touched.
    EXPECT_EQ(seen[2], neither);
    EXPECT_EQ(storedFlags(Francais), (QList<int>{0, 0}));
    // The last row (the educators' grade) has no image.
    EXPECT_TRUE(grid().OnGetCellImage(col, lastRow()).isNull());
}

TEST_P(PostponementTest, DeletingThePostponementClearsTheSubjectsChangingItKeepsThem)
{
    // Both runs start from the same seed: R1 = 3, Math postponed and French deferred.
    for (bool deletion : {false, true}) {
        SCOPED_TRACE(deletion ? "deletion" : "change");
        setResults(3, 0);
        SetStoredRow(db(), Alice, 1, Math, "AJOURNE", 1);
        SetStoredRow(db(), Alice, 1, Francais, "DIFFERE", 1);
        reload();
        openSession(1);
        // The first Oui confirms leaving the postponement. Deleting it with a right-click asks a
        // second time, so a second Oui is queued only for that run.
        m_dialogs.answerNext(Oui);
        if (deletion) {
            m_dialogs.answerNext(Oui);
            press("rbAjourne", Qt::RightButton);
        } else {
            press("RbAOA");
        }
        // A change stores RbAOA's result (1 here) and keeps both subject flags, while deletion
        // stores 0 and clears them.
        EXPECT_EQ(storedEtude("RESULTAT_SESSION1").toInt(), deletion ? 0 : 1);
        EXPECT_EQ(storedFlags(Math), (QList<int>{deletion ? 0 : 1, 0}));
        EXPECT_EQ(storedFlags(Francais), (QList<int>{0, deletion ? 0 : 1}));
    }
}

TEST_P(PostponementTest, AFlagDoesNotPutBackAGradeWrittenElsewhere)
{
    setResults(3, 0);
    reload();
    openSession(1);
    // The grade is written after the page has loaded, so the page's copy of the row is out of
    // date.
    SetStoredRow(db(), Alice, 1, Math, "COTE", QStringLiteral("15"));
    // Answer 1 closes the "data were modified" message. The click then leaves both the grade and
    // the flags as they are in the database.
    m_dialogs.answerNext(1);
    clickCell(ajourneColumn(), rowOf(QStringLiteral("Math")));
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_TRUE(m_dialogs.last().text.startsWith(QStringLiteral("Ces données ont été modifiées")));
    EXPECT_EQ(StoredRow(db(), Alice, 1, Math, "COTE").toString(), QStringLiteral("15"));
    EXPECT_EQ(storedFlags(Math), (QList<int>{0, 0}));
}

// ---------------------------------------------------------------- motivations

class MotivationTest : public DeliberationTest {
protected:
    // Deliberation on the periodic tab, where the synthesis of the running
    // period can be written.
    void openPeriodic(int session)
    {
        openSession(session);
        // The tab is switched through the tab bar after openSession, because the synthesis is
        // written on the periodic tab.
        child<QTabBar>("TabVue")->setCurrentIndex(TFrmBulletinEleve::TabPeriodique);
    }

    QListWidget* list() { return child<QListWidget>("chklstMotivation"); }

    void setSynthese(const QString& text)
    {
        // Writes the period-1 REM_TITULAIRE directly and reloads, so the page shows the new
        // synthesis.
        Exec(db(),
            QStringLiteral("UPDATE BULLETIN_ELEVE_PERIODE SET REM_TITULAIRE = ? WHERE BULLETINID = ? AND "
                           "PERIODE_NUM = ?"),
            {text, CardId(db(), Alice), 1});
        reload();
    }

    void check(int row)
    {
        // Space toggles the current item of the focused list, so focus and the current row are set
        // first.
        list()->setFocus();
        list()->setCurrentRow(row);
        QTest::keyClick(list(), Qt::Key_Space);
    }
};

TEST_P(MotivationTest, TheButtonShowsTheSessionsSentences)
{
    for (int session : {1, 2}) {
        SCOPED_TRACE(session);
        openPeriodic(session);
        EXPECT_TRUE(shown("btnMotivation"));
        // The tool button toggles the list: the first click shows it and the second hides it.
        QTest::mouseClick(child<QToolButton>("btnMotivation"), Qt::LeftButton);
        EXPECT_TRUE(shown("chklstMotivation"));
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts.append(list()->item(i)->text());
        EXPECT_EQ(texts, Motivations(session));
        // Session 1 offers eight sentences and session 2 offers two.
        EXPECT_EQ(texts.size(), session == 1 ? 8 : 2);
        QTest::mouseClick(child<QToolButton>("btnMotivation"), Qt::LeftButton);
        EXPECT_FALSE(shown("chklstMotivation"));
    }
    // Not in grade entry, nor in German.
    open(Alice);
    EXPECT_FALSE(shown("btnMotivation"));
    // Langue stays "D" once set here. German hides the button even in deliberation.
    GlobalParams.Langue = QStringLiteral("D");
    openSession(1);
    EXPECT_FALSE(shown("btnMotivation"));
}

TEST_P(MotivationTest, ACheckedSentenceIsAppendedToTheSynthesisAndStored)
{
    setSynthese(QStringLiteral("Bon trimestre."));
    openPeriodic(1);
    auto* synthese = child<QPlainTextEdit>("memSynthese");
    ASSERT_FALSE(synthese->isReadOnly());
    check(0);
    // The sentence is added on a new line after the existing synthesis, both in the editor and in
    // the stored row.
    const QString expected = QStringLiteral("Bon trimestre.\n") + Motivations(1).at(0);
    EXPECT_EQ(synthese->toPlainText(), expected);
    EXPECT_EQ(StoredPeriode(db(), Alice, 1, "REM_TITULAIRE").toString(), expected);
    // Unchecking adds nothing; showing a period's comments unchecks all.
    check(0);
    EXPECT_EQ(StoredPeriode(db(), Alice, 1, "REM_TITULAIRE").toString(), expected);
    check(2);
    ASSERT_EQ(list()->item(2)->checkState(), Qt::Checked);
    // Showing the comments of the period under the current grid column unchecks every sentence.
    page().ShowPeriodComments(page().CurrentPeriod(grid().Col()));
    EXPECT_EQ(list()->item(2)->checkState(), Qt::Unchecked);
}

TEST_P(MotivationTest, ASentenceThatWouldNotFitIsRefused)
{
    // A synthesis of 990 characters leaves no room for the first sentence.
    const QString full(990, QLatin1Char('x'));
    setSynthese(full);
    openPeriodic(1);
    // Answer 1 closes the refusal. The editor text, the stored text and the check state all stay
    // as they were.
    m_dialogs.answerNext(1);
    check(0);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, DeliberationMessage::MotivationTropLongue());
    EXPECT_EQ(child<QPlainTextEdit>("memSynthese")->toPlainText(), full);
    EXPECT_EQ(StoredPeriode(db(), Alice, 1, "REM_TITULAIRE").toString(), full);
    EXPECT_EQ(list()->item(0)->checkState(), Qt::Unchecked);
}

// Each fixture is instantiated once per database backend.
ORVO_INSTANTIATE_BACKENDS(FirstDegreeTest);
ORVO_INSTANTIATE_BACKENDS(PostponementTest);
ORVO_INSTANTIATE_BACKENDS(MotivationTest);

}  // namespace

}  // namespace DeliberationPanelsTestFile
