/*
 * Tests the discipline register page, TFrmDiscipline2, on a seeded school database. SetUp stores
 * two facts for the pupil Alice, one sanction with two schedule entries, and a user. It fixes the
 * clock at noon on 7 November 2011, installs the global user, sanction kinds and school, and then
 * builds and shows the page. Each test picks a pupil through showPupil, drives the page's buttons,
 * widgets and grid signals, and then checks three things: the page's state, the questions recorded
 * by m_dialogs, and the rows read back with stored. Loops over cases force a fresh read by
 * clearing CurrentEleve, dispatching the class-changed message and freeing the pupil's cached
 * registers before showing the pupil again.
 */
#include "discipline/FrmDiscipline2.h"
#include "MemorySettings.h"
#include "ScheduleTyping.h"
#include "SchoolFixture.h"
#include "ScopedLanguage.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "discipline/FrmAgravationSanction.h"
#include "discipline/FrmRepportSanction.h"
#include "discipline/ScheduleGrid.h"
#include "model/DisciplineRegistre.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/TypeSanctions.h"
#include "model/Utilisateurs.h"
#include "widgets/QtDialogService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmDiscipline2TestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// Question texts are compared verbatim: AskFait comes when a fact has unsaved changes, AskSanction
// when a sanction has them, and Mandatory when a sanction is saved without a kind or a required
// date.
const QString AskFait = u"Voulez-vous Sauvegarder les modifications apportées à ce fait ?"_s;
const QString AskSanction = u"Voulez-vous Sauvegarder les modifications apportées à cette sanction ?"_s;
const QString Mandatory
    = u"La sanction attribuée et une date de sanction sont des informations obligatoires"_s;

// The school of SchoolFixture in 2011 with Alice's register: fact 1 (3/10)
// without sanction, fact 2 (10/10) with a "Retenue 1H" of two entries, the
// first done; Bob has no fact.
class FrmDiscipline2Test : public SchoolDatabaseTest {
protected:
    // Seeds the rows every test starts from and installs the globals the page reads; TearDown
    // undoes the globals in reverse.
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        // When the base setup skipped the test or failed fatally, there is no usable database to
        // seed, so nothing below may run.
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(db());
        // Raises the counters of the three discipline tables to 100, above the fixed ids 1, 2, 20,
        // 30 and 31 used by the seed rows below.
        Exec(db(),
            u"UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN ('FAIT', 'SANCTION', 'SANCTION_PLANIFICATION')"_s);
        // Becomes the logged user through m_users->GetItem(0), so SEC is the code the done-toggle
        // test expects in the controller column.
        Exec(db(),
            u"INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, COMPTEUR) VALUES (1, 'SEC', 1)"_s);
        // The summary holds a CRLF line break, and the register row is expected to show it as a
        // single space: "Bavardage en classe".
        Exec(db(),
            u"INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES) VALUES (?, ?, ?, ?)"_s,
            {1, int(Alice), DateTimeToSql(EncodeDate(2011, 10, 3)), u"Bavardage\r\nen classe"_s});
        Exec(db(),
            u"INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES) VALUES (?, ?, ?, ?)"_s,
            {2, int(Alice), DateTimeToSql(EncodeDate(2011, 10, 10)), u"Insolence"_s});
        // Sanction 20 belongs to fact 2 at aggravation level 0; postponing raises the level, and
        // the child-row tests set it to 1 or 2 directly.
        Exec(db(),
            u"INSERT INTO SANCTION_DISCIPLINE (SANCTION_ID, FAIT_ID, TYPE, REALISE, AGRAV_LVL) VALUES (?, ?, ?, '1', 0)"_s,
            {20, 2, u"Retenue 1H"_s});
        // Entry 30 on 12 October is done and entry 31 on 19 October is open, so 19/10/2011 is the
        // "next entry" the register shows for fact 2.
        for (const auto& [id, day, done] : {std::tuple{30, EncodeDate(2011, 10, 12), true},
                 std::tuple{31, EncodeDate(2011, 10, 19), false}}) {
            Exec(db(),
                u"INSERT INTO SANCTION_PLANIFICATION (SANCTION_PLANIFICATION_ID, SANCTION_ID, DATESANCTION, "
                "REALISE) VALUES (?, ?, ?, ?)"_s,
                {id, 20, DateTimeToSql(day), done ? u"1"_s : u"0"_s});
        }
        // The 0.5 is half a day on the date value, so now is noon on 7 November 2011, the day a
        // new fact's picker starts on.
        m_clock.SetNow(EncodeDate(2011, 11, 7) + 0.5);
        SetCurrentClock(&m_clock);
        m_users = std::make_unique<TUtilisateurs>(dataModule());
        LoggedUtilisateur = m_users->GetItem(0);
        m_kinds = std::make_unique<TTypeSanctions>(dataModule());
        GlobalParams.TypeSanctions = m_kinds.get();
        m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
        CurrentEcole = m_ecole.get();
        page = std::make_unique<TFrmDiscipline2>();
        page->resize(900, 600);
        page->show();
        // The default hooks fail any test that opens a postponement or aggravation dialog without
        // scripting it. Returning Rejected lets the page go on as if the user had cancelled.
        page->ExecRepport = [](TFrmRepportSanction&) {
            ADD_FAILURE() << "unexpected postponement dialog";
            return int(QDialog::Rejected);
        };
        page->ExecAgravation = [](TFrmAgravation2&) {
            ADD_FAILURE() << "unexpected aggravation dialog";
            return int(QDialog::Rejected);
        };
    }

    // The page is destroyed first, while the school, kinds and users it may still point to exist.
    // The globals are then cleared before those objects are freed, and the clock and base teardown
    // come last.
    void TearDown() override
    {
        page.reset();
        CurrentEleve = nullptr;
        CurrentEcole = nullptr;
        LoggedUtilisateur = nullptr;
        GlobalParams.TypeSanctions = nullptr;
        m_ecole.reset();
        m_kinds.reset();
        m_users.reset();
        SetCurrentClock(nullptr);
        SchoolDatabaseTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // An id of 0 clears the current pupil. Dispatching the pupil-changed message is how the page
    // learns of the change, as it would in the running program.
    void showPupil(int eleveId)
    {
        CurrentEleve = eleveId ? m_ecole->FindEleve(eleveId) : nullptr;
        page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    }

    // Reads one value from the test database with Scalar; the optional values bind the statement's
    // placeholders in order.
    QVariant stored(const QString& sql, const QVariantList& values = {}) { return Scalar(db(), sql, values); }

    // Enabled tool buttons, by name.
    QStringList enabledButtons() const
    {
        // The list order is fixed by the loop below, so tests that compare with a QStringList must
        // name the buttons in this order. btnMoins and btnPlus are checked separately.
        QStringList names;
        for (const QToolButton* button : {page->btnAjoutFait, page->btnDeleteFait, page->btnAjoutSanc,
                 page->btnDeleteSanc, page->btnAgravSanc, page->btnRepport, page->btnSave}) {
            if (button->isEnabled())
                names.append(button->objectName());
        }
        return names;
    }

    // Checks tab visibility rather than the current page, since the page hides the fact and
    // sanction tabs when there is nothing to show on them.
    bool tabShown(QWidget* tab) const
    {
        return page->PgDiscipline->isTabVisible(page->PgDiscipline->indexOf(tab));
    }

    // Clock set once in SetUp to 7 November 2011 at noon and installed with SetCurrentClock for
    // the whole test.
    ManualClock m_clock;
    std::unique_ptr<TUtilisateurs> m_users;
    std::unique_ptr<TTypeSanctions> m_kinds;
    std::unique_ptr<TEcole> m_ecole;
    std::unique_ptr<TFrmDiscipline2> page;
};

}  // namespace

