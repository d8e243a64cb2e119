/*
 * Drives the wizard's grid page, where each class grid lists its subjects, teachers and
 * categories. The helpers pick a grid in the tree, type into a cell through whichever editor the
 * grid opens, read a column's texts and add rows with the Down arrow. The tests check what the
 * grid shows and allows, the questions typed values raise, courses generated from the pupils,
 * copies from other grids, moving and removing, the real message box, and what Finish stores.
 */
#include "AttributionFixture.h"
#include "ListNotes.h"
#include "ScriptedDialogs.h"
#include "attribution/AttributionGrillePage.h"
#include "attribution/AttributionMatieresPage.h"
#include "attribution/AttributionSplitPage.h"
#include "attribution/FrmAttribution.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "model/Classe.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"
#include "widgets/EcoleTree.h"
#include "widgets/HyperGrid.h"
#include "widgets/QtDialogService.h"
#include "widgets/WizardFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace AttributionGridTestFile {

using namespace Qt::StringLiterals;

using namespace AttributionSchool;

namespace {

class AttributionGridTest : public AttributionTest {
protected:
    TAttributionGrillePage* page() { return wizard->wpAttribution; }
    THyperGrid* grid() { return wizard->wpAttribution->grdAttribution; }

    void choose(const QString& classe, const QString& grille)
    {
        goToPage(2);
        QTreeWidget* tree = page()->cxTreeView1;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (const TGrilleClasse* node = NodeGrille(*it);
                node && node->CLASSE_CODE == classe && node->GRILLE_CODE == grille) {
                tree->setCurrentItem(*it);
                return;
            }
        }
        // FAIL records a fatal failure and returns from this helper only.
        FAIL() << "no grid " << classe.toStdString();
    }
    void typeIn(int col, int row, const QString& text)
    {
        grid()->FocusCell(col, row);
        ASSERT_TRUE(grid()->EditCurrentCell());
        // An editable combo takes the text as typed; the grid judges it when CommitEdit runs.
        if (auto* combo = qobject_cast<QComboBox*>(grid()->Editor()); combo && combo->isEditable()) {
            combo->setEditText(text);
        } else if (combo) {
            // A drop-down list: only its items can be chosen.
            if (const int item = combo->findText(text); item >= 0) {
                combo->setCurrentIndex(item);
                // Qt emits activated only on a user's choice, so it is sent by hand here, and the
                // method returns without CommitEdit.
                emit combo->activated(item);
                return;
            }
        } else {
            qobject_cast<QLineEdit*>(grid()->Editor())->setText(text);
        }
        // Also reached for a text missing from a drop-down: the editor keeps its value, and the
        // commit leaves the cell empty, as for "xyz" in the category column.
        grid()->CommitEdit();
    }
    QStringList column(int col)
    {
        QStringList texts;
        // Row 0 is the heading row, so data starts at row 1, and texts are trimmed.
        for (int row = 1; row < grid()->RowCount(); ++row)
            texts << grid()->Cell(col, row).trimmed();
        return texts;
    }
    // Adds back the skipped heading row; a missing name gives -1 + 1 = 0, the heading.
    int rowOf(const QString& name) { return static_cast<int>(column(0).indexOf(name)) + 1; }
    // A new row below the last one, as the Down arrow adds it.
    int newRow()
    {
        grid()->setFocus();
        grid()->FocusCell(0, grid()->RowCount() - 1);
        // Down on the last row appends one; in 2A/GEN the heading plus eight subjects fill rows 0
        // to 8, so the new row is 9.
        QTest::keyClick(grid(), Qt::Key_Down);
        return grid()->RowCount() - 1;
    }
    TMatieresClasse& list2A() { return wizard->MatieresOf(ecole().FindGrille(u"2A"_s, u"GEN"_s)); }
};

