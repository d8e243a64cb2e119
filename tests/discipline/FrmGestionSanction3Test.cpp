// The sanction planner: the rows of a range and a family, validating,
// postponing and aggravating from a row, and what closing leaves behind.
#include "discipline/FrmGestionSanction3.h"
#include "PlannerFixture.h"
#include "SchoolFixture.h"
#include "ScopedLanguage.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "discipline/FrmAgravationSanction.h"
#include "discipline/FrmRepportSanction.h"
#include "discipline/ScheduleGrid.h"
#include "model/DisciplineRegistre.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/TypeSanctions.h"
#include "model/Utilisateurs.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmGestionSanction3TestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

using namespace PlannerFixture;

namespace {

// Expected text of Alice's second entry, joined as rows() builds it: name, class, sanction, date,
// start, end and teacher. The "(2/3)" appears because her sanction has three planned entries. Her
// entries have no times, so the start and end cells are empty.
const QString AliceRow = u"DUBOIS Alice|1A|Retenue 1H (2/3)|08/11/2011|||Mme Lambert"_s;
// Expected text of the third entry of the same sanction. It appears only when the range reaches 14
// November.
const QString AliceLastRow = u"DUBOIS Alice|1A|Retenue 1H (3/3)|14/11/2011|||Mme Lambert"_s;
// Expected text of Bob's row. His sanction has a single entry, so there is no "(n/m)" suffix, and
// it is the only seeded entry with a start and an end time.
const QString BobRow = u"MARTIN Bob|1A|Retenue 1H|08/11/2011|13:30|14:30|M. Petit"_s;

}  // namespace

// The fixture clock is set to 8 November 2011, so the page opens with both pickers on that day,
// the first family selected and only that day's rows listed.
TEST_P(FrmGestionSanction3Test, OpensOnTodaysRetenuesWithTheirImagesAndTheirCount)
{
    EXPECT_EQ(page->windowTitle(), u"Gestionnaire de Sanctions"_s);
    EXPECT_EQ(page->DateTimePicker1->date(), QDate(2011, 11, 8));
    EXPECT_EQ(page->DateTimePicker2->date(), QDate(2011, 11, 8));
    EXPECT_EQ(page->cmbFamilleSanction->currentText(), u"Retenue"_s);
    // Three families: Retenue, Renvoi and Punition, walked in that order by the key presses in
    // TheRangeAndTheFamilyChooseTheRows.
    EXPECT_EQ(page->cmbFamilleSanction->count(), 3);
    EXPECT_TRUE(page->DCTreeGrid1->isColumnHidden(Col::ColRemarque));
    // The letter column's header is only "*".
    EXPECT_EQ(page->DCTreeGrid1->headerItem()->text(Col::ColCourrier), u"*"_s);

    // David has no study record this year; Alice's first entry is done.
    ASSERT_EQ(rows(), QStringList({AliceRow, BobRow}));
    // Rows are read by position: 0 is Alice, 1 is Bob, as the assertion above fixed.
    const QTreeWidgetItem* alice = page->DCTreeGrid1->topLevelItem(0);
    const QTreeWidgetItem* bob = page->DCTreeGrid1->topLevelItem(1);
    // RowImage returns -1 for a cell without an image. Bob's fact was stored with AGRAVATION '1',
    // so his name cell carries the aggravation image.
    EXPECT_EQ(TFrmGestionSanction3::RowImage(alice, Col::ColNom), -1);
    EXPECT_EQ(TFrmGestionSanction3::RowImage(bob, Col::ColNom), TFrmGestionSanction3::ImageAggravation);
    // Only Alice's sanction has a DATECOURIER, so only her row shows the letter image.
    EXPECT_EQ(TFrmGestionSanction3::RowImage(alice, Col::ColCourrier), TFrmGestionSanction3::ImageCourrier);
    EXPECT_EQ(TFrmGestionSanction3::RowImage(bob, Col::ColCourrier), -1);
    EXPECT_EQ(alice->checkState(Col::ColNom), Qt::Unchecked);
    // The status text has a leading space and counts the listed rows.
    EXPECT_EQ(page->StatusBar1->currentMessage(), u" Nombre total de sanction : 2"_s);

    // Checking a row checks that row only.
    alice->treeWidget()->topLevelItem(0)->setCheckState(Col::ColNom, Qt::Checked);
    // Bob's check state is read after Alice's row was checked.
    EXPECT_EQ(bob->checkState(Col::ColNom), Qt::Unchecked);
}