// Covers the register's rows, the detail of the selected fact, and which buttons and tabs are
// available for a fact with a sanction, a fact without one, and a pupil with no fact.
TEST_P(FrmDiscipline2Test, ListsThePupilsFactsNewestFirstWithTheirSanctionsAndStates)
{
    // With no pupil shown, not one of the seven tool buttons is enabled.
    EXPECT_TRUE(enabledButtons().isEmpty()) << "nothing before a pupil";
    showPupil(Alice);
    QTreeWidget* list = page->LstRegistre;
    // Fact 2 of 10 October comes before fact 1 of 3 October, so the newest fact is on top.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QTreeWidgetItem* newest = list->topLevelItem(0);
    EXPECT_EQ(newest->text(0), u"10/10/2011"_s);
    EXPECT_EQ(newest->text(1), u"Insolence"_s);
    // The sanction kind is shown indented by two spaces in the register's sanction column.
    EXPECT_EQ(newest->text(2), u"  Retenue 1H"_s);
    EXPECT_EQ(newest->text(3), u"19/10/2011"_s) << "the next entry to be done";
    // Image 20 marks a fact whose sanction still has an open entry; image 22, below, marks a fact
    // with no sanction.
    EXPECT_EQ(TFrmDiscipline2::RowImage(newest), 20);
    const QTreeWidgetItem* oldest = list->topLevelItem(1);
    EXPECT_EQ(oldest->text(1), u"Bavardage en classe"_s);
    EXPECT_EQ(oldest->text(2), QString());
    EXPECT_EQ(TFrmDiscipline2::RowImage(oldest), 22);

    // The first row is selected and its detail shown.
    EXPECT_EQ(page->CurrentFait()->Id, 2);
    EXPECT_TRUE(tabShown(page->TabFaits));
    EXPECT_TRUE(tabShown(page->TabSanction));
    EXPECT_EQ(page->Memo1->toPlainText(), u"Insolence"_s);
    EXPECT_EQ(page->cmbTypeSanction->currentText(), u"Retenue 1H"_s);
    EXPECT_EQ(page->HyperGrid2->Cell(TScheduleGrid::ColDate, 1), u"12/10/2011"_s);
    EXPECT_EQ(page->HyperGrid2->Cell(TScheduleGrid::ColDate, 2), u"19/10/2011"_s);
    // Entry 30 on 12 October is done, so its day can no longer be edited, while open entry 31 on
    // the next row stays editable.
    EXPECT_FALSE(page->HyperGrid2->IsCellEditable(TScheduleGrid::ColDate, 1)) << "a done entry";
    EXPECT_TRUE(page->HyperGrid2->IsCellEditable(TScheduleGrid::ColDate, 2));
    // A fact with an open sanction enables all seven buttons, including postponement and
    // aggravation.
    EXPECT_EQ(enabledButtons().size(), 7);
    // The first row has no previous row, so only btnPlus can move.
    EXPECT_FALSE(page->btnMoins->isEnabled());
    EXPECT_TRUE(page->btnPlus->isEnabled());

    // Steps to the next row down, the older fact 1, which has no sanction: the sanction tab
    // disappears and so do the delete, aggravate and postpone sanction buttons.
    page->btnPlusClick();
    EXPECT_EQ(page->CurrentFait()->Id, 1);
    EXPECT_FALSE(tabShown(page->TabSanction));
    EXPECT_EQ(enabledButtons(),
        (QStringList{u"btnAjoutFait"_s, u"btnDeleteFait"_s, u"btnAjoutSanc"_s, u"btnSave"_s}));
    EXPECT_TRUE(page->btnMoins->isEnabled());
    EXPECT_FALSE(page->btnPlus->isEnabled());

    // A pupil without facts: only the register page, adding and Valider.
    showPupil(Bob);
    EXPECT_EQ(page->LstRegistre->topLevelItemCount(), 0);
    EXPECT_FALSE(tabShown(page->TabFaits));
    EXPECT_EQ(enabledButtons(), (QStringList{u"btnAjoutFait"_s, u"btnSave"_s}));
}

// The register, the fact's day and the schedule write the days with the
// school's separator.
TEST_P(FrmDiscipline2Test, TheDaysTakeTheSchoolsSeparator)
{
    // Each case gives a school language and the five days expected with that language's separator:
    // the fact, its next entry, the fact's date picker, and the schedule's two entries.
    const struct {
        const char* langue;
        QStringList days;  // the fact, its next entry, the fact's picker, the schedule's two entries
    } cases[] = {{"F", {u"10/10/2011"_s, u"19/10/2011"_s, u"10/10/2011"_s, u"12/10/2011"_s, u"19/10/2011"_s}},
        {"D", {u"10.10.2011"_s, u"19.10.2011"_s, u"10.10.2011"_s, u"12.10.2011"_s, u"19.10.2011"_s}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue);
        // The page is rebuilt inside the language's scope, so it is created and filled while that
        // setting is in force. ScopedLanguage puts the previous language back at the end of each
        // iteration.
        const ScopedLanguage school{QLatin1String(c.langue)};
        page.reset();
        page = std::make_unique<TFrmDiscipline2>();
        page->show();
        showPupil(Alice);
        const QTreeWidgetItem* newest = page->LstRegistre->topLevelItem(0);
        ASSERT_NE(newest, nullptr);
        EXPECT_EQ(QStringList({newest->text(0), newest->text(3), page->dtDateFait->text(),
                      page->HyperGrid2->Cell(TScheduleGrid::ColDate, 1),
                      page->HyperGrid2->Cell(TScheduleGrid::ColDate, 2)}),
            c.days);
    }
}

// A new fact dated outside the school year is refused with EFaitDisciplineHorsDate. Nothing is
// stored and the text typed is kept. Once the day is moved inside the year, the fact is stored
// with its summary and teacher.
TEST_P(FrmDiscipline2Test, AddingAFactStoresItAndADayOutsideTheYearKeepsTheDetailOpen)
{
    showPupil(Bob);
    // Adding a fact switches to the fact tab with the picker on today, which is 7 November 2011 by
    // the test clock.
    page->btnAjoutFaitClick();
    EXPECT_EQ(page->PgDiscipline->currentWidget(), page->TabFaits);
    EXPECT_EQ(page->dtDateFait->date(), QDate(2011, 11, 7)) << "today";
    page->Memo1->setPlainText(u"Retard répété"_s);
    page->edProfesseur->setText(u"M. Martin"_s);
    // 2 July 2012 falls outside the school year, so the save below must be refused.
    page->dtDateFait->setDate(QDate(2012, 7, 2));
    page->spbtSaveClick();
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.last().text, EFaitDisciplineHorsDate().message());
    EXPECT_EQ(page->CurrentFait(), nullptr);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM FAIT_DISCIPLINE WHERE ELEVE_ID = ?"_s, {int(Bob)}).toInt(), 0);
    EXPECT_EQ(page->Memo1->toPlainText(), u"Retard répété"_s) << "nothing typed is lost";

    // 4 November 2011 falls inside the year, so the same typed fact is now stored and shown as the
    // pupil's only row.
    page->dtDateFait->setDate(QDate(2011, 11, 4));
    page->spbtSaveClick();
    ASSERT_EQ(page->LstRegistre->topLevelItemCount(), 1);
    ASSERT_NE(page->CurrentFait(), nullptr);
    EXPECT_EQ(stored(u"SELECT RESUMES FROM FAIT_DISCIPLINE WHERE ELEVE_ID = ?"_s, {int(Bob)}).toString(),
        u"Retard répété"_s);
    EXPECT_EQ(
        stored(u"SELECT NOM_PROFESSEUR FROM FAIT_DISCIPLINE WHERE ELEVE_ID = ?"_s, {int(Bob)}).toString(),
        u"M. Martin"_s);
}