TEST_P(AttributionGridTest, TheGridShowsItsSubjectsWithTheCoursesBelowTheirGroup)
{
    openWizard();
    choose(u"2A"_s, u"GEN"_s);
    EXPECT_EQ(grid()->ColCount(), 3);
    EXPECT_EQ(grid()->Heading(0).Caption, u"2A  -  Options : GEN"_s);
    EXPECT_EQ(grid()->RowHeight(0), 50);
    EXPECT_EQ(column(0),
        QStringList({u"Math"_s, u"Religion"_s, u"Religion catholique"_s, u"Morale"_s, u"Français"_s,
            u"Savoir-être"_s, u"Langue moderne 1"_s, u"Education physique"_s}));
    EXPECT_EQ(column(1).first(), u"DUPONT Jean"_s);
    EXPECT_EQ(grid()->Cell(2, rowOf(u"Math"_s)), u"Cours Généraux"_s);
    EXPECT_EQ(grid()->Cell(2, rowOf(u"Morale"_s)), QString());
    // A course, or a religion or language group, keeps its subject.
    EXPECT_FALSE(grid()->IsCellEditable(0, rowOf(u"Religion catholique"_s)));
    EXPECT_FALSE(grid()->IsCellEditable(0, rowOf(u"Religion"_s)));
    EXPECT_FALSE(grid()->IsCellEditable(0, rowOf(u"Langue moderne 1"_s)));
    EXPECT_TRUE(grid()->IsCellEditable(0, rowOf(u"Math"_s)));
    // Courses are drawn in dark green, ordinary subjects are not.
    EXPECT_EQ(grid()->CellAttributes(0, rowOf(u"Morale"_s)).FontColor, QColor(Qt::darkGreen));
    EXPECT_NE(grid()->CellAttributes(0, rowOf(u"Math"_s)).FontColor, QColor(Qt::darkGreen));
    // The other pages' headers and buttons.
    EXPECT_FALSE(wizard->wmWizard1->Button(TWizardButton::Finish)->isEnabled());
    goToPage(3);
    EXPECT_EQ(wizard->wpAttribClasse->HeaderTitle(), u"Attribution des professeurs aux classes"_s);
    // The split page opens on the grid chosen here.
    const auto* tree = wizard->wpAttribClasse->findChild<QTreeWidget*>(u"treeGrilleMatiere"_s);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_TRUE(tree->currentItem()->text(0).startsWith(u"2A"_s))
        << tree->currentItem()->text(0).toStdString();
    EXPECT_TRUE(tree->currentItem()->isExpanded());
    goToPage(4);
    EXPECT_TRUE(wizard->wmWizard1->Button(TWizardButton::Finish)->isEnabled());
    EXPECT_FALSE(wizard->wmWizard1->Button(TWizardButton::Next)->isEnabled());
}

// A year has a grid only once pupils are enrolled in it: until then the
// grid lists of both pages say so.
TEST_P(AttributionGridTest, TheGridListsOfAYearWithoutPupilsSayWhyTheyAreEmpty)
{
    const QString note = u"Une grille de classe apparaît ici dès que des élèves y sont inscrits."_s;
    // Fetches both trees afresh each time, since the wizard is deleted and reopened between the
    // two halves.
    const auto trees = [this] {
        return std::pair{
            page()->cxTreeView1, wizard->wpAttribClasse->findChild<QTreeWidget*>(u"treeGrilleMatiere"_s)};
    };
    openWizard();
    goToPage(3);
    EXPECT_GT(trees().first->topLevelItemCount(), 0);
    EXPECT_EQ(ShownNotes(*trees().first), QStringList());
    EXPECT_EQ(ShownNotes(*trees().second), QStringList());
    delete wizard.data();

    // The year Year2 + 5 has no pupils and so no grid; CurrentEcole points at this local school
    // until it is reset below, before the object goes out of scope.
    TEcole empty(dataModule(), Year2 + 5);
    ASSERT_EQ(empty.GrilleCount(), 0);
    CurrentEcole = &empty;
    openWizard();
    for (int page = 2; page <= 3; ++page) {
        SCOPED_TRACE(page);
        QPushButton* next = wizard->wmWizard1->Button(TWizardButton::Next);
        // Next is clicked only while enabled, so a page that cannot be reached fails the ASSERT
        // instead of looping.
        while (wizard->wmWizard1->ActivePage() != wizard->wmWizard1->Page(page) && next->isEnabled())
            next->click();
        ASSERT_EQ(wizard->wmWizard1->ActivePage(), wizard->wmWizard1->Page(page));
        QTreeWidget* tree = page == 2 ? trees().first : trees().second;
        EXPECT_EQ(tree->topLevelItemCount(), 0);
        EXPECT_EQ(ShownNotes(*tree), QStringList{note});
    }
    delete wizard.data();
    CurrentEcole = nullptr;
}