// The range's pickers and the rows write the days with the school's
// separator.
TEST_P(FrmGestionSanction3Test, TheDaysTakeTheSchoolsSeparator)
{
    // Each school language is paired with the day text expected in the pickers and rows: "F"
    // writes slashes, "D" writes dots.
    for (const auto& [langue, day] : {std::pair{"F", u"08/11/2011"_s}, {"D", u"08.11.2011"_s}}) {
        SCOPED_TRACE(langue);
        // The language holds for this loop pass only. The page is rebuilt after it is set, so the
        // new page reads the separator.
        const ScopedLanguage school{QLatin1String(langue)};
        // The fixture's page is destroyed before the next one is built, so only one planner exists
        // at a time.
        page.reset();
        page = std::make_unique<TFrmGestionSanction3>();
        page->show();
        EXPECT_EQ(page->DateTimePicker1->text(), day);
        EXPECT_EQ(page->DateTimePicker2->text(), day);
        ASSERT_EQ(page->DCTreeGrid1->topLevelItemCount(), 2);
        // Row 1 is Bob's, and its date cell uses the same separator as the pickers.
        EXPECT_EQ(page->DCTreeGrid1->topLevelItem(1)->text(Col::ColDate), day);
    }
}

TEST_P(FrmGestionSanction3Test, TheRangeAndTheFamilyChooseTheRows)
{
    const QString chloe = u"LEROY Chloé|1B|Retenue 1H|15/11/2011|||"_s;
    const QString emma = u"MARTIN Emma|1B|Renvoi 1 Jour|09/11/2011|||"_s;
    const struct {
        const char* what;
        QDate first;
        QDate last;
        int downs;  // key presses down the family list from "Retenue"
        QStringList rows;
    } cases[] = {
        {"a week", QDate(2011, 11, 7), QDate(2011, 11, 14), 0, {AliceRow, AliceLastRow, BobRow}},
        {"edges of the range", QDate(2011, 11, 14), QDate(2011, 11, 15), 0, {AliceLastRow, chloe}},
        {"a day without entries", QDate(2011, 11, 9), QDate(2011, 11, 9), 0, {}},
        {"first day after the last", QDate(2011, 11, 15), QDate(2011, 11, 7), 0, {}},
        {"Renvoi", QDate(2011, 11, 7), QDate(2011, 11, 15), 1, {emma}},
        {"Punition: no French kind carries it", QDate(2011, 11, 7), QDate(2011, 11, 15), 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The family is reset to the first entry before each case, so "downs" always counts from
        // "Retenue".
        page->cmbFamilleSanction->setCurrentIndex(0);
        // The range is set before the family, so each key press lists rows for the new range.
        showRange(c.first, c.last);
        // The combo needs focus for the Down presses to change its selection as a user's would.
        page->cmbFamilleSanction->setFocus();
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(page->cmbFamilleSanction, Qt::Key_Down);
        EXPECT_EQ(rows(), c.rows);
        // An empty list leaves the status bar empty instead of showing a count of zero.
        EXPECT_EQ(page->StatusBar1->currentMessage(),
            c.rows.isEmpty() ? QString() : u" Nombre total de sanction : %1"_s.arg(c.rows.size()));
    }
}

// Two rows of one sanction validated: both entries done by the logged user,
// the rows gone; once the page closes the register shows the sanction done.
TEST_P(FrmGestionSanction3Test, ValiderMarksTheCheckedEntriesDoneByTheLoggedUser)
{
    // The register was loaded when the school was built in SetUp, before any validation.
    TEleve* alice = ecole->FindEleve(Alice);
    ASSERT_FALSE(alice->RegistreDiscipline()->GetItem(0)->GetSanction()->IsDone());
    // The range runs to 14 November, so both remaining entries of Alice's sanction are listed.
    showRange(QDate(2011, 11, 7), QDate(2011, 11, 14));
    check(u"Retenue 1H (2/3)"_s, u"08/11/2011"_s);
    check(u"Retenue 1H (3/3)"_s, u"14/11/2011"_s);
    // SpeedButton1 validates every checked row.
    QTest::mouseClick(page->SpeedButton1, Qt::LeftButton);

    // Entries 41 and 42 are Alice's. They become "1" with the logged user's code "SEC" from the
    // fixture. Bob's entry 43 was not checked and keeps "0" with an empty controller.
    EXPECT_EQ(stored(41), u"1/SEC"_s);
    EXPECT_EQ(stored(42), u"1/SEC"_s);
    EXPECT_EQ(stored(43), u"0/"_s);
    // Validated rows leave the list.
    EXPECT_EQ(rows(), QStringList{BobRow});
    EXPECT_EQ(m_dialogs.calls().size(), 0);

    // IsDone is asserted only after closing, because closing is when the register is read again.
    page->close();
    EXPECT_TRUE(alice->RegistreDiscipline()->GetItem(0)->GetSanction()->IsDone())
        << "the register is read again after the planner";
}

// A row changed elsewhere since the list was built: the rows before it stay
// done, it keeps the other workstation's controller, the rows after it are
// not validated, and the list shows what is stored.
TEST_P(FrmGestionSanction3Test, AnEntryValidatedElsewhereStopsValiderWithItsMessage)
{
    showRange(QDate(2011, 11, 7), QDate(2011, 11, 14));
    check(u"Retenue 1H (2/3)"_s, u"08/11/2011"_s);
    check(u"Retenue 1H (3/3)"_s, u"14/11/2011"_s);
    check(u"Retenue 1H"_s, u"08/11/2011"_s);
    // This plays another workstation validating entry 42 after the list was built, so the page's
    // own copy still holds it as to do.
    Exec(db(),
        u"UPDATE SANCTION_PLANIFICATION SET REALISE = '1', CONTROLEUR = 'AUTRE' "
        u"WHERE SANCTION_PLANIFICATION_ID = 42"_s);
    // The slot is called directly; clicking the button is covered by the previous test.
    page->SpeedButton1Click();

    // Entry 41 comes before 42 and stays validated by "SEC". Entry 42 keeps "AUTRE". Bob's entry
    // 43, checked after them, remains "0/".
    EXPECT_EQ(stored(41), u"1/SEC"_s);
    EXPECT_EQ(stored(42), u"1/AUTRE"_s);
    EXPECT_EQ(stored(43), u"0/"_s);
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, EConcurrentChange::Message());
    // Only Bob's row stays, unchecked, because the list is rebuilt from what is stored.
    EXPECT_EQ(rows(), QStringList{BobRow});
    EXPECT_EQ(page->DCTreeGrid1->topLevelItem(0)->checkState(Col::ColNom), Qt::Unchecked);
}