// Tries the validation cases of a new sanction on fact 1. Each case starts from no sanction, types
// a kind and optionally one schedule row, saves, and checks either the stored rows or the single
// refusal message.
TEST_P(FrmDiscipline2Test, ASanctionNeedsAKindAndAFamilyKindADatedEntry)
{
    QString retenue;
    QString sansFamille;
    // Picks the first kind whose family is Retenue and the first kind with no family. The asserts
    // below require the fixture's kinds to contain both.
    for (int i = 0; i < m_kinds->Total(); ++i) {
        const TTypeSanction* kind = m_kinds->GetItem(i);
        if (kind->FAMILLE == u"Retenue"_s && retenue.isEmpty())
            retenue = kind->LIBELLE;
        if (kind->FAMILLE.isEmpty() && sansFamille.isEmpty())
            sansFamille = kind->LIBELLE;
    }
    ASSERT_FALSE(retenue.isEmpty());
    ASSERT_FALSE(sansFamille.isEmpty());

    struct Case {
        const char* what;
        QString kind;
        QStringList row;          // day, start, end of the first entry row
        QString message;          // empty: saved
        bool emptiedRow = false;  // a second row typed into and emptied again
    };
    // Cases: an empty or blank kind and a family kind without a date give Mandatory. A start time
    // with no day gives its own message. A kind without family is saved with no entry. A family
    // kind with a dated row is saved with one entry. An emptied second row must add no entry.
    const Case cases[] = {
        {"no kind", QString(), {}, Mandatory},
        {"blanks", u"   "_s, {}, Mandatory},
        {"a family kind without date", retenue, {}, Mandatory},
        {"a time without day", retenue, {QString(), u"13:00"_s, QString()},
            u"Une date de sanction est obligatoire pour chaque horaire introduit."_s},
        {"a kind without family", sansFamille, {}, QString()},
        {"a family kind with a date", retenue, {u"9/11/2011"_s, u"13:00"_s, u"14:00"_s}, QString()},
        {"a row emptied again", retenue, {u"9/11/2011"_s, u"13:00"_s, u"14:00"_s}, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the entries and the sanction left by the previous case, so that fact 1 has no
        // sanction again.
        Exec(db(),
            u"DELETE FROM SANCTION_PLANIFICATION WHERE SANCTION_ID IN (SELECT SANCTION_ID FROM SANCTION_DISCIPLINE WHERE FAIT_ID = 1)"_s);
        Exec(db(), u"DELETE FROM SANCTION_DISCIPLINE WHERE FAIT_ID = 1"_s);
        // The cached registers are freed and the pupil is cleared and re-shown, so the page reads
        // the rows just reset rather than the objects in memory.
        m_ecole->FindEleve(Alice)->FreeRegistresDiscipline();
        CurrentEleve = nullptr;
        page->Dispatch(WM_ORVO_CLASSE_CHANGED);
        showPupil(Alice);
        // Moves from fact 2 to fact 1, the fact without a sanction, where a new sanction can be
        // added.
        page->btnPlusClick();
        ASSERT_EQ(page->CurrentFait()->Id, 1);
        m_dialogs.clear();
        page->btnAjoutSancClick();
        EXPECT_EQ(page->PgDiscipline->currentWidget(), page->TabSanction);
        page->cmbTypeSanction->setEditText(c.kind);
        // Columns are filled by index, so row values go in the order day, start, end.
        for (int col = 0; col < c.row.size(); ++col)
            page->HyperGrid2->SetCell(col, 1, c.row[col]);
        // Setting cells alone does not notify the page; RowEdited tells it the row was changed, as
        // typing would.
        if (!c.row.isEmpty())
            emit page->HyperGrid2->RowEdited(1);
        // Signals an edit of row 2 while it holds nothing, which is what a row typed into and then
        // emptied looks like to the page.
        if (c.emptiedRow)
            emit page->HyperGrid2->RowEdited(2);
        page->spbtSaveClick();
        // The local named stored hides the member function of the same name, so the queries below
        // call it through this.
        const int stored
            = this->stored(u"SELECT COUNT(*) FROM SANCTION_DISCIPLINE WHERE FAIT_ID = 1"_s).toInt();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
            EXPECT_EQ(stored, 1);
            EXPECT_EQ(
                this->stored(u"SELECT TYPE FROM SANCTION_DISCIPLINE WHERE FAIT_ID = 1"_s).toString(), c.kind);
            EXPECT_EQ(
                this->stored(u"SELECT COUNT(*) FROM SANCTION_PLANIFICATION P JOIN SANCTION_DISCIPLINE S "
                             "ON S.SANCTION_ID = P.SANCTION_ID WHERE S.FAIT_ID = 1"_s)
                    .toInt(),
                c.row.isEmpty() ? 0 : 1);
            // Only stored entries stay behind the rows.
            EXPECT_EQ(page->HyperGrid2->CellObject(TScheduleGrid::ColDate, 2), nullptr);
            // Renders the grid once after the save, so painting runs over the rows as they now
            // stand.
            page->HyperGrid2->grab();
        } else {
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text, c.message);
            EXPECT_EQ(stored, 0);
            EXPECT_EQ(page->PgDiscipline->currentWidget(), page->TabSanction) << "the detail stays open";
            // Leaving the fact asks about the sanction being added; No drops it.
            m_dialogs.answerNext(mrNo);
            page->btnMoinsClick();
            ASSERT_EQ(m_dialogs.calls().size(), 2);
            EXPECT_EQ(m_dialogs.last().text, AskSanction);
        }
    }
}

// Covers a typed change to fact 2's summary followed by a switch to another pupil or a class
// change: either one asks AskFait first. Yes stores the new summary and No keeps the stored one.
TEST_P(FrmDiscipline2Test, ChangesTypedAreAskedAboutBeforeAnotherPupilOrClass)
{
    struct Case {
        const char* what;
        int answer;
        bool classChange;
        QString stored;
    };
    const Case cases[] = {
        {"Yes saves", mrYes, false, u"Insolence grave"_s},
        {"No drops", mrNo, false, u"Insolence"_s},
        {"a class change asks too", mrYes, true, u"Insolence grave"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back the stored summary that a previous Yes case may have changed.
        Exec(db(), u"UPDATE FAIT_DISCIPLINE SET RESUMES = 'Insolence' WHERE FAIT_ID = 2"_s);
        m_ecole->FindEleve(Alice)->FreeRegistresDiscipline();
        CurrentEleve = nullptr;
        page->Dispatch(WM_ORVO_CLASSE_CHANGED);
        showPupil(Alice);
        page->PgDiscipline->setCurrentWidget(page->TabFaits);
        m_dialogs.clear();
        page->Memo1->setPlainText(u"Insolence grave"_s);
        // The answer is scripted before the switch, because the question is asked during the
        // dispatch itself.
        m_dialogs.answerNext(c.answer);
        if (c.classChange)
            page->Dispatch(WM_ORVO_CLASSE_CHANGED);
        else
            showPupil(Bob);
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().kind, ScriptedDialogs::Kind::Question);
        EXPECT_EQ(m_dialogs.last().text, AskFait);
        EXPECT_EQ(stored(u"SELECT RESUMES FROM FAIT_DISCIPLINE WHERE FAIT_ID = 2"_s).toString(), c.stored);
    }
}