// What is typed in a cell, the answer to the question it may ask, and what
// the cell shows then.
TEST_P(AttributionGridTest, TypedCellsAreCheckedAndStored)
{
    struct Case {
        int col;
        const char16_t* typed;
        int answer;  // to the question; 0 when none is asked
        const char16_t* cell;
        const char16_t* message;  // the question or message shown, if any
    };
    // The cases run in order on one new row, each starting from what the previous one left. Math
    // is refused as already in the grid. Chimie is dropped on Non and added on Oui. "simon paul"
    // is matched to SIMON Paul without a question. Durand is dropped on Non and added on Oui.
    // "xyz" is no category and leaves the cell empty.
    const Case cases[] = {
        {0, u"Math", 0, u"", u"La matiere est déjà attribuée"},
        {0, u"Chimie", mrNo, u"",
            u"Cette matière n'est pas reprise dans la liste des matières.\n\rVoulez-vous l'ajouter ?"},
        {0, u"Chimie", mrYes, u"Chimie",
            u"Cette matière n'est pas reprise dans la liste des matières.\n\rVoulez-vous l'ajouter ?"},
        {1, u"simon paul", 0, u"SIMON Paul", nullptr},
        {1, u"Durand", mrNo, u"",
            u"Ce professeur n'est pas repris dans la liste des professeurs.\n\rVoulez-vous l'ajouter ?"},
        {1, u"Durand", mrYes, u"Durand",
            u"Ce professeur n'est pas repris dans la liste des professeurs.\n\rVoulez-vous l'ajouter ?"},
        {2, u"xyz", 0, u"", nullptr},
        {2, u"Travaux Pratiques", 0, u"Travaux Pratiques", nullptr},
    };
    openWizard();
    choose(u"2A"_s, u"GEN"_s);
    const int row = newRow();
    EXPECT_EQ(row, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        m_dialogs.clear();
        if (c.answer)
            m_dialogs.answerNext(c.answer);
        typeIn(c.col, row, QString::fromUtf16(c.typed));
        EXPECT_EQ(grid()->Cell(c.col, row).trimmed(), QString::fromUtf16(c.cell));
        if (c.message) {
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text, QString::fromUtf16(c.message));
        } else {
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
        }
    }
    // The new subject is in the catalogue, as an ordinary subject.
    const TMatiere* chimie = AllMatieres->FindByName(u"Chimie"_s, nullptr);
    ASSERT_NE(chimie, nullptr);
    // Chimie added from the grid gets TYPE_MATIERE 0, the same as Histoire and Géographie in the
    // fixture.
    EXPECT_EQ(chimie->TYPE_MATIERE, 0);
    // A course's category cell empties itself.
    const int course = rowOf(u"Morale"_s);
    typeIn(2, course, u"Travaux Pratiques"_s);
    EXPECT_EQ(grid()->Cell(2, course), QString());
    EXPECT_EQ(list2A().FindById(Morale)->TYPE_MATIERE, 1);  // as stored

    finish();
    EXPECT_EQ(wizard, nullptr);
    const QVariant id = Scalar(db(),
        u"SELECT MATIERESCLASSEID FROM MATIERES_CLASSES C, MATIERES M WHERE C.MATIEREID = M.MATIEREID AND "
        "M.LIBELLE_OFFICIEL = 'Chimie' AND C.CODEETUDE = '2A' AND C.CODEGRILLE = 'GEN' AND C.ANNEESCOLAIRE = ?"_s,
        {Year2});
    ASSERT_TRUE(id.isValid());
    // The row given the category Travaux Pratiques is stored with TYPE_MATIERE 2, and Durand
    // becomes its teacher through PROFID.
    EXPECT_EQ(
        Scalar(db(), u"SELECT TYPE_MATIERE FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = ?"_s, {id}).toInt(),
        2);
    EXPECT_EQ(Scalar(db(),
                  u"SELECT P.NOM FROM MATIERES_CLASSES C, PROFESSEUR P WHERE C.MATIERESCLASSEID = ? AND "
                  "P.PROFESSEUR_ID = C.PROFID"_s,
                  {id})
                  .toString(),
        u"Durand"_s);
}