// An older PostgreSQL database keeps a controller column of 10 characters:
// a longer user code is refused before anything of the row is written, and
// the entry stays to do.
TEST_P(FrmGestionSanction3Test, AControllerCodeTheColumnCannotHoldLeavesTheEntryToDo)
{
    // PostgreSQL is the only backend where the column is shortened.
    if (GetParam() != DatabaseBackend::PostgreSQL)
        GTEST_SKIP() << "only PostgreSQL databases kept the short column";
    // A statement without values: PostgreSQL prepares no ALTER.
    QSqlQuery alter(db());
    // exec with the statement text runs it unprepared.
    ASSERT_TRUE(alter.exec(u"ALTER TABLE SANCTION_PLANIFICATION ALTER COLUMN CONTROLEUR TYPE VARCHAR(10)"_s));
    // "SECRETARIAT" has 11 characters, one more than the shortened column holds.
    LoggedUtilisateur->CODE_UTILISATEUR = u"SECRETARIAT"_s;
    // Only 8 November is listed, so the rows are Alice's entry 41 and Bob's entry 43, both checked
    // below.
    showRange(QDate(2011, 11, 8), QDate(2011, 11, 8));
    check(u"Retenue 1H"_s, u"08/11/2011"_s);
    check(u"Retenue 1H (2/3)"_s, u"08/11/2011"_s);
    page->SpeedButton1Click();

    // Exactly one message must appear, and only that it has text is checked.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_FALSE(m_dialogs.last().text.isEmpty());
    // Neither checked entry is written, whatever order they were checked in.
    EXPECT_EQ(stored(41), u"0/"_s);
    EXPECT_EQ(stored(43), u"0/"_s);
    EXPECT_EQ(rows(), QStringList({AliceRow, BobRow}));
    // EntryOf gives the in-memory entry behind Alice's row. It too stays to do with no controller,
    // so a later validation starts from the same state as the database.
    THoraireSanction* entry = TFrmGestionSanction3::EntryOf(page->DCTreeGrid1->topLevelItem(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->Realise);
    EXPECT_EQ(entry->Controleur, QString());
}

TEST_P(FrmGestionSanction3Test, PostponingMovesTheSelectedEntry)
{
    showRange(QDate(2011, 11, 7), QDate(2011, 11, 14));
    // Within this range, "Retenue 1H" on 8 November matches only Bob's entry 43, because David's
    // row is not listed.
    page->DCTreeGrid1->setCurrentItem(row(u"Retenue 1H"_s, u"08/11/2011"_s));
    // ExecRepport replaces the modal run. It receives the dialog already prepared with the entry's
    // day and start time, moves the day to 21 November and accepts with BitBtn1.
    page->ExecRepport = [](TFrmRepportSanction& dialog) {
        EXPECT_EQ(dialog.dtDateRepportSanction->date(), QDate(2011, 11, 8));
        EXPECT_EQ(dialog.MaskEdit1->text(), u"13:30"_s);
        dialog.dtDateRepportSanction->setDate(QDate(2011, 11, 21));
        dialog.BitBtn1->click();
        return dialog.result();
    };
    QTest::mouseClick(page->btnRepport, Qt::LeftButton);
    EXPECT_EQ(
        DateFromDateTime(DateTimeFromSql(Scalar(db(),
            u"SELECT DATESANCTION FROM SANCTION_PLANIFICATION WHERE SANCTION_PLANIFICATION_ID = 43"_s))),
        QDate(2011, 11, 21));
    // Bob's sanction 21 was seeded with AGRAV_LVL 0, so postponing raised it by one.
    EXPECT_EQ(Scalar(db(), u"SELECT AGRAV_LVL FROM SANCTION_DISCIPLINE WHERE SANCTION_ID = 21"_s).toInt(), 1);
    // 21 November lies outside the 7 to 14 November range, so Bob's row leaves the list.
    EXPECT_EQ(rows(), QStringList({AliceRow, AliceLastRow}));

    // Cancelled: nothing changes.
    page->DCTreeGrid1->setCurrentItem(page->DCTreeGrid1->topLevelItem(0));
    // BitBtn2 cancels, so the hook returns a rejected result and nothing is written.
    page->ExecRepport = [](TFrmRepportSanction& dialog) {
        dialog.BitBtn2->click();
        return dialog.result();
    };
    page->btnRepportClick();
    EXPECT_EQ(rows(), QStringList({AliceRow, AliceLastRow}));
}

// The selected entry is the sanction's last, not its current one: the new
// fact is dated on its day, and every entry still to do is closed.
TEST_P(FrmGestionSanction3Test, AggravatingActsOnTheSelectedEntry)
{
    // The range runs to 16 November so that the new entry on that day and Chloé's entry on 15
    // November are listed.
    showRange(QDate(2011, 11, 7), QDate(2011, 11, 16));
    page->DCTreeGrid1->setCurrentItem(row(u"Retenue 1H (3/3)"_s, u"14/11/2011"_s));
    // The scripted aggravation picks the kind, types one day in schedule row 1 (the first entry
    // row under the titles), emits RowEdited as the grid does after an edit, and accepts.
    page->ExecAgravation = [](TFrmAgravation2& dialog) {
        dialog.cmbTypeSanction->setEditText(u"Retenue 1H"_s);
        dialog.HyperGrid2->SetCell(TScheduleGrid::ColDate, 1, u"16/11/2011"_s);
        emit dialog.HyperGrid2->RowEdited(1);
        dialog.BitBtn1->click();
        return dialog.result();
    };
    QTest::mouseClick(page->btnAgravSanc, Qt::LeftButton);

    // Alice's two pending entries are closed with an empty controller: they are marked done, not
    // validated by the logged user.
    EXPECT_EQ(stored(41), u"1/"_s);
    EXPECT_EQ(stored(42), u"1/"_s);
    // The new fact is flagged as an aggravation and dated 14 November, the selected entry's day,
    // not the clock's 8 November.
    EXPECT_EQ(DateFromDateTime(DateTimeFromSql(Scalar(db(),
                  u"SELECT DATE_FAIT FROM FAIT_DISCIPLINE WHERE ELEVE_ID = ? AND AGRAVATION = '1'"_s,
                  {int(Alice)}))),
        QDate(2011, 11, 14));
    // The new sanction has one entry, so its row has no "(n/m)" suffix, and it keeps the teacher
    // of the original fact.
    EXPECT_EQ(rows(),
        QStringList({u"DUBOIS Alice|1A|Retenue 1H|16/11/2011|||Mme Lambert"_s, BobRow,
            u"LEROY Chloé|1B|Retenue 1H|15/11/2011|||"_s}));
    // Like Bob's, the new row carries the aggravation image.
    EXPECT_EQ(TFrmGestionSanction3::RowImage(page->DCTreeGrid1->topLevelItem(0), Col::ColNom),
        TFrmGestionSanction3::ImageAggravation);
}

TEST_P(FrmGestionSanction3Test, WithoutASelectedRowNoDialogOpens)
{
    // With no current item, both handlers return before opening a dialog. The fixture's default
    // hooks would record a failure if either dialog ran.
    page->DCTreeGrid1->setCurrentItem(nullptr);
    page->btnRepportClick();
    page->btnAgravSancClick();
    EXPECT_EQ(rows(), QStringList({AliceRow, BobRow}));
}

ORVO_INSTANTIATE_BACKENDS(FrmGestionSanction3Test);

}  // namespace FrmGestionSanction3TestFile