// Covers deleting fact 2. No leaves it stored. Yes removes the fact together with sanction 20 and
// its schedule rows, and selection moves to fact 1, the only row left.
TEST_P(FrmDiscipline2Test, DeletingAFactTakesItsSanctionAndEntriesOnlyWhenConfirmed)
{
    showPupil(Alice);
    ASSERT_EQ(page->CurrentFait()->Id, 2);
    m_dialogs.answerNext(mrNo);
    page->btnDeleteFaitClick();
    EXPECT_EQ(m_dialogs.last().text, u"Désirez-vous supprimer ce fait ?"_s);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM FAIT_DISCIPLINE WHERE FAIT_ID = 2"_s).toInt(), 1);

    m_dialogs.answerNext(mrYes);
    page->btnDeleteFaitClick();
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM FAIT_DISCIPLINE WHERE FAIT_ID = 2"_s).toInt(), 0);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM SANCTION_DISCIPLINE WHERE SANCTION_ID = 20"_s).toInt(), 0);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM SANCTION_PLANIFICATION WHERE SANCTION_ID = 20"_s).toInt(), 0);
    ASSERT_EQ(page->LstRegistre->topLevelItemCount(), 1);
    EXPECT_EQ(page->CurrentFait()->Id, 1);
}

// Covers clicking the done column of open entry 31. The click toggles it and writes or empties the
// logged user's code, and a saved toggle is stored with that code.
TEST_P(FrmDiscipline2Test, MarkingAnEntryDoneWritesTheUsersCodeAndUndoingEmptiesIt)
{
    showPupil(Alice);
    page->PgDiscipline->setCurrentWidget(page->TabSanction);
    // Row 2 holds entry 31, the open 19 October entry; its object is reached through the grid's
    // date cell.
    auto* entry = static_cast<THoraireSanction*>(page->HyperGrid2->CellObject(TScheduleGrid::ColDate, 2));
    ASSERT_NE(entry, nullptr);
    ASSERT_FALSE(entry->Realise);
    // A mouse-down on the done column marks the entry done, fills the controller with the logged
    // user's code SEC, and locks the day.
    emit page->HyperGrid2->MouseDown(nullptr, TScheduleGrid::ColRealise, 2);
    EXPECT_TRUE(entry->Realise);
    EXPECT_EQ(page->HyperGrid2->Cell(TScheduleGrid::ColControleur, 2), u"SEC"_s);
    EXPECT_FALSE(page->HyperGrid2->IsCellEditable(TScheduleGrid::ColDate, 2));
    // A second click undoes the first: the entry is open again and the controller is empty.
    emit page->HyperGrid2->MouseDown(nullptr, TScheduleGrid::ColRealise, 2);
    EXPECT_FALSE(entry->Realise);
    EXPECT_EQ(page->HyperGrid2->Cell(TScheduleGrid::ColControleur, 2), QString());

    // Marks the entry done once more and saves, so both done entries are stored and the fact gets
    // the same image as a fact without sanction.
    emit page->HyperGrid2->MouseDown(nullptr, TScheduleGrid::ColRealise, 2);
    page->spbtSaveClick();
    EXPECT_EQ(stored(u"SELECT REALISE FROM SANCTION_PLANIFICATION WHERE SANCTION_PLANIFICATION_ID = 31"_s)
                  .toString(),
        u"1"_s);
    EXPECT_EQ(stored(u"SELECT CONTROLEUR FROM SANCTION_PLANIFICATION WHERE SANCTION_PLANIFICATION_ID = 31"_s)
                  .toString(),
        u"SEC"_s);
    EXPECT_EQ(TFrmDiscipline2::RowImage(page->LstRegistre->topLevelItem(0)), 22) << "all entries done";
    // A done sanction is neither postponed nor aggravated.
    page->btnRepportClick();
    EXPECT_EQ(m_dialogs.last().text, u"Cette sanction a déjà été effectuée."_s);
}

// The postponement dialog as the user fills it: the entry due on 19 October
// moved to 26 October at 13:30.
int PostponeFrom19To26October(TFrmRepportSanction& dialog)
{
    EXPECT_EQ(dialog.dtDateRepportSanction->date(), QDate(2011, 10, 19));
    dialog.dtDateRepportSanction->setDate(QDate(2011, 10, 26));
    dialog.MaskEdit1->setText(u"13:30"_s);
    dialog.BitBtn1->click();
    return dialog.result();
}

// Covers postponing and aggravating fact 2's sanction. Postponing moves entry 31 to 26 October and
// raises the aggravation level from 0 to 1. A cancelled aggravation stores nothing. A confirmed
// one records a third fact flagged as aggravation and marks entry 31 done.
TEST_P(FrmDiscipline2Test, PostponingMovesTheCurrentEntryAndAggravatingRecordsANewFact)
{
    showPupil(Alice);
    page->ExecRepport = PostponeFrom19To26October;
    page->btnRepportClick();
    EXPECT_EQ(
        stored(u"SELECT DATESANCTION FROM SANCTION_PLANIFICATION WHERE SANCTION_PLANIFICATION_ID = 31"_s)
            .toDate(),
        QDate(2011, 10, 26));
    EXPECT_EQ(stored(u"SELECT AGRAV_LVL FROM SANCTION_DISCIPLINE WHERE SANCTION_ID = 20"_s).toInt(), 1);
    EXPECT_EQ(page->LstRegistre->topLevelItem(0)->text(3), u"26/10/2011"_s);

    // A cancelled aggravation changes nothing.
    page->ExecAgravation = [](TFrmAgravation2& dialog) {
        // BitBtn2 closes the dialog without confirming; the fact count staying at 2 below shows
        // that nothing was recorded.
        dialog.BitBtn2->click();
        return dialog.result();
    };
    page->btnAgravSancClick();
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM FAIT_DISCIPLINE WHERE ELEVE_ID = ?"_s, {int(Alice)}).toInt(), 2);

    page->ExecAgravation = [](TFrmAgravation2& dialog) {
        dialog.cmbTypeSanction->setEditText(u"Renvoi 1 Jour"_s);
        // A dated row is given because Renvoi 1 Jour is expected to need one, as family kinds do.
        dialog.HyperGrid2->SetCell(TScheduleGrid::ColDate, 1, u"2/11/2011"_s);
        emit dialog.HyperGrid2->RowEdited(1);
        dialog.BitBtn1->click();
        return dialog.result();
    };
    page->btnAgravSancClick();
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM FAIT_DISCIPLINE WHERE ELEVE_ID = ? AND AGRAVATION = '1'"_s,
                  {int(Alice)})
                  .toInt(),
        1);
    EXPECT_EQ(stored(u"SELECT REALISE FROM SANCTION_PLANIFICATION WHERE SANCTION_PLANIFICATION_ID = 31"_s)
                  .toString(),
        u"1"_s);
    // The aggravation is a new fact. It is dated 26/10/2011, the postponed entry's day, which puts
    // it on top of the register with image 21.
    ASSERT_EQ(page->LstRegistre->topLevelItemCount(), 3);
    const QTreeWidgetItem* aggravation = page->LstRegistre->topLevelItem(0);
    EXPECT_EQ(aggravation->text(0), u"26/10/2011"_s);
    EXPECT_EQ(TFrmDiscipline2::RowImage(aggravation), 21);
}