TEST_P(AttributionGridTest, TheGermanVariantEditsTheMaxima)
{
    // CodeCTI "CIP" switches the grid to seven columns with maxima; it is a global, cleared after
    // finish so later tests see the default layout.
    GlobalParams.CodeCTI = u"CIP"_s;
    openWizard();
    choose(u"2A"_s, u"GEN"_s);
    EXPECT_EQ(grid()->ColCount(), 7);
    EXPECT_EQ(grid()->Column(4).Title, u"Max Prüf. 1"_s);
    const int math = rowOf(u"Math"_s);
    // A number is kept, letters are refused and a course's maximum stays empty; only Math's 12
    // reaches MAX_PERIODE, while MAX_BILAN stays 0.
    typeIn(3, math, u"12"_s);
    typeIn(4, math, u"abc"_s);
    EXPECT_EQ(grid()->Cell(3, math), u"12"_s);
    EXPECT_EQ(grid()->Cell(4, math), QString());
    const int course = rowOf(u"Morale"_s);
    typeIn(5, course, u"5"_s);
    EXPECT_EQ(grid()->Cell(5, course), QString());
    finish();
    GlobalParams.CodeCTI.clear();
    EXPECT_EQ(
        Scalar(db(), u"SELECT MAX_PERIODE FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = ?"_s, {int(Math)})
            .toInt(),
        12);
    EXPECT_EQ(
        Scalar(db(), u"SELECT MAX_BILAN FROM MATIERES_CLASSES WHERE MATIERESCLASSEID = ?"_s, {int(Math)})
            .toInt(),
        0);
}

TEST_P(AttributionGridTest, GeneratedCoursesComeOnceUnderTheirGroup)
{
    openWizard();
    choose(u"2A"_s, u"GEN"_s);
    grid()->setFocus();
    // The three keys are pressed twice; the second run must add nothing, so each course appears
    // once.
    for (int run = 0; run < 2; ++run) {
        for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
            QTest::keyClick(grid(), key);
    }
    // Frank has left: neither his religion nor his sex makes a course.
    EXPECT_EQ(column(0),
        QStringList({u"Math"_s, u"Religion"_s, u"Religion catholique"_s, u"Morale"_s,
            u"Religion protestante"_s, u"Français"_s, u"Savoir-être"_s, u"Langue moderne 1"_s,
            u"Néerlandais"_s, u"Anglais"_s, u"Education physique"_s, u"EP filles"_s}));
    finish();
    struct Stored {
        int matiere;
        int group;
        int division;
    };
    // For each generated course, one row must have its group as ROOT_MATIERECLASSE and share the
    // group's POS, and the group must have the given TYPE_DIVISION.
    for (const Stored& s : {Stored{MProtestante, Religion, 1}, Stored{MNeerlandais, Langue1Row, 1},
             Stored{MAnglais, Langue1Row, 1}, Stored{MFilles, FillesGarconsRow, 2}}) {
        SCOPED_TRACE(s.matiere);
        EXPECT_EQ(
            count(
                u"SELECT COUNT(*) FROM MATIERES_CLASSES C, MATIERES_CLASSES G WHERE C.MATIEREID = ? AND "
                "C.ROOT_MATIERECLASSE = G.MATIERESCLASSEID AND G.MATIERESCLASSEID = ? AND C.POS = G.POS AND "
                "G.TYPE_DIVISION = ?"_s,
                {s.matiere, s.group, s.division}),
            1);
    }
    // Nothing is stored for the courses only Frank would need.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM MATIERES_CLASSES WHERE MATIEREID IN (?, ?)"_s,
                  {int(MIslamique), int(MGarcons)}),
        0);
}

TEST_P(AttributionGridTest, CopiesAreOfferedOnlyToAnEmptyGrid)
{
    openWizard();
    choose(u"2A"_s, u"GEN"_s);
    // 2A/GEN holds subjects, so the previous-year entry is disabled, and F8 and F2 on the tree
    // leave its rows as they are.
    page()->popAttributionPopup();
    EXPECT_FALSE(page()->mnuAnneePrecedente->isEnabled());
    const int rows = grid()->RowCount();
    page()->cxTreeView1KeyUp(Qt::Key_F8);
    page()->cxTreeView1KeyUp(Qt::Key_F2);
    EXPECT_EQ(grid()->RowCount(), rows);

    // 3C has no subject this year but had Histoire with Lambert last year; F9 on the tree copies
    // it, after which the grid is no longer empty and the entry is disabled.
    choose(u"3C"_s, u"GEN"_s);
    page()->popAttributionPopup();
    EXPECT_TRUE(page()->mnuAnneePrecedente->isEnabled());
    QTest::keyRelease(page()->cxTreeView1, Qt::Key_F9);
    EXPECT_EQ(column(0), QStringList({u"Histoire"_s}));
    EXPECT_EQ(column(1), QStringList({u"LAMBERT Anne"_s}));
    page()->popAttributionPopup();
    EXPECT_FALSE(page()->mnuAnneePrecedente->isEnabled());

    grid()->FocusCell(0, 1);
    // Removing the only subject leaves one empty row, so the grid counts as empty again for F2.
    page()->actEnleverMatiere->trigger();
    EXPECT_EQ(column(0), QStringList({QString()}));
    // F2: the grid listed before, 2B/LAT.
    QTest::keyRelease(page()->cxTreeView1, Qt::Key_F2);
    EXPECT_EQ(column(0), QStringList({u"Math"_s, u"Latin"_s}));
    // From the grid, F2 copies again: what the grid holds is not doubled.
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_F2);
    EXPECT_EQ(column(0), QStringList({u"Math"_s, u"Latin"_s}));
    finish();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM MATIERES_CLASSES WHERE CODEETUDE = '3C' AND ANNEESCOLAIRE = ?"_s,
                  {Year2}),
        2);
}

