/*
 * Exercises the class-passage page of the enrolment wizard, which shows the current year's classes
 * on the left and the next year's on the right. Button1 adds a class on the right through the
 * class dialog, Button2 sends the checked left pupils into the selected right class after an
 * option dialog, and Button3 takes checked pupils back. The fixture replaces the page's dialog and
 * beep hooks: the dialog takes its answers in order from m_answers, cancels when none is left, and
 * logs its mode to m_dialogModes. Each test then compares the tree texts with the ETUDES rows
 * written for Year3.
 */
#include "enrolment/PassageClasse.h"
#include "InscriptionFixture.h"
#include "core/DataModule.h"
#include "core/DateTime.h"
#include "enrolment/FrmChoixClasse.h"
#include "model/Classe.h"
#include "widgets/EcoleTree.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace PassageClasseTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// The year the passage writes to; the page titles it "2013 - 2014".
constexpr int Year3 = 2013;

// The passage from 2012 (Alice and Emma in 2A, Bob in 2B) to 2013.
class PassageClasseTest : public InscriptionTest {
protected:
    void SetUp() override
    {
        InscriptionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The base fixture made Year1 current; the passage tests start from Year2, whose title is
        // "2012 - 2013".
        useYear(Year2);
    }

    TPassageClasse* passage() { return page->PassageClasse; }

    // Opens the wizard on its passage page.
    void openPassage()
    {
        openPage();
        choose(page->rbPassageClasse);
        ASSERT_EQ(page->KWizard1->ActivePage(), page->WpPassageClasse);
        passage()->Beep = [this] { ++m_beeps; };
        // The mode is true when the option box is visible or the class box is disabled. With
        // answers left, the first one is taken: in class mode it picks the class by its text and
        // types the sub-class, so {"2A", "X", {}} gives a right class "2AX"; in option mode only
        // the option is chosen. Returning false behaves as a cancelled dialog.
        passage()->ExecChoixClasse = [this](TFrmChoixClasse& dialog) {
            m_dialogModes.append(dialog.cmbOption->isVisible() || !dialog.cmbClasse->isEnabled());
            if (m_answers.isEmpty())
                return false;
            const auto [classe, sousClasse, option] = m_answers.takeFirst();
            if (dialog.cmbClasse->isEnabled()) {
                dialog.cmbClasse->setCurrentIndex(dialog.cmbClasse->findText(classe));
                dialog.edSousClasse->setText(sousClasse);
            } else {
                dialog.cmbOption->setCurrentIndex(dialog.cmbOption->findText(option));
            }
            return true;
        };
    }

    // The texts of a grid: each class with its pupils.
    static QStringList texts(const QTreeWidget* grid)
    {
        // Each top-level item gives one line such as "2A: DUBOIS Alice, MARTIN Bob"; an empty
        // class gives "2AX: ".
        QStringList lines;
        for (int i = 0; i < grid->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* classe = grid->topLevelItem(i);
            QStringList pupils;
            for (int j = 0; j < classe->childCount(); ++j)
                pupils.append(classe->child(j)->text(0));
            lines.append(classe->text(0) + u": "_s + pupils.join(u", "_s));
        }
        return lines;
    }