// Moves entry 31 to 5 July 2012 and aggravates it with a row on 6 July 2012. The aggravation is
// refused with EFaitDisciplineHorsDate, and neither the facts nor the entry nor the register
// change.
TEST_P(FrmDiscipline2Test, AnAggravationOutsideTheSchoolYearChangesNothing)
{
    Exec(db(), u"UPDATE SANCTION_PLANIFICATION SET DATESANCTION = ? WHERE SANCTION_PLANIFICATION_ID = 31"_s,
        {DateTimeToSql(EncodeDate(2012, 7, 5))});
    showPupil(Alice);
    page->ExecAgravation = [](TFrmAgravation2& dialog) {
        dialog.cmbTypeSanction->setEditText(u"Renvoi 1 Jour"_s);
        dialog.HyperGrid2->SetCell(TScheduleGrid::ColDate, 1, u"6/07/2012"_s);
        emit dialog.HyperGrid2->RowEdited(1);
        dialog.BitBtn1->click();
        return dialog.result();
    };
    page->btnAgravSancClick();
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.last().text, EFaitDisciplineHorsDate().message());
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM FAIT_DISCIPLINE WHERE ELEVE_ID = ?"_s, {int(Alice)}).toInt(), 2);
    EXPECT_EQ(stored(u"SELECT REALISE FROM SANCTION_PLANIFICATION WHERE SANCTION_PLANIFICATION_ID = 31"_s)
                  .toString(),
        u"0"_s);
    EXPECT_EQ(page->LstRegistre->topLevelItemCount(), 2);
    EXPECT_EQ(TFrmDiscipline2::RowImage(page->LstRegistre->topLevelItem(0)), 20);
}

// A sanction level of 2 plus a second sanction, 21, on fact 2 gives one child row under the fact.
// The child is labelled repport, shows sanction 21's kind, and is drawn bold and blue.
TEST_P(FrmDiscipline2Test, EarlierSanctionsOfAnAggravatedFactAreBlueBoldRowsThatKeepTheCurrentFact)
{
    Exec(db(), u"UPDATE SANCTION_DISCIPLINE SET AGRAV_LVL = 2 WHERE SANCTION_ID = 20"_s);
    Exec(db(),
        u"INSERT INTO SANCTION_DISCIPLINE (SANCTION_ID, FAIT_ID, TYPE, REALISE, AGRAV_LVL) VALUES (21, 2, ?, '1', 0)"_s,
        {u"Réprimande"_s});
    showPupil(Alice);
    QTreeWidgetItem* fact = page->LstRegistre->topLevelItem(0);
    ASSERT_EQ(fact->childCount(), 1);
    QTreeWidgetItem* earlier = fact->child(0);
    EXPECT_EQ(earlier->text(0), u"repport"_s);
    EXPECT_EQ(earlier->text(2), u"Réprimande"_s);
    EXPECT_TRUE(earlier->font(0).bold());
    EXPECT_EQ(earlier->foreground(0).color(), QColor(Qt::blue));

    // Selecting fact 1 first, then the child of fact 2, shows that selecting a child row leaves
    // the current fact unchanged.
    page->LstRegistre->setCurrentItem(page->LstRegistre->topLevelItem(1));
    ASSERT_EQ(page->CurrentFait()->Id, 1);
    page->LstRegistre->setCurrentItem(earlier);
    EXPECT_EQ(page->CurrentFait()->Id, 1) << "a postponement row has no fact of its own";
}

// Covers an edit on the fact page: the place typed is asked about when leaving for the summary
// tab, and Yes stores it.
TEST_P(FrmDiscipline2Test, LeavingTheFactPageWithChangesAsksFirst)
{
    showPupil(Alice);
    page->PgDiscipline->setCurrentWidget(page->TabFaits);
    EXPECT_TRUE(m_dialogs.calls().isEmpty()) << "nothing typed yet";
    page->edLocal->setText(u"B12"_s);
    // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand, as a user's
    // typing would emit it.
    emit page->edLocal->textEdited(u"B12"_s);
    m_dialogs.answerNext(mrYes);
    page->PgDiscipline->setCurrentWidget(page->TabResume);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, AskFait);
    EXPECT_EQ(stored(u"SELECT LOCAL FROM FAIT_DISCIPLINE WHERE FAIT_ID = 2"_s).toString(), u"B12"_s);
    // The limits of the fields: the page's own for the place and teacher.
    EXPECT_EQ(page->edLocal->maxLength(), 10);
    EXPECT_EQ(page->edProfesseur->maxLength(), 80);
}

// Covers another workstation marking entry 31 done after the page read it. The page's postponement
// is then refused with the concurrent-change text, none of it is stored, and the page re-reads and
// shows the entry as the other workstation left it.
TEST_P(FrmDiscipline2Test, APostponementOfAnEntryDoneElsewhereIsRefusedAndShowsTheStoredEntry)
{
    showPupil(Alice);
    ASSERT_EQ(TFrmDiscipline2::RowImage(page->LstRegistre->topLevelItem(0)), 20);

    // Another workstation marks the same entry done.
    MemorySettings otherSettings;
    // A second data module connected to the same target database stands in for another workstation
    // with its own reads.
    TDataModule1 other(otherSettings);
    other.Connect(target());
    // Reads Alice's register within the school year; its item 0 is fact 2, whose current entry
    // must be 31.
    TRegistreDiscipline elsewhere(
        other, Alice, m_kinds.get(), m_ecole->SchoolYearStart(), m_ecole->SchoolYearEnd());
    TSanction* there = elsewhere.GetItem(0)->GetSanction();
    ASSERT_NE(there, nullptr);
    THoraireSanction* thereEntry = there->CurrentHoraire();
    ASSERT_NE(thereEntry, nullptr);
    ASSERT_EQ(thereEntry->Id, 31);
    thereEntry->Realise = true;
    thereEntry->Controleur = u"DIRECTION"_s;
    there->AddHoraire(thereEntry);
    ASSERT_TRUE(elsewhere.Save());

    // Here the page still holds the entry as read: open, on 19 October.
    page->ExecRepport = PostponeFrom19To26October;
    m_dialogs.clear();
    page->btnRepportClick();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text,
        u"Ces données ont été modifiées sur un autre poste depuis leur lecture. Elles ont été relues : "
        "vérifiez-les puis recommencez la modification."_s);

    // Nothing of the page's postponement reached the rows.
    const auto entryColumn = [this](const QString& column) {
        return stored(
            u"SELECT %1 FROM SANCTION_PLANIFICATION WHERE SANCTION_PLANIFICATION_ID = 31"_s.arg(column));
    };
    // The 26 October day, the 13:30 start and the level raise of the refused postponement were all
    // left out of the rows.
    EXPECT_EQ(entryColumn(u"DATESANCTION"_s).toDate(), QDate(2011, 10, 19));
    EXPECT_TRUE(entryColumn(u"HEURE_DEBUT"_s).isNull());
    EXPECT_EQ(entryColumn(u"REALISE"_s).toString(), u"1"_s);
    EXPECT_EQ(entryColumn(u"CONTROLEUR"_s).toString(), u"DIRECTION"_s);
    EXPECT_EQ(stored(u"SELECT AGRAV_LVL FROM SANCTION_DISCIPLINE WHERE SANCTION_ID = 20"_s).toInt(), 0);

    // The page shows what the other workstation stored: the sanction done.
    ASSERT_EQ(page->LstRegistre->topLevelItemCount(), 2);
    // After the refusal the register and grid show the stored state: the sanction is done, the
    // level is 0, and DIRECTION is the controller.
    EXPECT_EQ(TFrmDiscipline2::RowImage(page->LstRegistre->topLevelItem(0)), 22);
    ASSERT_EQ(page->CurrentFait()->Id, 2);
    TSanction* here = page->CurrentFait()->GetSanction();
    ASSERT_NE(here, nullptr);
    EXPECT_TRUE(here->IsDone());
    EXPECT_EQ(here->AGRAV_LVL, 0);
    EXPECT_EQ(page->HyperGrid2->Cell(TScheduleGrid::ColDate, 2), u"19/10/2011"_s);
    EXPECT_EQ(page->HyperGrid2->Cell(TScheduleGrid::ColControleur, 2), u"DIRECTION"_s);
}

// Instantiates this parameterized suite; gtest collects TEST_P tests before instantiating them, so
// the tests defined below are covered too.
ORVO_INSTANTIATE_BACKENDS(FrmDiscipline2Test);