TEST_P(AttributionGridTest, MovingASubjectKeepsTheRowOnIt)
{
    openWizard();
    choose(u"2A"_s, u"GEN"_s);
    grid()->FocusCell(0, rowOf(u"Français"_s));
    // Français moves above Religion and the current row follows it to 2.
    page()->actMonter->trigger();
    EXPECT_EQ(column(0).mid(0, 3), QStringList({u"Math"_s, u"Français"_s, u"Religion"_s}));
    EXPECT_EQ(grid()->Row(), 2);
    // On split Français, removing the teacher leaves Professeur null; on Math it also clears the
    // teacher cell.
    page()->actEnleverProfesseur->trigger();
    EXPECT_EQ(list2A().FindById(Francais)->Professeur, nullptr);
    grid()->FocusCell(0, 1);
    page()->actEnleverProfesseur->trigger();
    EXPECT_EQ(grid()->Cell(1, 1), QString());
    EXPECT_EQ(list2A().FindById(Math)->Professeur, nullptr);
}

TEST_P(AttributionGridTest, OuiOfTheShownQuestionAddsTheTypedSubject)
{
    QtDialogService shown;
    SetDialogService(&shown);
    QString question;
    // A zero timer fires inside the modal box's own event loop, finds the box as the active modal
    // widget, records its text and clicks its Oui button.
    QTimer::singleShot(0, [&question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        question = box->text();
        QAbstractButton* oui = box->button(QMessageBox::Yes);
        ASSERT_NE(oui, nullptr);
        EXPECT_EQ(oui->text(), u"Oui"_s);
        QTest::mouseClick(oui, Qt::LeftButton);
    });
    openWizard();
    choose(u"2A"_s, u"GEN"_s);
    const int row = newRow();
    typeIn(0, row, u"Physique"_s);
    // The scripted dialogs are put back before the checks, so the rest of the fixture uses them
    // again.
    SetDialogService(&m_dialogs);
    EXPECT_EQ(question,
        u"Cette matière n'est pas reprise dans la liste des matières.\n\rVoulez-vous l'ajouter ?"_s);
    EXPECT_EQ(grid()->Cell(0, row), u"Physique"_s);
    EXPECT_NE(AllMatieres->FindByName(u"Physique"_s, nullptr), nullptr);
}

TEST_P(AttributionGridTest, ASubjectNewOnTheFirstPageIsOfferedInTheGrid)
{
    openWizard();
    wizard->wpMatiere->edLibelleOfficiel->setText(u"Chimie"_s);
    wizard->wpMatiere->btnAjoutMatiere->click();
    choose(u"2B"_s, u"LAT"_s);
    // A subject added on the first page is already among the column's choices, so typing it asks
    // no question.
    EXPECT_TRUE(grid()->Column(0).Items.contains(u"Chimie"_s));
    const int row = newRow();
    typeIn(0, row, u"Chimie"_s);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    finish();
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM MATIERES_CLASSES C, MATIERES M WHERE C.MATIEREID = M.MATIEREID AND "
              "M.LIBELLE_OFFICIEL = 'Chimie' AND C.CODEETUDE = '2B'"_s),
        1);
}

ORVO_INSTANTIATE_BACKENDS(AttributionGridTest);

}  // namespace

}  // namespace AttributionGridTestFile