    static QTreeWidgetItem* node(QTreeWidget* grid, const QString& text)
    {
        // The search is recursive, so classes and pupils are found alike; the first match wins and
        // null means none.
        const QList<QTreeWidgetItem*> found = grid->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    void check(QTreeWidget* grid, const QString& text)
    {
        QTreeWidgetItem* pupil = node(grid, text);
        ASSERT_NE(pupil, nullptr) << text.toStdString();
        pupil->setCheckState(0, Qt::Checked);
    }

    void selectNode(QTreeWidget* grid, const QString& text)
    {
        QTreeWidgetItem* item = node(grid, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        grid->setCurrentItem(item);
        item->setSelected(true);
    }

    // Counts the study rows of one year in the database, not in the trees.
    int records(int annee) { return count(u"SELECT COUNT(*) FROM ETUDES WHERE ANNEE = ?"_s, {annee}); }

    int m_beeps = 0;
    QList<bool> m_dialogModes;  // true: option mode
    QList<std::tuple<QString, QString, QString>> m_answers;
};

TEST_P(PassageClasseTest, TheCurrentYearOnTheLeftAndTheNextOnTheRightWithoutThoseAlreadyPlaced)
{
    // Emma already has a 3A row for Year3, so she appears on the right and is left out of the left
    // tree.
    InsertEtude(db(), {90, Emma, Year3, u"3A"_s, u"GEN"_s, {}, EncodeDate(2013, 9, 1), 0, u"P"_s, 0, 0});
    openPassage();
    EXPECT_EQ(page->WpPassageClasse->HeaderTitle(), u"Passage de Classe"_s);
    EXPECT_EQ(passage()->lblAnneeScolaire1->text(), u"Année Scolaire 2012 - 2013"_s);
    EXPECT_EQ(passage()->lblAnneeScolaire2->text(), u"Année Scolaire 2013 - 2014"_s);
    EXPECT_EQ(passage()->LeftSchool(), CurrentEcole);
    EXPECT_EQ(texts(passage()->DCTreeGrid1), (QStringList{u"2A: DUBOIS Alice"_s, u"2B: MARTIN Bob"_s}));
    EXPECT_EQ(texts(passage()->DCTreeGrid2), QStringList{u"3A: MARTIN Emma"_s});
    EXPECT_EQ(node(passage()->DCTreeGrid1, u"DUBOIS Alice"_s)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(node(passage()->DCTreeGrid2, u"MARTIN Emma"_s)->checkState(0), Qt::Unchecked);
}

TEST_P(PassageClasseTest, WithTheNextYearDisplayedTheWizardMakesTheCurrentYearsSchool)
{
    // Year1 becomes current while Year2 is displayed: the wizard then uses the displayed school on
    // the right and builds a Year1 school for the left.
    useYear(Year1);
    m_schools.append(new TEcole(dataModule(), Year2));
    CurrentEcole = m_schools.last();
    AnneeAffichee = Year2;
    openPassage();
    EXPECT_EQ(passage()->RightSchool(), CurrentEcole);
    EXPECT_EQ(passage()->LeftSchool()->Year(), Year1);
    EXPECT_EQ(passage()->lblAnneeScolaire1->text(), u"Année Scolaire 2011 - 2012"_s);
    // Everyone of 2011 is in 2012 already, and Chloé has left.
    EXPECT_EQ(passage()->DCTreeGrid1->topLevelItemCount(), 0);
}

TEST_P(PassageClasseTest, SendingAsksForPupilsAClassAndAnOption)
{
    openPassage();
    // With nothing checked, sending stops at the first message; after checking Alice it stops at
    // the second because no right class is selected.
    m_dialogs.answerNext(mrCustom1);  // "Ok"
    click(passage()->Button2);
    EXPECT_EQ(m_dialogs.last().text, u"Veuillez cocher un ou plusieurs élèves."_s);
    check(passage()->DCTreeGrid1, u"DUBOIS Alice"_s);
    m_dialogs.answerNext(mrCustom1);  // "Ok"
    click(passage()->Button2);
    EXPECT_EQ(m_dialogs.last().text, u"Veuillez sélectionner une classe."_s);

    // Class "2A" with sub-class "X" makes the node "2AX", which the page selects.
    m_answers.append({u"2A"_s, u"X"_s, {}});
    click(passage()->Button1);
    EXPECT_EQ(texts(passage()->DCTreeGrid2), QStringList{u"2AX: "_s});
    EXPECT_TRUE(passage()->DCTreeGrid2->currentItem()->isSelected());
    // The option dialog cancelled changes nothing.
    click(passage()->Button2);
    // The class dialog ran in class mode, then the option dialog ran and was cancelled because no
    // answer was left, so no record was written and Alice stayed on the left.
    EXPECT_EQ(m_dialogModes, (QList<bool>{false, true}));
    EXPECT_EQ(records(Year3), 0);
    EXPECT_NE(node(passage()->DCTreeGrid1, u"DUBOIS Alice"_s), nullptr);
    EXPECT_EQ(m_dialogs.calls().size(), 2);
}

TEST_P(PassageClasseTest, SendingThreePupilsWritesTheirRecordsOfTheRightYear)
{
    openPassage();
    // Three pupils are sent into 2AX with the LAT option.
    m_answers.append({u"2A"_s, u"X"_s, {}});
    click(passage()->Button1);
    for (const QString& pupil : {u"DUBOIS Alice"_s, u"MARTIN Emma"_s, u"MARTIN Bob"_s})
        check(passage()->DCTreeGrid1, pupil);
    m_answers.append({{}, {}, u"LAT"_s});
    click(passage()->Button2);

    EXPECT_EQ(passage()->DCTreeGrid1->topLevelItemCount(), 0) << "emptied classes go";
    EXPECT_EQ(texts(passage()->DCTreeGrid2), QStringList{u"2AX: DUBOIS Alice, MARTIN Bob, MARTIN Emma"_s});
    EXPECT_TRUE(passage()->DCTreeGrid2->topLevelItem(0)->isExpanded());
    QSqlQuery query(db());
    query.prepare(u"SELECT ELEVE_ID, CLASSE_CODE, GRILLE_CODE, SOUS_CLASSE, DATE_INSCRIPTION, CODE_RELIGION "
                  "FROM ETUDES WHERE ANNEE = ? ORDER BY ELEVE_ID"_s);
    query.addBindValue(Year3);
    ASSERT_TRUE(query.exec());
    QStringList rows;
    while (query.next())
        rows.append(QStringList{query.value(0).toString(), query.value(1).toString(),
            query.value(2).toString(), query.value(3).toString(), FormatDate(DateTimeFromSql(query.value(4))),
            query.value(5).toString()}
                        .join(u' '));
    // Rows are ordered by pupil id 1, 2 and 5: each carries class 2A, grid LAT and sub-class X,
    // dated 01/09/2013, with each pupil's own religion code K, M or P.
    EXPECT_EQ(rows,
        (QStringList{
            u"1 2A LAT X 01/09/2013 K"_s, u"2 2A LAT X 01/09/2013 M"_s, u"5 2A LAT X 01/09/2013 P"_s}));
}

TEST_P(PassageClasseTest, TakingBackRestoresThePupilUnderHisClassAndPrunesTheRight)
{
    openPassage();
    m_answers.append({u"1B"_s, {}, {}});
    click(passage()->Button1);
    check(passage()->DCTreeGrid1, u"DUBOIS Alice"_s);
    check(passage()->DCTreeGrid1, u"MARTIN Emma"_s);
    m_answers.append({{}, {}, u"GEN"_s});
    click(passage()->Button2);
    // Alice and Emma are written in 1B, and 2B is then made and left empty.
    ASSERT_EQ(records(Year3), 2);
    EXPECT_EQ(texts(passage()->DCTreeGrid2), QStringList{u"1B: DUBOIS Alice, MARTIN Emma"_s});
    // A class made and left empty goes at the next "<".
    m_answers.append({u"2B"_s, {}, {}});
    click(passage()->Button1);
    ASSERT_EQ(texts(passage()->DCTreeGrid2), (QStringList{u"1B: DUBOIS Alice, MARTIN Emma"_s, u"2B: "_s}));

    check(passage()->DCTreeGrid2, u"DUBOIS Alice"_s);
    // Taking Alice back deletes her Year3 row and puts her, unchecked, under 2A on the left; the
    // empty 2B is dropped from the right.
    click(passage()->Button3);
    EXPECT_EQ(records(Year3), 1);
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM ETUDES WHERE ELEVE_ID = ? AND ANNEE = ?"_s, {int(Alice), Year3}), 0);
    EXPECT_EQ(texts(passage()->DCTreeGrid1), (QStringList{u"2A: DUBOIS Alice"_s, u"2B: MARTIN Bob"_s}));
    EXPECT_EQ(texts(passage()->DCTreeGrid2), QStringList{u"1B: MARTIN Emma"_s});
    EXPECT_EQ(node(passage()->DCTreeGrid1, u"DUBOIS Alice"_s)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(m_beeps, 0);

    // The finish rebuilds the main window's tree and closes the wizard.
    finish();
    // Of all the broadcasts the recorder listens for, only the tree rebuild arrives.
    EXPECT_EQ(m_recorder->Received, QList<int>{WM_ORVO_REBUILD_TREE});
    EXPECT_TRUE(pageClosed());
}

TEST_P(PassageClasseTest, APupilEnrolledDirectlyInTheRightYearIsOnlyUnchecked)
{
    InsertEtude(db(), {90, David, Year3, u"3A"_s, u"GEN"_s, {}, EncodeDate(2013, 9, 1), 0, u"P"_s, 0, 0});
    openPassage();
    // David was enrolled straight into Year3 and is not on the left; taking him back only unchecks
    // him and keeps his row.
    check(passage()->DCTreeGrid2, u"PETIT David"_s);
    click(passage()->Button3);
    EXPECT_EQ(node(passage()->DCTreeGrid2, u"PETIT David"_s)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(records(Year3), 1);
}

TEST_P(PassageClasseTest, CancellingTheNewClassBeeps)
{
    openPassage();
    // No answer is queued, so the class dialog cancels: one beep and no class.
    click(passage()->Button1);
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(passage()->DCTreeGrid2->topLevelItemCount(), 0);
}

TEST_P(PassageClasseTest, APupilPlacedElsewhereMeanwhileLeavesTheLeftWithoutASecondRecord)
{
    openPassage();
    {
        // A second connection places Emma in 3A for Year3 after the page has loaded.
        TDataModule1 other(m_settings);
        other.Connect(target());
        TEcole thereFrom(other, Year2);
        TEcole thereTo(other, Year3);
        ASSERT_EQ(thereTo.InscrireEleves({thereFrom.FindEleve(Emma)}, u"3A"_s, u"GEN"_s, {}).size(), 1);
    }
    m_answers.append({u"2A"_s, {}, {}});
    click(passage()->Button1);
    check(passage()->DCTreeGrid1, u"DUBOIS Alice"_s);
    check(passage()->DCTreeGrid1, u"MARTIN Emma"_s);
    m_answers.append({{}, {}, u"GEN"_s});
    click(passage()->Button2);
    // Sending Alice and Emma leaves Emma with her one earlier row, removes her from the left
    // anyway, and puts only Alice into the right class.
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM ETUDES WHERE ELEVE_ID = ? AND ANNEE = ?"_s, {int(Emma), Year3}), 1);
    EXPECT_EQ(texts(passage()->DCTreeGrid1), QStringList{u"2B: MARTIN Bob"_s});
    EXPECT_EQ(texts(passage()->DCTreeGrid2), QStringList{u"2A: DUBOIS Alice"_s});
}

TEST_P(PassageClasseTest, AFailedSendLeavesEveryCheckedPupilOnTheLeft)
{
    // Emma's record is refused; Bob's, written before hers, must go too.
    if (GetParam() == DatabaseBackend::SQLite) {
        // The trigger refuses any insert for pupil 5, each backend in its own syntax.
        exec(u"CREATE TRIGGER REFUSE_EMMA BEFORE INSERT ON ETUDES WHEN NEW.ELEVE_ID = 5 "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    } else {
        exec(
            u"CREATE FUNCTION REFUSE_EMMA() RETURNS TRIGGER AS $$ BEGIN "
            "IF NEW.ELEVE_ID = 5 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        exec(
            u"CREATE TRIGGER REFUSE_EMMA BEFORE INSERT ON ETUDES FOR EACH ROW EXECUTE FUNCTION REFUSE_EMMA()"_s);
    }
    openPassage();
    m_answers.append({u"2A"_s, {}, {}});
    click(passage()->Button1);
    for (const QString& pupil : {u"DUBOIS Alice"_s, u"MARTIN Emma"_s, u"MARTIN Bob"_s})
        check(passage()->DCTreeGrid1, pupil);
    m_answers.append({{}, {}, u"GEN"_s});
    m_dialogs.answerNext(mrCustom1);  // "Ok"
    // One message box, no Year3 rows, both trees as before apart from the empty 2A on the right,
    // and a right school that still counts no pupil: the whole send was undone.
    click(passage()->Button2);
    EXPECT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(records(Year3), 0);
    EXPECT_EQ(texts(passage()->DCTreeGrid1),
        (QStringList{u"2A: DUBOIS Alice, MARTIN Emma"_s, u"2B: MARTIN Bob"_s}));
    EXPECT_EQ(texts(passage()->DCTreeGrid2), QStringList{u"2A: "_s});
    EXPECT_EQ(passage()->RightSchool()->Total(), 0) << "nobody joined the year in memory";
}

TEST_P(PassageClasseTest, ThePassageFollowsAYearSwitchedFromTheMenu)
{
    useYear(Year1);
    openPage();
    // Choosing the next-year entry and pressing start switches the display to Year2; the passage
    // then takes that new current school for its right side.
    choose(page->rbInscriptionNextYear);  // displays 2012
    click(page->btnStart);
    choose(page->rbPassageClasse);
    ASSERT_EQ(page->KWizard1->ActivePage(), page->WpPassageClasse);
    EXPECT_EQ(passage()->RightSchool(), CurrentEcole);
    EXPECT_EQ(CurrentEcole->Year(), Year2);
    // Back goes to the menu: the steps are out of the way.
    click(page->KWizard1->Button(TWizardButton::Back));
    EXPECT_EQ(page->KWizard1->ActivePage(), page->wpMenu);
}

// Runs each test once per database backend.
ORVO_INSTANTIATE_BACKENDS(PassageClasseTest);

}  // namespace

}  // namespace PassageClasseTestFile