// Covers another workstation postponing entry 31 to 2 November with Repporter, which also changes
// the sanction's row. The page's own postponement is refused, and memory and grid then hold the
// stored day and level 1.
TEST_P(FrmDiscipline2Test, APostponementOfAnEntryPostponedElsewhereIsRefusedAndShowsTheStoredDate)
{
    showPupil(Alice);

    // Another workstation postpones the same entry: its sanction's row
    // changes too (one level more), so the refusal comes from the sanction.
    MemorySettings otherSettings;
    TDataModule1 other(otherSettings);
    other.Connect(target());
    TRegistreDiscipline elsewhere(
        other, Alice, m_kinds.get(), m_ecole->SchoolYearStart(), m_ecole->SchoolYearEnd());
    THoraireSanction* thereEntry = elsewhere.GetItem(0)->GetSanction()->CurrentHoraire();
    ASSERT_NE(thereEntry, nullptr);
    ASSERT_EQ(thereEntry->Id, 31);
    // The two zeros are passed for the start and end times, so the other workstation's
    // postponement stores a day only.
    elsewhere.Repporter(thereEntry, EncodeDate(2011, 11, 2), 0, 0);

    page->ExecRepport = PostponeFrom19To26October;
    m_dialogs.clear();
    page->btnRepportClick();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_TRUE(m_dialogs.last().text.startsWith(u"Ces données ont été modifiées sur un autre poste"_s));

    EXPECT_EQ(
        stored(u"SELECT DATESANCTION FROM SANCTION_PLANIFICATION WHERE SANCTION_PLANIFICATION_ID = 31"_s)
            .toDate(),
        QDate(2011, 11, 2));
    // The entry and its sanction in memory are those stored, not the refused
    // postponement.
    TSanction* here = page->CurrentFait()->GetSanction();
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(here->AGRAV_LVL, 1);
    ASSERT_NE(here->CurrentHoraire(), nullptr);
    EXPECT_EQ(here->CurrentHoraire()->DateSanction, EncodeDate(2011, 11, 2));
    EXPECT_EQ(page->HyperGrid2->Cell(TScheduleGrid::ColDate, 2), u"02/11/2011"_s);
}

namespace {

// Shown when a typed day cannot be read.
const QString BadDate = u"La date introduite est incorrecte."_s;

// Returns the stored days of a sanction's entries, ascending by date and reduced to dates, so
// comparisons ignore times and row order.
QList<QDate> StoredDays(QSqlDatabase db, int sanctionId)
{
    QSqlQuery query(db);
    query.prepare(
        u"SELECT DATESANCTION FROM SANCTION_PLANIFICATION WHERE SANCTION_ID = ? ORDER BY DATESANCTION"_s);
    query.addBindValue(sanctionId);
    EXPECT_TRUE(query.exec());
    QList<QDate> days;
    while (query.next())
        days.append(DateFromDateTime(DateTimeFromSql(query.value(0))));
    return days;
}

}  // namespace

// Covers typing days into schedule cells with the keyboard. A readable day replaces the cell and
// is stored on Valider. An unreadable one gets BadDate and leaves the stored day, even when a
// readable day is typed into a new row afterwards.
TEST_P(FrmDiscipline2Test, ADayTypedInTheScheduleIsStoredAndAnUnreadableOneIsRefusedWithAMessage)
{
    struct Case {
        const char* what;
        int row;
        QStringList typed;  // in turn, each closed with the key
        Qt::Key close;
        QList<QDate> stored;  // the sanction's days after Valider
    };
    const QDate done(2011, 10, 12);
    // Cases: overwriting entry 31's day with Tab or with Enter, an impossible 31 February that
    // keeps the 19 October day, and a word followed by a real day on the new third row, which adds
    // 9 November.
    const Case cases[] = {
        {"over a day, Tab", 2, {u"26/10/2011"_s}, Qt::Key_Tab, {done, QDate(2011, 10, 26)}},
        {"over a day, Enter", 2, {u"26/10/2011"_s}, Qt::Key_Return, {done, QDate(2011, 10, 26)}},
        {"an unreadable day keeps the stored one", 2, {u"31/02/2012"_s}, Qt::Key_Tab,
            {done, QDate(2011, 10, 19)}},
        {"a new row after an unreadable day", 3, {u"lundi"_s, u"9/11/2011"_s}, Qt::Key_Tab,
            {done, QDate(2011, 10, 19), QDate(2011, 11, 9)}},
    };
    // Makes the page the active window so that focus and simulated key events reach the grid's
    // editors.
    QApplication::setActiveWindow(page.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes entries added by earlier cases (new ids start above 100) and restores entry 31's
        // day, so each case starts from entries 30 and 31.
        Exec(db(), u"DELETE FROM SANCTION_PLANIFICATION WHERE SANCTION_PLANIFICATION_ID > 31"_s);
        Exec(db(),
            u"UPDATE SANCTION_PLANIFICATION SET DATESANCTION = ? WHERE SANCTION_PLANIFICATION_ID = 31"_s,
            {DateTimeToSql(EncodeDate(2011, 10, 19))});
        CurrentEleve = nullptr;
        page->Dispatch(WM_ORVO_CLASSE_CHANGED);
        m_ecole->FindEleve(Alice)->FreeRegistresDiscipline();
        showPupil(Alice);
        page->PgDiscipline->setCurrentWidget(page->TabSanction);
        m_dialogs.clear();
        int refused = 0;
        for (const QString& text : c.typed) {
            TypeInCell(*page->HyperGrid2, TScheduleGrid::ColDate, c.row, text, c.close);
            // The grid's own reader decides whether a text should be refused, so only unreadable
            // texts must add one BadDate message each.
            if (!TScheduleGrid::CellReads(TScheduleGrid::ColDate, text)) {
                ++refused;
                ASSERT_EQ(m_dialogs.calls().size(), refused);
                EXPECT_EQ(m_dialogs.last().text, BadDate);
            } else {
                // An accepted day is shown in the grid's own format, so 26/10/2011 round-trips
                // through ParseDate and FormatDate.
                EXPECT_EQ(page->HyperGrid2->Cell(TScheduleGrid::ColDate, c.row), FormatDate(ParseDate(text)));
            }
        }
        page->btnSave->click();
        // Valider must add no question or refusal of its own, so the message count still equals
        // the refusals typed.
        EXPECT_EQ(m_dialogs.calls().size(), refused) << "nothing else asked or refused";
        EXPECT_EQ(StoredDays(db(), 20), c.stored);
    }
}

// Covers typing over a new fact's day with the keyboard. A full day is stored. A day with the year
// rubbed out is refused with BadDate, and the stored day stays 4 November.
TEST_P(FrmDiscipline2Test, TheFactsDayTypedOverIsStoredAndAnUnreadableOneIsRefused)
{
    showPupil(Bob);
    QApplication::setActiveWindow(page.get());
    page->btnAjoutFaitClick();
    page->Memo1->setPlainText(u"Retard"_s);
    page->dtDateFait->setFocus();
    // Ctrl+A selects the whole date text, so the keys typed next replace it.
    QTest::keyClick(page->dtDateFait, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page->dtDateFait, u"04/11/2011"_s);
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(DateFromDateTime(DateTimeFromSql(
                  stored(u"SELECT DATE_FAIT FROM FAIT_DISCIPLINE WHERE ELEVE_ID = ?"_s, {int(Bob)}))),
        QDate(2011, 11, 4));

    page->dtDateFait->setFocus();
    // The year rubbed out: "04/11/".
    QTest::keyClick(page->dtDateFait, Qt::Key_End);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(page->dtDateFait, Qt::Key_Backspace);
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, BadDate);
    EXPECT_EQ(DateFromDateTime(DateTimeFromSql(
                  stored(u"SELECT DATE_FAIT FROM FAIT_DISCIPLINE WHERE ELEVE_ID = ?"_s, {int(Bob)}))),
        QDate(2011, 11, 4));
}

// For a typed change to the fact and one to the sanction: answering No when leaving the tab puts
// back the stored text and times. A later Valider then stores nothing of the declined change and
// asks nothing.
TEST_P(FrmDiscipline2Test, NoToTheSaveQuestionShowsTheStoredFactOrSanctionAgain)
{
    struct Case {
        const char* what;
        bool sanction;
    };
    for (const Case& c : {Case{"the fact", false}, Case{"the sanction", true}}) {
        SCOPED_TRACE(c.what);
        CurrentEleve = nullptr;
        page->Dispatch(WM_ORVO_CLASSE_CHANGED);
        m_ecole->FindEleve(Alice)->FreeRegistresDiscipline();
        showPupil(Alice);
        page->PgDiscipline->setCurrentWidget(c.sanction ? page->TabSanction : page->TabFaits);
        m_dialogs.clear();
        if (c.sanction) {
            page->memTravail->setPlainText(u"Copier le règlement"_s);
            // Entry 31 sits on row 2; a 13:00 start is typed there and announced with RowEdited.
            page->HyperGrid2->SetCell(TScheduleGrid::ColDebut, 2, u"13:00"_s);
            emit page->HyperGrid2->RowEdited(2);
        } else {
            page->Memo1->setPlainText(u"Insolence grave"_s);
        }
        m_dialogs.answerNext(mrNo);
        page->PgDiscipline->setCurrentWidget(page->TabResume);
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, c.sanction ? AskSanction : AskFait);
        EXPECT_EQ(page->Memo1->toPlainText(), u"Insolence"_s);
        EXPECT_EQ(page->memTravail->toPlainText(), QString());
        EXPECT_EQ(page->HyperGrid2->Cell(TScheduleGrid::ColDebut, 2), QString());
        // In memory, the sanction's entry at index 1 has a start time of 0 again, not the 13:00
        // that was declined.
        EXPECT_EQ(page->CurrentFait()->GetSanction()->GetHoraire(1)->HeureDebut, 0);

        // A later Valider stores nothing of what was declined.
        page->PgDiscipline->setCurrentWidget(c.sanction ? page->TabSanction : page->TabFaits);
        page->btnSave->click();
        // Still the one question from leaving the tab; Valider with nothing pending asks nothing.
        EXPECT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(
            stored(u"SELECT RESUMES FROM FAIT_DISCIPLINE WHERE FAIT_ID = 2"_s).toString(), u"Insolence"_s);
        EXPECT_TRUE(stored(u"SELECT TRAVAIL FROM SANCTION_DISCIPLINE WHERE SANCTION_ID = 20"_s).isNull());
        EXPECT_TRUE(
            stored(u"SELECT HEURE_DEBUT FROM SANCTION_PLANIFICATION WHERE SANCTION_PLANIFICATION_ID = 31"_s)
                .isNull());
    }
}

// Covers a concurrent change that makes a save refused. The refusal shows the concurrent-change
// text, the page re-reads the sanction and the newer fact, and the typed work is dropped. Leaving
// the fact and the pupil afterwards asks nothing, because nothing is pending any more.
TEST_P(FrmDiscipline2Test, ARefusedSaveLeavesNothingPendingAndAsksNothingMore)
{
    showPupil(Alice);
    page->PgDiscipline->setCurrentWidget(page->TabSanction);
    page->memTravail->setPlainText(u"Copier le règlement"_s);
    // Meanwhile another workstation changes the sanction and records a newer
    // fact without sanction.
    Exec(db(), u"UPDATE SANCTION_DISCIPLINE SET LIEU = 'Salle 3' WHERE SANCTION_ID = 20"_s);
    Exec(db(), u"INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES) VALUES (?, ?, ?, ?)"_s,
        {3, int(Alice), DateTimeToSql(EncodeDate(2011, 10, 20)), u"Retard"_s});
    page->btnSave->click();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, EConcurrentChange::Message());
    // The page shows the sanction as read again.
    ASSERT_NE(page->CurrentFait(), nullptr);
    EXPECT_EQ(page->CurrentFait()->Id, 2);
    EXPECT_EQ(page->cmbLieuSanction->currentText(), u"Salle 3"_s);
    EXPECT_EQ(page->memTravail->toPlainText(), QString());
    EXPECT_EQ(page->LstRegistre->topLevelItemCount(), 3);

    page->btnMoinsClick();
    showPupil(Bob);
    EXPECT_EQ(m_dialogs.calls().size(), 1) << "no question after the refusal";
    EXPECT_TRUE(stored(u"SELECT TRAVAIL FROM SANCTION_DISCIPLINE WHERE SANCTION_ID = 20"_s).isNull());
}

// Covers a third schedule row typed before a refused save. The refusal drops it from the grid and
// from the sanction's two entries, so a later save of the fact alone stores no third day.
TEST_P(FrmDiscipline2Test, AnEntryOfARefusedSaveIsNotKeptForALaterSave)
{
    showPupil(Alice);
    page->PgDiscipline->setCurrentWidget(page->TabSanction);
    page->memTravail->setPlainText(u"Copier le règlement"_s);
    page->HyperGrid2->SetCell(TScheduleGrid::ColDate, 3, u"9/11/2011"_s);
    emit page->HyperGrid2->RowEdited(3);
    Exec(db(), u"UPDATE SANCTION_DISCIPLINE SET LIEU = 'Salle 3' WHERE SANCTION_ID = 20"_s);
    page->btnSave->click();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, EConcurrentChange::Message());
    EXPECT_EQ(page->HyperGrid2->Cell(TScheduleGrid::ColDate, 3), QString());
    EXPECT_EQ(page->CurrentFait()->GetSanction()->HoraireCount(), 2);

    // The next save of the register writes only what it is asked to.
    page->PgDiscipline->setCurrentWidget(page->TabFaits);
    page->Memo1->setPlainText(u"Insolence grave"_s);
    page->btnSave->click();
    EXPECT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(
        stored(u"SELECT RESUMES FROM FAIT_DISCIPLINE WHERE FAIT_ID = 2"_s).toString(), u"Insolence grave"_s);
    EXPECT_EQ(StoredDays(db(), 20), (QList<QDate>{QDate(2011, 10, 12), QDate(2011, 10, 19)}));
}

// A save writes the rows it changed, each still checked whole: a change
// elsewhere to another row of the pupil lets it through, one to a row it
// writes refuses it.
TEST_P(FrmDiscipline2Test, ASaveWritesOnlyTheRowsItChanged)
{
    struct Case {
        const char* what;
        QString elsewhere;
        bool sanctionPage;
        bool saved;
    };
    const Case cases[] = {
        {"another fact, the fact saved", u"UPDATE FAIT_DISCIPLINE SET RESUMES = 'X' WHERE FAIT_ID = 1"_s,
            false, true},
        {"another fact, the sanction saved", u"UPDATE FAIT_DISCIPLINE SET RESUMES = 'X' WHERE FAIT_ID = 1"_s,
            true, true},
        {"the fact's sanction, the fact saved",
            u"UPDATE SANCTION_DISCIPLINE SET LIEU = 'Salle 3' WHERE SANCTION_ID = 20"_s, false, true},
        {"another entry of the sanction, the sanction saved",
            u"UPDATE SANCTION_PLANIFICATION SET CONTROLEUR = 'DIR' WHERE SANCTION_PLANIFICATION_ID = 30"_s,
            true, true},
        {"the same fact", u"UPDATE FAIT_DISCIPLINE SET LOCAL = 'B12' WHERE FAIT_ID = 2"_s, false, false},
        {"the same sanction", u"UPDATE SANCTION_DISCIPLINE SET LIEU = 'Salle 3' WHERE SANCTION_ID = 20"_s,
            true, false},
        {"the same entry",
            u"UPDATE SANCTION_PLANIFICATION SET CONTROLEUR = 'DIR' WHERE SANCTION_PLANIFICATION_ID = 31"_s,
            true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets every column the cases and the edits touch, so each case starts from the seeded
        // values.
        Exec(db(), u"UPDATE FAIT_DISCIPLINE SET RESUMES = 'Insolence', LOCAL = NULL WHERE FAIT_ID = 2"_s);
        Exec(db(), u"UPDATE SANCTION_DISCIPLINE SET LIEU = NULL, TRAVAIL = NULL WHERE SANCTION_ID = 20"_s);
        Exec(db(), u"UPDATE SANCTION_PLANIFICATION SET CONTROLEUR = NULL, HEURE_DEBUT = NULL"_s);
        CurrentEleve = nullptr;
        page->Dispatch(WM_ORVO_CLASSE_CHANGED);
        m_ecole->FindEleve(Alice)->FreeRegistresDiscipline();
        showPupil(Alice);
        m_dialogs.clear();
        // The outside change is made after the page has read the rows, so the save below meets it.
        Exec(db(), c.elsewhere);
        if (c.sanctionPage) {
            page->PgDiscipline->setCurrentWidget(page->TabSanction);
            page->HyperGrid2->SetCell(TScheduleGrid::ColDebut, 2, u"13:00"_s);
            emit page->HyperGrid2->RowEdited(2);
            page->memTravail->setPlainText(u"Copier le règlement"_s);
        } else {
            page->PgDiscipline->setCurrentWidget(page->TabFaits);
            page->Memo1->setPlainText(u"Insolence grave"_s);
        }
        page->btnSave->click();
        if (c.saved) {
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
        } else {
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text, EConcurrentChange::Message());
        }
        // A refused sanction save leaves both its work text and entry 31's start time unstored,
        // since neither column may take part of a refused save.
        if (c.sanctionPage) {
            EXPECT_EQ(stored(u"SELECT TRAVAIL FROM SANCTION_DISCIPLINE WHERE SANCTION_ID = 20"_s).toString(),
                c.saved ? u"Copier le règlement"_s : QString());
            EXPECT_EQ(
                stored(
                    u"SELECT HEURE_DEBUT FROM SANCTION_PLANIFICATION WHERE SANCTION_PLANIFICATION_ID = 31"_s)
                    .isNull(),
                !c.saved);
        } else {
            EXPECT_EQ(stored(u"SELECT RESUMES FROM FAIT_DISCIPLINE WHERE FAIT_ID = 2"_s).toString(),
                c.saved ? u"Insolence grave"_s : u"Insolence"_s);
        }
    }
}

// With one postponement child row under fact 2, next and previous visit it between fact 2 and fact
// 1. The current fact stays 2 while the child is selected, and each button is disabled at its end
// of the list.
TEST_P(FrmDiscipline2Test, NextAndPreviousFactStepThroughThePostponementRowsToo)
{
    Exec(db(), u"UPDATE SANCTION_DISCIPLINE SET AGRAV_LVL = 1 WHERE SANCTION_ID = 20"_s);
    Exec(db(),
        u"INSERT INTO SANCTION_DISCIPLINE (SANCTION_ID, FAIT_ID, TYPE, REALISE, AGRAV_LVL) VALUES (21, 2, ?, '1', 0)"_s,
        {u"Réprimande"_s});
    showPupil(Alice);
    QTreeWidget* list = page->LstRegistre;
    QTreeWidgetItem* fact2 = list->topLevelItem(0);
    ASSERT_EQ(fact2->childCount(), 1);
    QTreeWidgetItem* postponement = fact2->child(0);
    QTreeWidgetItem* fact1 = list->topLevelItem(1);
    EXPECT_EQ(list->currentItem(), fact2);
    page->btnPlus->click();
    EXPECT_EQ(list->currentItem(), postponement);
    EXPECT_EQ(page->CurrentFait()->Id, 2);
    EXPECT_TRUE(page->btnMoins->isEnabled());
    EXPECT_TRUE(page->btnPlus->isEnabled());
    page->btnPlus->click();
    EXPECT_EQ(list->currentItem(), fact1);
    EXPECT_FALSE(page->btnPlus->isEnabled());
    page->btnMoins->click();
    EXPECT_EQ(list->currentItem(), postponement);
    page->btnMoins->click();
    EXPECT_EQ(list->currentItem(), fact2);
    EXPECT_FALSE(page->btnMoins->isEnabled());
}

// Each question of the page as the program shows it, answered with the real
// dialog's button.
TEST_P(FrmDiscipline2Test, TheButtonsOfTheShownQuestionsDoWhatTheySay)
{
    QtDialogService shown;
    SetDialogService(&shown);
    QStringList questions;
    // The press is queued with a zero timer before the action that opens the box. The box's modal
    // loop then runs it: it takes the active modal message box, records its text, and clicks the
    // button whose label matches.
    const auto pressWhenShown = [&questions](const QString& button) {
        QTimer::singleShot(0, [&questions, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // An ASSERT here returns only from the queued lambda; the failure is still recorded
            // for the test.
            ASSERT_NE(box, nullptr);
            questions << box->text();
            QAbstractButton* pressed = nullptr;
            for (QAbstractButton* candidate : box->buttons()) {
                if (candidate->text() == button)
                    pressed = candidate;
            }
            ASSERT_NE(pressed, nullptr) << button.toStdString();
            QTest::mouseClick(pressed, Qt::LeftButton);
        });
    };

    showPupil(Alice);
    page->PgDiscipline->setCurrentWidget(page->TabFaits);
    page->Memo1->setPlainText(u"Insolence grave"_s);
    pressWhenShown(u"Non"_s);
    page->PgDiscipline->setCurrentWidget(page->TabResume);
    EXPECT_EQ(page->Memo1->toPlainText(), u"Insolence"_s);

    page->PgDiscipline->setCurrentWidget(page->TabFaits);
    page->Memo1->setPlainText(u"Insolence grave"_s);
    pressWhenShown(u"Oui"_s);
    page->PgDiscipline->setCurrentWidget(page->TabResume);
    EXPECT_EQ(
        stored(u"SELECT RESUMES FROM FAIT_DISCIPLINE WHERE FAIT_ID = 2"_s).toString(), u"Insolence grave"_s);

    page->PgDiscipline->setCurrentWidget(page->TabSanction);
    page->memTravail->setPlainText(u"Copier le règlement"_s);
    pressWhenShown(u"Oui"_s);
    page->PgDiscipline->setCurrentWidget(page->TabResume);
    EXPECT_EQ(stored(u"SELECT TRAVAIL FROM SANCTION_DISCIPLINE WHERE SANCTION_ID = 20"_s).toString(),
        u"Copier le règlement"_s);

    // Deleting the sanction asks once, and Oui removes sanction 20.
    pressWhenShown(u"Oui"_s);
    page->btnDeleteSanc->click();
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM SANCTION_DISCIPLINE WHERE SANCTION_ID = 20"_s).toInt(), 0);

    pressWhenShown(u"Oui"_s);
    page->btnDeleteFait->click();
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM FAIT_DISCIPLINE WHERE FAIT_ID = 2"_s).toInt(), 0);

    EXPECT_EQ(questions,
        QStringList({AskFait, AskFait, AskSanction, u"Désirez-vous supprimer cette sanction ?"_s,
            u"Désirez-vous supprimer ce fait ?"_s}));
    // Puts the scripted service back as the page's dialog service for the tests after this one.
    SetDialogService(&m_dialogs);
}

}  // namespace FrmDiscipline2TestFile
