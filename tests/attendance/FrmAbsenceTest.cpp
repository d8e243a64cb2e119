/*
 * Drives the absence page through a real database on both the SQLite and the PostgreSQL backend.
 * Keys, code buttons, popup actions and mouse clicks mark, clear or change absences, and the tests
 * then check the stored day strings, the rows in the database, the grid cells and the HTML lists.
 * The fixture fixes the clock, adds user SEC with a counter of 41, loads the school and shows
 * class 1A. It also swaps the page's two dialog hooks for lambdas that record what the marking
 * dialog showed and run a scripted answer, so an unscripted dialog fails the test. Globals set in
 * SetUp are cleared in TearDown, after the page is destroyed.
 */
#include "attendance/FrmAbsence.h"
#include "AbsenceFixture.h"
#include "attendance/AbsenceRecapText.h"
#include "attendance/FrmDetailJustificatif.h"
#include "attendance/FrmInfoAbsence.h"
#include "core/Clock.h"
#include "core/DateParts.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/ModeleJustificatifs.h"
#include "model/Utilisateurs.h"
#include "widgets/EcoleTree.h"
#include "widgets/HtmlList.h"
#include "widgets/HyperGrid.h"
#include "widgets/QtDialogService.h"
#include "widgets/WindowsColor.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <optional>

namespace FrmAbsenceTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// The fixture's reference day, a Monday; Holiday is a day the page greys out and refuses to mark.
const TDateTime Monday = EncodeDate(2011, 9, 12);
const TDateTime Holiday = EncodeDate(2011, 9, 27);

// What the marking dialog looked like when the page opened it.
struct SeenDialog {
    bool dates = false;
    bool list = false;
    bool type = false;
    bool remarks = false;
    QDate date1;
    QDate date2;
    QStringList items;
};

}  // namespace

class FrmAbsenceTest : public AbsenceDatabaseTest {
protected:
    // The order matters: the clock, the logged user and the school must all be set before the page
    // is built, because the page reads them when it is shown and when a class is dispatched.
    void SetUp() override
    {
        AbsenceDatabaseTest::SetUp();
        // When the base fixture skips, for example with no PostgreSQL available, or fails, there
        // is no database to set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Adds 0.4 of a day, so the current time falls during the reference Monday.
        m_clock.SetNow(Monday + 0.4);
        SetCurrentClock(&m_clock);
        // Counter 41 makes the next number for a numbered kind 42, as the justification tests
        // expect.
        Exec(db(),
            u"INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, COMPTEUR) VALUES (1, 'SEC', 41)"_s);
        m_users = std::make_unique<TUtilisateurs>(dataModule());
        LoggedUtilisateur = m_users->GetItem(0);
        m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
        CurrentEcole = m_ecole.get();
        page = makePage();
        showClass(u"1A"_s);
    }

    void TearDown() override
    {
        // The page goes first, while the globals and the school it may still touch are alive; the
        // globals are then cleared before the objects they point at are freed.
        page.reset();
        CurrentEleve = nullptr;
        CurrentClasse = nullptr;
        CurrentEcole = nullptr;
        LoggedUtilisateur = nullptr;
        m_ecole.reset();
        m_users.reset();
        SetCurrentClock(nullptr);
        AbsenceDatabaseTest::TearDown();
    }

    // Builds a shown page at a fixed size and replaces its dialog runners so no modal loop runs.
    // The marking hook records what was visible and the state of the dates and the list, then runs
    // answerInfo and returns the dialog's result.
    std::unique_ptr<TFrmAbsence> makePage()
    {
        auto made = std::make_unique<TFrmAbsence>();
        made->resize(900, 500);
        made->show();
        // No test opens a dialog it did not script.
        made->ExecInfoAbsence = [this](TFrmInfoAbsence& dialog) {
            SeenDialog seen;
            seen.dates = !dialog.PanDate->isHidden();
            seen.list = !dialog.PanNumero->isHidden();
            seen.type = !dialog.PanTypeAbs->isHidden();
            seen.remarks = !dialog.PanRemarque->isHidden();
            seen.date1 = dialog.dtpDate1->date();
            seen.date2 = dialog.dtpDate2->date();
            for (int i = 0; i < dialog.cmbJustificatif->count(); ++i)
                seen.items.append(dialog.cmbJustificatif->itemText(i));
            this->seen = seen;
            // Returning Rejected without an answer makes the page act as if the user cancelled,
            // after the failure is logged.
            if (!answerInfo) {
                ADD_FAILURE() << "unexpected marking dialog";
                return int(QDialog::Rejected);
            }
            answerInfo(dialog);
            return dialog.result();
        };
        made->ExecDetailJustificatif = [this](TFrmDetailJustificatif& dialog) {
            if (!answerDetail) {
                ADD_FAILURE() << "unexpected justification dialog";
                return int(QDialog::Rejected);
            }
            answerDetail(dialog);
            return dialog.result();
        };
        return made;
    }

    // Looks a class up by key in the loaded school; a missing key fails the test and returns null.
    TClasse* classe(const QString& key)
    {
        for (int i = 0; i < m_ecole->ClasseCount(); ++i) {
            if (m_ecole->GetClasse(i)->Key == key)
                return m_ecole->GetClasse(i);
        }
        ADD_FAILURE() << "no class " << key.toStdString();
        return nullptr;
    }

    // Changing the global class alone does nothing; the page only reacts to the dispatched
    // message.
    void showClass(const QString& key)
    {
        CurrentClasse = classe(key);
        page->Dispatch(WM_ORVO_CLASSE_CHANGED);
    }

    // The pupil's class is made current as well, as the page expects both to agree.
    void showPupil(int eleveId)
    {
        CurrentEleve = m_ecole->FindEleve(eleveId);
        CurrentClasse = CurrentEleve->Classe();
        page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    }

    // Clicks the code button whose letter is given; the index comes from the page's own letter
    // list, so the test follows any reordering.
    void press(const QString& letter)
    {
        const int index = int(page->CodeLetters().indexOf(letter));
        ASSERT_GE(index, 0) << letter.toStdString();
        page->CodeButton(index)->click();
    }

    // Sends a key code the way the main window forwards keys, bypassing the widget's focus.
    void key(int code) { page->Dispatch(WM_ORVO_KEY, code); }

    QString cell(int col, int row) const { return page->GrdAbsence->Cell(col, row); }

    // Valider with the choices given.
    static std::function<void(TFrmInfoAbsence&)> valider(
        bool retard = false, const QString& remarques = QString(), int item = 0)
    {
        return [=](TFrmInfoAbsence& dialog) {
            if (item > 0) {
                dialog.cmbJustificatif->setCurrentIndex(item);
                emit dialog.cmbJustificatif->activated(item);
            }
            if (retard)
                dialog.rbRetard->setChecked(true);
            // A null string means no remarks are typed, while an empty but non-null string would
            // still insert nothing.
            if (!remarques.isNull())
                dialog.memRemarques->insertPlainText(remarques);
            dialog.BitBtn1->click();
        };
    }

    QString dayOf(int eleveId, TDateTime date) { return storedDay(eleveId, date); }

    ManualClock m_clock;
    std::unique_ptr<TUtilisateurs> m_users;
    std::unique_ptr<TEcole> m_ecole;
    std::unique_ptr<TFrmAbsence> page;
    std::function<void(TFrmInfoAbsence&)> answerInfo;
    std::function<void(TFrmDetailJustificatif&)> answerDetail;
    // Set by the marking dialog hook; empty means the dialog never opened.
    std::optional<SeenDialog> seen;
};

// Each test runs once per backend, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, FrmAbsenceTest,
    ::testing::Values(DatabaseBackend::SQLite, DatabaseBackend::PostgreSQL), BackendName);

namespace {

// Builds an expected stored day of space-separated "period:type:letter" entries for periods first
// to last. For example Periods(1, 2, 1, "E") gives "1:1:E 2:1:E", and "-" stands for no
// justification. In these tests type 1 goes with absent marks, 2 with late ones and 0 with an
// information kind.
QString Periods(int first, int last, int type, const char* letter = "-")
{
    QStringList periods;
    for (int p = first; p <= last; ++p)
        periods.append(u"%1:%2:%3"_s.arg(p).arg(type).arg(QLatin1String(letter)));
    return periods.join(u' ');
}

}  // namespace

TEST_P(FrmAbsenceTest, TheGridListsThePupilsWhoHaveNotLeftAgainstTheDaysPeriods)
{
    THyperGrid* grid = page->GrdAbsence;
    EXPECT_TRUE(page->PanTop->isVisible());
    EXPECT_TRUE(page->Panel2->isVisible());
    // One name column plus nine period columns, titled by period number, with the class name in
    // the title cell.
    ASSERT_EQ(grid->ColCount(), 10);
    EXPECT_EQ(grid->Cell(0, 0), u"1A"_s);
    for (int p = 1; p <= 9; ++p)
        EXPECT_EQ(grid->Column(p).Title, QString::number(p));
    ASSERT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cell(0, 1), u"DUBOIS Alice"_s);
    EXPECT_EQ(grid->Cell(0, 2), u"MARTIN Bob"_s);
    EXPECT_EQ(grid->CellObject(0, 2), m_ecole->FindEleve(Bob));
    // The cursor starts on the first period of the first pupil row.
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    // Chloé left 1B: only Emma has a row.
    showClass(u"1B"_s);
    ASSERT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cell(0, 1), u"MARTIN Emma"_s);
    // Only period cells of pupil rows can be selected.
    EXPECT_FALSE(grid->SelectCell(0, 1));
    EXPECT_TRUE(grid->SelectCell(9, 1));
}

TEST_P(FrmAbsenceTest, AClassWithoutPupilsShowsItsTitleRowAndMarksNothing)
{
    // Chloé left 1B; Emma leaves it too.
    m_ecole->FindEleve(Emma)->Etude()->DATE_SORTIE = Monday - 3;
    showClass(u"1B"_s);
    ASSERT_EQ(page->GrdAbsence->RowCount(), 1);
    EXPECT_EQ(cell(0, 0), u"1B"_s);
    // Without a pupil row no key, menu item or kind opens a dialog or writes.
    for (const char* letter : {"O", "E"}) {
        SCOPED_TRACE(letter);
        press(QLatin1String(letter));
        // Digit, keypad and Delete codes, together with both popup actions, are each tried with an
        // absence code and with a justification kind down.
        for (const int code : {int('0'), int('3'), 111, 106, 46})
            key(code);
        page->Journe1->trigger();
        page->duau1->trigger();
    }
    EXPECT_FALSE(seen.has_value());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ABSENCES"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM JUSTIFICATIFS"_s), 0);
}

TEST_P(FrmAbsenceTest, TheCodeButtonsAreAbsentLateAndEachKindWithExactlyOneDown)
{
    // Absent and late come first and the justification kinds follow, with absent down on opening.
    EXPECT_EQ(page->CodeLetters(), (QStringList{u"O"_s, u"R"_s, u"B"_s, u"E"_s, u"N"_s, u"X"_s, u"S"_s}));
    EXPECT_EQ(page->DownLetter(), u"O"_s);
    EXPECT_EQ(page->CodeButton(0)->toolTip(), u"Absent"_s);
    EXPECT_EQ(page->CodeButton(1)->toolTip(), u"Retard"_s);
    EXPECT_EQ(page->CodeButton(3)->toolTip(), u"Mot des parents"_s);
    EXPECT_EQ(page->CodeButton(0)->palette().color(QPalette::ButtonText), WindowsColor(255));
    // Pressing E twice checks that a button already down stays down instead of toggling off, with
    // exactly one down throughout.
    for (const QString& letter : {u"E"_s, u"E"_s, u"R"_s}) {
        press(letter);
        EXPECT_EQ(page->DownLetter(), letter);
        int down = 0;
        for (int i = 0; i < page->CodeButtonCount(); ++i)
            down += page->CodeButton(i)->isChecked() ? 1 : 0;
        EXPECT_EQ(down, 1);
    }
    // Letters pass through the forwarded keys and the keyboard.
    key('X');
    EXPECT_EQ(page->DownLetter(), u"X"_s);
    // A letter with no code button leaves the current one down.
    key('Z');
    EXPECT_EQ(page->DownLetter(), u"X"_s);
    QTest::keyClick(page->GrdAbsence, Qt::Key_B);
    EXPECT_EQ(page->DownLetter(), u"B"_s);
    // Lower-case typing selects the upper-case code too.
    QTest::keyClicks(page->GrdAbsence, u"n"_s);
    EXPECT_EQ(page->DownLetter(), u"N"_s);
}

TEST_P(FrmAbsenceTest, WithoutASchoolThePageSaysSoAndHasNoButtons)
{
    // With no school the constructor shows one warning and builds no buttons; m_dialogs is cleared
    // first so that only this warning is counted.
    CurrentEcole = nullptr;
    m_dialogs.clear();
    auto bare = std::make_unique<TFrmAbsence>();
    bare->show();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, u"ATTENTION: Structure TEcole non initialisée !"_s);
    EXPECT_EQ(bare->CodeButtonCount(), 0);
    EXPECT_FALSE(bare->PanTop->isVisible());
}

TEST_P(FrmAbsenceTest, TheKeysMarkTheCurrentPupilsDayAtOnce)
{
    struct Case {
        const char* down;
        int key;
        QString stored;
    };
    // A digit marks that period, '0' the whole day, keypad / the morning (1 to 5) and keypad * the
    // afternoon (6 to 9), all with the type of the code down. Each case runs on its own weekday so
    // the marks do not add up.
    const Case cases[] = {
        {"O", '3', Periods(3, 3, 1)}, {"R", 99, Periods(3, 3, 2)},  // keypad 3
        {"O", '0', Periods(1, 9, 1)}, {"R", 96, Periods(1, 9, 2)},  // keypad 0
        {"O", 111, Periods(1, 5, 1)},                               // keypad /
        {"R", 106, Periods(6, 9, 2)},                               // keypad *
        {"O", '9', Periods(9, 9, 1)}, {"O", 'Q', QString()},        // no such code: nothing marked
    };
    TDateTime date = Monday;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.down << " " << c.key);
        page->SetDateJour(date);
        press(QLatin1String(c.down));
        key(c.key);
        // Only the current row, the first pupil's, is marked; the other pupil's day stays empty.
        EXPECT_EQ(dayOf(Alice, date), c.stored);
        EXPECT_EQ(dayOf(Bob, date), QString());
        // The row shows what was marked.
        const QStringList stored = c.stored.split(u' ', Qt::SkipEmptyParts);
        for (const QString& period : stored)
            EXPECT_EQ(cell(period.section(u':', 0, 0).toInt(), 1), QLatin1String(c.down));
        // A Friday steps three days to the next Monday, keeping every case on a school day.
        date += CalendarDate(date).dayOfWeek() == 5 ? 3 : 1;
    }
    EXPECT_FALSE(seen.has_value());
}

TEST_P(FrmAbsenceTest, ADigitBeyondTheDaysPeriodsMarksNothing)
{
    // With six periods a day the grid has seven columns and period 7 no longer exists, so both '7'
    // codes must be ignored while '6' still works.
    GlobalParams.HeuresParJour = 6;
    showClass(u"1B"_s);
    EXPECT_EQ(page->GrdAbsence->ColCount(), 7);
    key('7');
    key(103);  // keypad 7
    EXPECT_EQ(dayOf(Emma, Monday), QString());
    key('6');
    EXPECT_EQ(dayOf(Emma, Monday), Periods(6, 6, 1));
}

TEST_P(FrmAbsenceTest, TheDayBarStepsOverWeekendsOnlyWhenItsButtonsAreUsed)
{
    struct Case {
        TDateTime from;
        bool plus;
        TDateTime to;
    };
    // From a weekday the step jumps over Saturday and Sunday, while a step from a weekend day
    // moves by one day.
    const Case cases[] = {
        {EncodeDate(2011, 9, 16), true, EncodeDate(2011, 9, 19)},   // Friday to Monday
        {EncodeDate(2011, 9, 19), false, EncodeDate(2011, 9, 16)},  // Monday to Friday
        {EncodeDate(2011, 9, 18), false, EncodeDate(2011, 9, 17)},  // Sunday to Saturday
        {EncodeDate(2011, 9, 17), true, EncodeDate(2011, 9, 18)},   // Saturday to Sunday
        {EncodeDate(2011, 9, 14), true, EncodeDate(2011, 9, 15)},
        {EncodeDate(2011, 9, 14), false, EncodeDate(2011, 9, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatDate(c.from).toStdString());
        for (const bool byKey : {false, true}) {
            page->SetDateJour(c.from);
            // The forwarded keypad plus and minus codes must land on the same day as the buttons.
            if (byKey)
                key(c.plus ? 107 : 109);
            else if (c.plus)
                page->btnPlus->click();
            else
                page->btnMoins->click();
            EXPECT_EQ(page->DateJour(), c.to);
        }
    }
}

TEST_P(FrmAbsenceTest, ADayStepShowsThatDaysMarksWithoutReadingAgain)
{
    // The first pupil's period 2 is marked on Monday before stepping to Tuesday, which shows
    // empty.
    key('2');
    page->btnPlus->click();
    EXPECT_EQ(cell(2, 1), QString());
    // Written elsewhere after the class was read: the page keeps what it read.
    insertAbsence(Bob, Monday + 1, 4, taAbsent);
    EXPECT_EQ(cell(4, 2), QString());
    page->btnMoins->click();
    // Coming back to Monday shows the earlier mark from memory, bold and red.
    EXPECT_EQ(cell(2, 1), u"O"_s);
    EXPECT_EQ(page->GrdAbsence->CellAttributes(2, 1).FontColor, WindowsColor(255));
    EXPECT_TRUE(page->GrdAbsence->CellAttributes(2, 1).Bold);
}

TEST_P(FrmAbsenceTest, AKindDownOpensTheDialogAndCancelMarksNothing)
{
    press(u"E"_s);
    // BitBtn2 cancels, so neither a day nor a justification row may be written.
    answerInfo = [](TFrmInfoAbsence& dialog) { dialog.BitBtn2->click(); };
    key('0');
    ASSERT_TRUE(seen.has_value());
    // For a key mark the dialog hides the date range and shows the justification list, the type
    // choice and the remarks. With no justification yet, the list holds only the new-justification
    // entry.
    EXPECT_FALSE(seen->dates);
    EXPECT_TRUE(seen->list);
    EXPECT_TRUE(seen->type);
    EXPECT_TRUE(seen->remarks);
    EXPECT_EQ(seen->items, QStringList{u"< Nouveau Justificatif >"_s});
    EXPECT_EQ(dayOf(Alice, Monday), QString());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM JUSTIFICATIFS"_s), 0);
}

TEST_P(FrmAbsenceTest, ANewJustificationIsMadeWithTheUsersCodeNumberAndRemarks)
{
    press(u"E"_s);
    // Late is ticked and the remarks hold markup, which must be stored as typed, not escaped.
    answerInfo = valider(true, u"<i>mot</i>"_s);
    key('0');
    // The kind's letter E goes into every period, with type 2 because late was ticked.
    EXPECT_EQ(dayOf(Alice, Monday), Periods(1, 9, 2, "E"));
    EXPECT_EQ(cell(5, 1), u"E"_s);
    EXPECT_EQ(page->GrdAbsence->CellAttributes(5, 1).Background, WindowsColor(16764153));
    // An unnumbered kind stores number 0 and the logged user's code.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM JUSTIFICATIFS WHERE USER_CODE = 'SEC' AND JUSTIF_NUM = 0 "
                    "AND REMARQUES = '<i>mot</i>' AND TYPE_JUSTIF_ID = 2"_s),
        1);
    // A numbered kind takes the user's next number.
    modeles()->FindById(MotParents)->GET_NUMERO = true;
    page->btnPlus->click();
    answerInfo = valider();
    key('0');
    EXPECT_EQ(dayOf(Alice, Monday + 1), Periods(1, 9, 1, "E"));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM JUSTIFICATIFS WHERE JUSTIF_NUM = 42"_s), 1);
    EXPECT_EQ(count(u"SELECT COMPTEUR FROM UTILISATEUR WHERE UTILISATEUR_ID = 1"_s), 42);
}

TEST_P(FrmAbsenceTest, AFailingCounterGivesTheNumberMinusOneAfterItsMessage)
{
    // Deleting every user leaves the counter update with no row to change, so a message is shown,
    // the justification is still stored with number -1, and the period is still marked.
    modeles()->FindById(MotParents)->GET_NUMERO = true;
    Exec(db(), u"DELETE FROM UTILISATEUR"_s);
    press(u"E"_s);
    answerInfo = valider();
    m_dialogs.clear();
    key('1');
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, u"Impossible de mettre à jour le compteur d'absence"_s);
    EXPECT_EQ(dayOf(Alice, Monday), Periods(1, 1, 1, "E"));
    EXPECT_EQ(count(u"SELECT JUSTIF_NUM FROM JUSTIFICATIFS"_s), -1);
}

TEST_P(FrmAbsenceTest, AnInformationKindMarksClearPeriodsCarryingIt)
{
    // An information kind hides the absent/late choice and stores type 0: the period stays clear
    // but carries the kind's letter.
    press(u"X"_s);
    answerInfo = valider();
    key('4');
    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(seen->type);
    EXPECT_TRUE(seen->remarks);
    EXPECT_EQ(dayOf(Alice, Monday), Periods(4, 4, 0, "X"));
    EXPECT_EQ(cell(4, 1), u"X"_s);
}

TEST_P(FrmAbsenceTest, AKnownJustificationIsUsedUnchangedWhateverKindIsDown)
{
    // A first justification with remark "première" is made on Monday, period 1.
    press(u"E"_s);
    answerInfo = valider(false, u"première"_s);
    key('1');
    page->btnPlus->click();
    press(u"B"_s);
    // On Tuesday, with kind B down, the existing justification is picked from the list after text
    // was typed in the remarks.
    answerInfo = [](TFrmInfoAbsence& dialog) {
        QTest::keyClicks(dialog.memRemarques, u"zzz"_s);
        dialog.cmbJustificatif->setCurrentIndex(1);
        emit dialog.cmbJustificatif->activated(1);
        // Choosing a known justification empties the remarks.
        EXPECT_EQ(dialog.Remarques(), QString());
        dialog.BitBtn1->click();
    };
    key('2');
    // Existing justifications are listed by label and number after the new-justification entry.
    EXPECT_EQ(seen->items, (QStringList{u"< Nouveau Justificatif >"_s, u"Mot des parents (n° 0)"_s}));
    // The period takes letter E from the chosen justification, not B from the button. No second
    // row is made and the stored remark keeps its first text.
    EXPECT_EQ(dayOf(Alice, Monday + 1), Periods(2, 2, 1, "E"));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM JUSTIFICATIFS"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM JUSTIFICATIFS WHERE REMARQUES = 'première'"_s), 1);
}

TEST_P(FrmAbsenceTest, TheRangeItemMarksEveryWeekdayOfTheDialogsDates)
{
    // Builds the popup captions for the code down (absent) and decides whether the change item
    // shows; the first pupil's first period has no justification, so it stays hidden.
    page->popPeriodePopup();
    EXPECT_EQ(page->Matin1->text(), u"Absent le matin"_s);
    EXPECT_EQ(page->ApresMidi1->text(), u"Absent l'après midi"_s);
    EXPECT_EQ(page->Journe1->text(), u"Absent la journée"_s);
    EXPECT_EQ(page->duau1->text(), u"Absent du .. au .."_s);
    EXPECT_FALSE(page->Modifierlejustificatif1->isVisible());
    // The range dialog opens on the page's day and the day after, and the script widens it to the
    // next Monday.
    answerInfo = [](TFrmInfoAbsence& dialog) {
        dialog.dtpDate2->setDate(QDate(2011, 9, 19));
        dialog.BitBtn1->click();
    };
    page->duau1->trigger();
    ASSERT_TRUE(seen.has_value());
    // Only the dates are shown: no list, no type and no remarks.
    EXPECT_TRUE(seen->dates);
    EXPECT_FALSE(seen->list);
    EXPECT_FALSE(seen->type);
    EXPECT_FALSE(seen->remarks);
    EXPECT_EQ(seen->date1, QDate(2011, 9, 12));
    EXPECT_EQ(seen->date2, QDate(2011, 9, 13));
    for (int day = 12; day <= 19; ++day) {
        const TDateTime date = EncodeDate(2011, 9, day);
        // Saturday and Sunday in the range are skipped; every weekday gets a full absent day.
        const bool weekend = CalendarDate(date).dayOfWeek() > 5;
        EXPECT_EQ(dayOf(Alice, date), weekend ? QString() : Periods(1, 9, 1)) << day;
    }
}

TEST_P(FrmAbsenceTest, ThePopupItemsMarkHalvesAndDayWithTheKindDown)
{
    struct Case {
        // A pointer to the page's action member, so one loop can trigger each of the three
        // actions.
        QAction* TFrmAbsence::*item;
        QString caption;
        QString stored;
    };
    const Case cases[] = {
        {&TFrmAbsence::Matin1, u"Mot des parents le matin"_s, Periods(1, 5, 1, "E")},
        {&TFrmAbsence::ApresMidi1, u"Mot des parents l'après midi"_s, Periods(6, 9, 1, "E")},
        {&TFrmAbsence::Journe1, u"Mot des parents la journée"_s, Periods(1, 9, 1, "E")},
    };
    press(u"E"_s);
    answerInfo = valider();
    TDateTime date = Monday;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        page->SetDateJour(date);
        // The second pupil's row is selected, so the action marks that pupil, whatever the column.
        page->GrdAbsence->SelectCell(1, 2);
        page->popPeriodePopup();
        // The caption names the kind that is down.
        EXPECT_EQ((page.get()->*c.item)->text(), c.caption);
        (page.get()->*c.item)->trigger();
        EXPECT_EQ(dayOf(Bob, date), c.stored);
        date += 1;
    }
    // The item to change a justification shows on a justified cell only.
    page->popPeriodePopup();
    EXPECT_TRUE(page->Modifierlejustificatif1->isVisible());
    EXPECT_TRUE(page->N1->isVisible());
}

TEST_P(FrmAbsenceTest, AHolidayIsGreyAndTakesNoMark)
{
    page->SetDateJour(Holiday);
    // The whole-day key on a holiday stores nothing, and the second pupil's row is drawn in the
    // holiday background on every period.
    key('0');
    EXPECT_EQ(dayOf(Alice, Holiday), QString());
    for (int col = 1; col <= 9; ++col)
        EXPECT_EQ(page->GrdAbsence->CellAttributes(col, 2).Background, WindowsColor(16053492));
    // Leaving the holiday restores the normal background.
    page->SetDateJour(Monday);
    EXPECT_NE(page->GrdAbsence->CellAttributes(1, 2).Background, WindowsColor(16053492));
}

TEST_P(FrmAbsenceTest, DeleteClearsThePeriodAndItsJustificationThereOnly)
{
    press(u"E"_s);
    answerInfo = valider();
    key('0');
    page->GrdAbsence->SelectCell(3, 1);
    // Delete clears only the selected period (3) and leaves the shared justification on the other
    // periods.
    key(46);
    EXPECT_EQ(dayOf(Alice, Monday), Periods(1, 2, 1, "E") + u' ' + Periods(4, 9, 1, "E"));
    EXPECT_EQ(cell(3, 1), QString());
    EXPECT_EQ(cell(4, 1), u"E"_s);
    // Nothing on a day the register does not hold, nor on the pupil column.
    page->btnPlus->click();
    key(46);
    EXPECT_EQ(dayOf(Alice, Monday + 1), QString());
}

TEST_P(FrmAbsenceTest, TheRecapitulationAndTheDetailViewDescribeThePupilsYear)
{
    // 30 June, the last day of the school year, is listed too.
    insertAbsence(Alice, EncodeDate(2012, 6, 30), 2, taAbsent);
    showClass(u"1B"_s);
    showClass(u"1A"_s);
    // Monday gets a whole-day absence and Tuesday a late period 7 before the pupil is shown.
    key('0');
    page->btnPlus->click();
    press(u"R"_s);
    key('7');
    showPupil(Alice);
    EXPECT_EQ(page->Eleve(), m_ecole->FindEleve(Alice));
    // Three unjustified half-days (Monday's two halves and the end-of-year morning) and one
    // unjustified late period; no half-day is excused.
    TRecapCounts counts;
    counts.DemiJoursNonJustifies = 3;
    counts.DemiJoursAbsents = 3;
    counts.RetardsNonJustifies = 1;
    counts.Retards = 1;
    counts.MaxDemiJoursExcuses = 12;
    EXPECT_EQ(page->HtmLstRecap->Items(),
        QStringList{RecapitulatifText(counts, QFontMetrics(page->HtmLstRecap->font()))});
    // ItemLines gives the text of each drawn line with the indents dropped, so label, count and
    // total run together.
    EXPECT_EQ(page->HtmLstRecap->ItemLines(0),
        QStringList({u"½ jour injustifié:3(3)"_s, u"retard injustifié:1(1)"_s, u"½ jours excusés0/12"_s}));

    // The detail tab switches the stacked view to the detail list and hides the left panel and the
    // scroll box.
    page->TabVue->setCurrentIndex(1);
    EXPECT_EQ(page->FViews->currentWidget(), page->HtmLstDetail);
    EXPECT_FALSE(page->PanLeft->isVisible());
    EXPECT_FALSE(page->ScrollBox1->isVisible());
    const QString red = u"<FONT color=\"#FF0000\">%1</FONT>"_s;
    // Each day opens with the month header when the month changes, then a date link, an indent and
    // the day text. A text ending with a period label is followed by " heure", and one ending with
    // a half or day word is followed by an empty black span.
    const QStringList expected = {
        red.arg(u"<FONT color=\"#800000\"><B>Septembre</B></FONT><BR><IMG src=\"BlueBar\"><BR>"
                "<A href=\"12/09/2011\">lundi 12 </A>: "_s)
            + u"<IND x=\"78\">"_s + red.arg(u"<B>Journée</B>"_s) + u"<FONT color=\"#000000\"></FONT><BR>"_s,
        red.arg(u"<A href=\"13/09/2011\">mardi 13 </A>: "_s) + u"<IND x=\"78\">"_s
            + red.arg(u"<U><B>7e</B></U>"_s) + u"<FONT color=\"#000000\"> heure</FONT><BR>"_s,
        red.arg(u"<BR><FONT color=\"#800000\"><B>Juin</B></FONT><BR><IMG src=\"BlueBar\"><BR>"
                "<A href=\"30/06/2012\">samedi 30 </A>: "_s)
            + u"<IND x=\"78\">"_s + red.arg(u"<B>2e</B>"_s) + u"<FONT color=\"#000000\"> heure</FONT><BR>"_s,
    };
    EXPECT_EQ(page->HtmLstDetail->Items(), expected);

    // A date link lists that day's periods.
    QTest::mouseClick(page->HtmLstDetail->viewport(), Qt::LeftButton, {},
        page->HtmLstDetail->AnchorRect(u"13/09/2011"_s).center());
    EXPECT_TRUE(page->PanDetail->isVisible());
    EXPECT_EQ(page->HtmlLstJustif->Items(),
        QStringList{u"7h: <IND x=\"17\"><FONT color=\"#FF0000\">Retard injustifié</FONT><BR>"_s});

    // A pupil without absences.
    showPupil(Bob);
    // A pupil without absences gets one blue line, and the day panel from the previous pupil is
    // hidden.
    EXPECT_EQ(page->HtmLstDetail->Items(),
        QStringList{
            u"<BR><FONT color=\"#4040FF\"><B> Aucune absence n'a été signalée pour cet élève.</B></FONT>"_s});
    EXPECT_FALSE(page->PanDetail->isVisible());
    page->TabVue->setCurrentIndex(0);
    EXPECT_EQ(page->FViews->currentWidget(), page->GrdAbsence);
    EXPECT_TRUE(page->PanLeft->isVisible());
}

TEST_P(FrmAbsenceTest, AJustifiedCellOfTheShownPupilFillsTheDetailPanel)
{
    press(u"E"_s);
    answerInfo = valider(false, u"<b>grippe</b>"_s);
    // Period 2 of the first pupil's row is justified with remark "<b>grippe</b>".
    key('2');
    // No pupil shown yet: no panel.
    page->GrdAbsence->SelectCell(2, 1);
    EXPECT_FALSE(page->PanDetail->isVisible());
    showPupil(Alice);
    // Period 3 has no justification, so the panel stays hidden.
    page->GrdAbsence->SelectCell(3, 1);
    EXPECT_FALSE(page->PanDetail->isVisible());
    page->GrdAbsence->SelectCell(2, 1);
    EXPECT_TRUE(page->PanDetail->isVisible());
    // The same four items as JustificatifPanelItems gives: number, user and the remark escaped
    // once.
    EXPECT_EQ(page->HtmlLstJustif->Items(),
        (QStringList{u"Justificatif n°<B><FONT bgcolor=\"#FFFD00\"><IND x=\"65\">0</FONT></B><BR>"_s,
            u"Attribué par :<IND x=\"65\">SEC<BR><BR>"_s,
            u"<FONT color=\"#008000\"><U>Remarques</U></FONT>:"_s, u"&lt;b&gt;grippe&lt;/b&gt;"_s}));
}

TEST_P(FrmAbsenceTest, TheDetailDialogDrawsEachKindInItsColourOnTheSelectionBackground)
{
    // The kind being tested is set to red, while the dialog opens on a different kind.
    modeles()->FindById(MotParents)->COULEUR = 255;  // red
    TJustificatifAbsence justificatif;
    justificatif.Modele = modeles()->FindById(Certificat);
    TFrmDetailJustificatif dialog(modeles(), &justificatif);
    EXPECT_EQ(dialog.cmbJustificatif->currentText(), u"Certificat médical"_s);
    const int row = dialog.cmbJustificatif->findText(modeles()->FindById(MotParents)->LIBELLE);
    ASSERT_GE(row, 0);
    const QModelIndex index = dialog.cmbJustificatif->model()->index(row, 0);
    // Paints one list row through the box's delegate into a white image, with the given state.
    const auto draw = [&](QStyle::State state) {
        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(dialog.cmbJustificatif);
        option.rect = image.rect();
        option.state = state;
        dialog.cmbJustificatif->itemDelegate()->paint(&painter, option, index);
        return image;
    };
    // True when any pixel has exactly the given colour.
    const auto holds = [](const QImage& image, QColor colour) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == colour)
                    return true;
            }
        }
        return false;
    };
    const QImage selected = draw(QStyle::State_Enabled | QStyle::State_Selected);
    // A selected row fills the row with the selection background, checked in the top-right corner;
    // in both states the kind's red text is still drawn.
    EXPECT_EQ(selected.pixelColor(199, 0), WindowsColor(13434879));
    EXPECT_TRUE(holds(selected, WindowsColor(255)));
    const QImage plain = draw(QStyle::State_Enabled);
    EXPECT_NE(plain.pixelColor(199, 0), WindowsColor(13434879));
    EXPECT_TRUE(holds(plain, WindowsColor(255)));
}

TEST_P(FrmAbsenceTest, ChangingAJustificationAsksAndChecksFirst)
{
    struct Case {
        const char* name;
        // The kind, number and expected outcome for each case; every case starts on a fresh day.
        int kind;  // chosen in the dialog
        const char* numero;
        int answer;       // to the confirmation; 0: none asked
        QString message;  // shown instead
        QString stored;
        const char* user;
    };
    const Case cases[] = {
        {"no", Exclusion, "7", mrCustom2, QString(), Periods(1, 3, 1, "E"), "SEC"},
        {"not a number", Exclusion, "7a", 0, u"Le numéro du justificatif doit être un nombre entier."_s,
            Periods(1, 3, 1, "E"), "SEC"},
        {"yes", Exclusion, "7", mrCustom1, QString(), Periods(1, 3, 0, "X"), "DIR"},
    };
    TDateTime date = Monday;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedUtilisateur->CODE_UTILISATEUR = u"SEC"_s;
        page->SetDateJour(date);
        press(u"E"_s);
        answerInfo = valider();
        // Marks the morning, periods 1 to 5, with one new E justification.
        page->GrdAbsence->SelectCell(1, 1);
        page->Matin1->trigger();
        key(46);   // period 1 cleared...
        key('1');  // ...and marked again with a justification of its own
        // Period 3 carries the morning's justification, recorded here to check it afterwards.
        page->GrdAbsence->SelectCell(3, 1);
        TJustificatifAbsence* justificatif = page->CellJustificatif(3, 1);
        ASSERT_NE(justificatif, nullptr);
        const int id = justificatif->JUSTIF_ID;
        // Only periods 2 to 5 carry the justification being changed.
        EXPECT_EQ(page->CellJustificatif(1, 1) != justificatif, true);
        // Removes periods 4 and 5 from the database only, so the stored day holds periods 1 to 3
        // while the page still shows five.
        Exec(db(), u"DELETE FROM ABSENCES WHERE ELEVE_ID = ? AND DATE_ABS = ? AND HEURE > 3"_s,
            {Alice, DateTimeToSql(date)});
        page->GrdAbsence->SelectCell(2, 1);
        // The logged user changes before the edit, so the stored user tells whether the change was
        // written.
        LoggedUtilisateur->CODE_UTILISATEUR = u"DIR"_s;
        m_dialogs.clear();
        // No answer is queued when no confirmation is expected.
        if (c.answer)
            m_dialogs.answerNext(c.answer);
        answerDetail = [&](TFrmDetailJustificatif& dialog) {
            EXPECT_EQ(dialog.cmbJustificatif->currentText(), u"Mot des parents"_s);
            dialog.cmbJustificatif->setCurrentIndex(
                dialog.cmbJustificatif->findText(modeles()->FindById(c.kind)->LIBELLE));
            dialog.edNumero->setText(QLatin1String(c.numero));
            dialog.BitBtn1->click();
        };
        page->Modifierlejustificatif1->trigger();
        if (c.message.isEmpty()) {
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text, u"Confirmez-vous la modification de ce justificatif ?"_s);
        } else {
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text, c.message);
        }
        // Fields 1 and 2 of the stored day are periods 2 and 3, which carry the changed
        // justification; period 1 has its own.
        EXPECT_EQ(storedDay(Alice, date).section(u' ', 1, 2), c.stored.section(u' ', 1, 2));
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM JUSTIFICATIFS WHERE JUSTIF_ID = ? AND USER_CODE = ?"_s,
                      {id, QLatin1String(c.user)}),
            1);
        // The in-memory justification takes the new kind only when the change was confirmed.
        EXPECT_EQ(justificatif->Modele->CODE_JUSTIF, c.answer == mrCustom1 ? u"X"_s : u"E"_s);
        date += 1;
    }
}

TEST_P(FrmAbsenceTest, ConsultationShowsOnlyTheDetailAndIgnoresKeys)
{
    insertAbsence(Alice, Monday, 1, taAbsent);
    page.reset();
    page = makePage();
    // Setup with true builds the page for consultation: no grid rows, top panel, tabs or recap,
    // only the detail list.
    page->Setup(m_ecole.get(), true);
    showPupil(Alice);
    EXPECT_TRUE(page->IsConsultation());
    EXPECT_EQ(page->GrdAbsence->RowCount(), 0);
    EXPECT_FALSE(page->PanTop->isVisible());
    EXPECT_FALSE(page->TabVue->isVisible());
    EXPECT_FALSE(page->PanRecapitulatif->isVisible());
    EXPECT_EQ(page->FViews->currentWidget(), page->HtmLstDetail);
    ASSERT_EQ(page->HtmLstDetail->Count(), 1);
    EXPECT_TRUE(page->HtmLstDetail->Items().first().contains(u"lundi 12 "_s));
    // Keys in consultation mode change nothing; the one stored absence stays.
    key('0');
    key(46);
    EXPECT_EQ(dayOf(Alice, Monday), Periods(1, 1, 1));
}

TEST_P(FrmAbsenceTest, AnotherClassAndClosingFreeTheRegistersSoTheyAreReadAgain)
{
    // Inserted after the class was read, so the grid does not show it.
    insertAbsence(Alice, Monday, 5, taAbsent);
    EXPECT_EQ(cell(5, 1), QString());
    // Dispatching the class already shown does not read again.
    showClass(u"1A"_s);  // the class shown: nothing read
    EXPECT_EQ(cell(5, 1), QString());
    // Switching to another class and back reads the register again and shows the inserted absence.
    showClass(u"1B"_s);
    showClass(u"1A"_s);
    EXPECT_EQ(cell(5, 1), u"O"_s);

    insertAbsence(Bob, Monday, 6, taAbsent);
    TEleve* bob = m_ecole->FindEleve(Bob);
    // The pupil's in-memory register was read before the insert and so does not hold it yet.
    EXPECT_EQ(memoryDay(*bob->Absences(), Monday), QString());
    page->close();
    // After close the register holds the row inserted later, so it was freed and read again.
    EXPECT_EQ(memoryDay(*bob->Absences(), Monday), u"6:1:-"_s);
}

TEST_P(FrmAbsenceTest, TheMouseAndTheArrowKeysMakeARowsPupilCurrent)
{
    THyperGrid* grid = page->GrdAbsence;
    // Clicks the centre of a cell, mapped from grid to viewport coordinates.
    const auto click = [grid](int col, int row) {
        const QPoint point = grid->viewport()->mapFrom(grid, grid->CellRect(col, row).center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
    };
    // A click on a row makes its pupil current, for the page and globally, and fills the recap.
    click(2, 2);
    EXPECT_EQ(CurrentEleve, m_ecole->FindEleve(Bob));
    EXPECT_EQ(page->Eleve(), m_ecole->FindEleve(Bob));
    EXPECT_EQ(page->HtmLstRecap->Count(), 1);
    grid->setFocus();
    // Moving up a row changes the current pupil too.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(CurrentEleve, m_ecole->FindEleve(Alice));
    EXPECT_EQ(page->Eleve(), m_ecole->FindEleve(Alice));
    // A double click marks the period of its column with the code down.
    const QPoint point = grid->viewport()->mapFrom(grid, grid->CellRect(4, 2).center());
    // A double click arrives as a click, then the double click itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(dayOf(Bob, Monday), Periods(4, 4, 1));
}

TEST_P(FrmAbsenceTest, TheRecapitulationFoldsAndARightPressSelectsTheCellForTheMenu)
{
    // The button folds the recap panel down to 27 pixels and hides its list; a second press opens
    // it at 90.
    page->SpeedButton1->click();
    EXPECT_EQ(page->PanRecapitulatif->height(), 27);
    EXPECT_FALSE(page->HtmLstRecap->isVisible());
    page->SpeedButton1->click();
    EXPECT_EQ(page->PanRecapitulatif->height(), 90);
    EXPECT_TRUE(page->HtmLstRecap->isVisible());

    THyperGrid* grid = page->GrdAbsence;
    const QPoint point = grid->viewport()->mapFrom(grid, grid->CellRect(5, 2).center());
    // A right press moves the selection to the pressed cell, so the popup action that follows
    // marks the second pupil's row.
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, point);
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, point);
    EXPECT_EQ(grid->Col(), 5);
    EXPECT_EQ(grid->Row(), 2);
    page->Journe1->trigger();
    EXPECT_EQ(dayOf(Bob, Monday), Periods(1, 9, 1));
}

TEST_P(FrmAbsenceTest, AJustificationChangedElsewhereIsReadAgainAndNothingIsWritten)
{
    press(u"E"_s);
    answerInfo = valider(false, u"mine"_s);
    key('0');
    // The id identifies the justification row that is changed behind the page.
    const int id = page->CellJustificatif(1, 1)->JUSTIF_ID;
    Exec(db(), u"UPDATE JUSTIFICATIFS SET REMARQUES = 'theirs' WHERE JUSTIF_ID = ?"_s, {id});
    // The first dialog call is the confirmation, answered yes; the second is the concurrency
    // message.
    m_dialogs.answerNext(mrCustom1);
    answerDetail = [this](TFrmDetailJustificatif& dialog) {
        dialog.cmbJustificatif->setCurrentIndex(
            dialog.cmbJustificatif->findText(modeles()->FindById(Exclusion)->LIBELLE));
        dialog.BitBtn1->click();
    };
    m_dialogs.clear();
    page->Modifierlejustificatif1->trigger();
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(m_dialogs.calls().at(1).text, EConcurrentChange::Message());
    // The day keeps its E marks and the page reloads the justification as stored, with the other
    // remark.
    EXPECT_EQ(dayOf(Alice, Monday), Periods(1, 9, 1, "E"));
    // The page shows the justification as stored.
    EXPECT_EQ(cell(1, 1), u"E"_s);
    EXPECT_EQ(page->CellJustificatif(1, 1)->REMARQUES, u"theirs"_s);
}

namespace {

// Pupil names from the grid, skipping title row 0.
QStringList RowTexts(const THyperGrid& grid)
{
    QStringList texts;
    for (int row = 1; row < grid.RowCount(); ++row)
        texts.append(grid.Cell(0, row));
    return texts;
}

// The pupils of the class as the school tree lists them.
QStringList TreeTexts(TEcole* ecole, const QString& classe)
{
    QTreeWidget tree;
    FillEcoleTree(ecole, &tree, true, EcoleTreeClasses, false);
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = tree.topLevelItem(i);
        if (node->text(0) != classe)
            continue;
        for (int j = 0; j < node->childCount(); ++j)
            texts.append(node->child(j)->text(0));
    }
    return texts;
}

}  // namespace

TEST_P(FrmAbsenceTest, TheRowsKeepTheTreesOrderAndTakeAPupilEnrolledDuringTheSession)
{
    // Surnames that differ only by case: read surname first they come in
    // another order than the whole names the tree sorts.
    const TDateTime start = EncodeDate(Year1, 9, 1);
    // Two surnames that differ only by case, sorted by whole name as the tree does: "BERNARD Anne"
    // before "Bernard Camille".
    InsertEleve(db(), 40, u"Bernard"_s, u"Camille"_s, u"W"_s, 0);
    InsertEleve(db(), 41, u"BERNARD"_s, u"Anne"_s, u"W"_s, 0);
    InsertEtude(db(), {60, 40, Year1, u"1A"_s, u"GEN"_s, {}, start, 0, {}, 0, 0});
    InsertEtude(db(), {61, 41, Year1, u"1A"_s, u"GEN"_s, {}, start, 0, {}, 0, 0});
    // The page and the school are rebuilt so the new pupils are read.
    page.reset();
    m_ecole = std::make_unique<TEcole>(dataModule(), Year1);
    CurrentEcole = m_ecole.get();
    page = makePage();
    showClass(u"1A"_s);
    EXPECT_EQ(RowTexts(*page->GrdAbsence),
        (QStringList{u"BERNARD Anne"_s, u"Bernard Camille"_s, u"DUBOIS Alice"_s, u"MARTIN Bob"_s}));
    EXPECT_EQ(RowTexts(*page->GrdAbsence), TreeTexts(m_ecole.get(), u"1A"_s));

    // Enrolled as the wizard does it, then chosen in the tree while the
    // register shows her class.
    auto* zoe = new TEleve(m_ecole.get());
    zoe->NOM = u"AUBRY"_s;
    zoe->PRENOM = u"Zoé"_s;
    zoe->SEXE_TYPE = u"W"_s;
    m_ecole->AddEleve(zoe);
    m_ecole->Save();
    auto* etude = new TEtude;
    etude->CLASSE_CODE = u"1A"_s;
    etude->GRILLE_CODE = u"GEN"_s;
    etude->DATE_INSCRIPTION = Monday;
    zoe->SetEtude(etude);
    CurrentEleve = zoe;
    CurrentClasse = zoe->Classe();
    page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    const QStringList expected{
        u"AUBRY Zoé"_s, u"BERNARD Anne"_s, u"Bernard Camille"_s, u"DUBOIS Alice"_s, u"MARTIN Bob"_s};
    EXPECT_EQ(RowTexts(*page->GrdAbsence), expected);
    EXPECT_EQ(RowTexts(*page->GrdAbsence), TreeTexts(m_ecole.get(), u"1A"_s));
    // The selection moves to her row, which is row 1 because she sorts first.
    EXPECT_EQ(page->GrdAbsence->CellObject(0, page->GrdAbsence->Row()), zoe);
    // Marks her period 2 in row 1.
    key('2');
    EXPECT_EQ(dayOf(zoe->Id, Monday), Periods(2, 2, 1));
    EXPECT_EQ(cell(2, 1), u"O"_s);

    // The register opened again later in the session.
    page.reset();
    page = makePage();
    showClass(u"1A"_s);
    EXPECT_EQ(RowTexts(*page->GrdAbsence), expected);
    EXPECT_EQ(cell(2, 1), u"O"_s);
}

TEST_P(FrmAbsenceTest, TheClosedKindBoxDrawsTheKindBoldInItsColourAsLetterAndLabel)
{
    modeles()->FindById(Certificat)->COULEUR = 255;  // red
    TJustificatifAbsence justificatif;
    justificatif.Modele = modeles()->FindById(Certificat);
    // The dialog opens on the red kind, and the closed box shows it in bold.
    TFrmDetailJustificatif dialog(modeles(), &justificatif);
    dialog.show();
    QComboBox* box = dialog.cmbJustificatif;
    const QImage image = box->grab().toImage();
    // The columns the kind's red is drawn in.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 160 && colour.green() < 90 && colour.blue() < 90) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    ASSERT_GE(first, 0) << "the kind is not drawn in its colour";
    const QString text = u"B : Certificat médical"_s;
    QFont bold = box->font();
    bold.setBold(true);
    // Bold and regular widths must differ by more than 8 pixels, so a tolerance of 4 can only
    // match the bold width.
    const int boldWidth = QFontMetrics(bold).horizontalAdvance(text);
    // Wide apart enough for the width drawn to tell the two fonts apart.
    ASSERT_GT(boldWidth - QFontMetrics(box->font()).horizontalAdvance(text), 8);
    EXPECT_NEAR(last - first + 1, boldWidth, 4);
    // The tooltip holds the full "letter : label" text.
    EXPECT_EQ(box->toolTip(), text);
}

TEST_P(FrmAbsenceTest, TheButtonsOfTheShownConfirmationDecideTheJustificationsChange)
{
    // Real message boxes replace the recording service, so the test clicks the shown buttons; the
    // recording service is restored at the end.
    QtDialogService shown;
    SetDialogService(&shown);
    press(u"E"_s);
    answerInfo = valider();
    key('0');
    page->GrdAbsence->SelectCell(1, 1);
    // The detail dialog runs modally too, so both nested modal loops really run.
    page->ExecDetailJustificatif = [](TFrmDetailJustificatif& dialog) { return dialog.exec(); };
    struct Case {
        const char* button;
        const char* text;
        QString stored;
        const char* shown;
    };
    const Case cases[] = {
        {"taskButton1", "Non", Periods(1, 9, 1, "E"), "E"},
        {"taskButton0", "Oui", Periods(1, 9, 0, "X"), "X"},
    };
    const QString exclusion = modeles()->FindById(Exclusion)->LIBELLE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList questions;
        // The detail dialog, then its confirmation, as a user meets them.
        QTimer::singleShot(0, [&] {
            auto* detail = qobject_cast<TFrmDetailJustificatif*>(QApplication::activeModalWidget());
            ASSERT_NE(detail, nullptr);
            detail->cmbJustificatif->setCurrentIndex(detail->cmbJustificatif->findText(exclusion));
            QTimer::singleShot(0, [&] {
                auto* confirmation = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(confirmation, nullptr);
                ASSERT_NE(confirmation, detail);
                // Records the question, so the test can check that exactly one confirmation was
                // asked.
                questions << confirmation->findChild<QLabel*>(u"taskText"_s)->text();
                auto* button = confirmation->findChild<QPushButton*>(QLatin1String(c.button));
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), QLatin1String(c.text));
                QTest::mouseClick(button, Qt::LeftButton);
            });
            QTest::mouseClick(detail->BitBtn1, Qt::LeftButton);
        });
        page->Modifierlejustificatif1->trigger();
        EXPECT_EQ(questions, QStringList{u"Confirmez-vous la modification de ce justificatif ?"_s});
        EXPECT_EQ(dayOf(Alice, Monday), c.stored);
        EXPECT_EQ(cell(1, 1), QLatin1String(c.shown));
    }
    SetDialogService(&m_dialogs);
}

namespace {

// Whether the editor shows its whole text: QLineEdit keeps two pixels on
// each side and one for the cursor.
bool ShowsWholeText(const QDateEdit& edit)
{
    // Null when the date edit has no inner line edit, which then counts as not showing the text.
    const QLineEdit* line = edit.findChild<QLineEdit*>();
    return line
        && QFontMetrics(line->font()).horizontalAdvance(line->text()) + 5 <= line->contentsRect().width();
}

}  // namespace

TEST_P(FrmAbsenceTest, TheDayBoxesShowTheWholeLongDateInFrenchAndGerman)
{
    const QString langue = GlobalParams.Langue;
    struct Case {
        const char* langue;
        QDate date;
        const char* shown;
    };
    const Case cases[] = {
        {"F", QDate(2026, 9, 30), "mercredi 30 septembre 2026"},
        {"F", QDate(2026, 12, 13), "dimanche 13 décembre 2026"},
        {"D", QDate(2026, 9, 30), "Mittwoch, 30. September 2026"},
        {"D", QDate(2026, 12, 13), "Sonntag, 13. Dezember 2026"},
        {"D", QDate(2026, 9, 24), "Donnerstag, 24. September 2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        GlobalParams.Langue = QLatin1String(c.langue);
        // The host panel of the main window at its default size.
        page = makePage();
        page->resize(1010, 760);
        showClass(u"1A"_s);
        page->SetDateJour(DateTimeFromQDate(c.date));
        EXPECT_EQ(page->dtDateJour->text(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(ShowsWholeText(*page->dtDateJour));
        // The plus button must still fit inside the left panel with the long date.
        EXPECT_TRUE(page->btnPlus->geometry().right() < page->PanLeft->width());

        TFrmInfoAbsence dialog;
        // The range dialog with dates shown and the case's day in both boxes.
        dialog.Setup(true, true, QString(), DateTimeFromQDate(c.date), nullptr, true, true);
        dialog.show();
        EXPECT_EQ(dialog.dtpDate1->text(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(ShowsWholeText(*dialog.dtpDate1));
        EXPECT_TRUE(ShowsWholeText(*dialog.dtpDate2));
    }
    // Restores the language for later tests.
    GlobalParams.Langue = langue;
}

namespace {

// The stretches of dark columns of a grabbed text line, from x on; blanks
// narrower than a few pixels (between letters, within a number) join them.
QList<QPair<int, int>> InkStretches(const QImage& image, int top, int bottom, int x)
{
    // Gaps of up to three blank columns join the stretches on either side.
    constexpr int JoinedBlank = 3;
    QList<QPair<int, int>> stretches;
    for (; x < image.width(); ++x) {
        bool ink = false;
        // A column counts as ink when any pixel in its rows is darker than gray 160.
        for (int y = std::max(0, top); y < std::min(bottom, image.height()) && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 160;
        if (!ink)
            continue;
        if (!stretches.isEmpty() && x - stretches.last().second <= JoinedBlank)
            stretches.last().second = x;
        else
            stretches.append({x, x});
    }
    return stretches;
}

}  // namespace

// Drawn in the page's list at the main window's default size, each label of
// the recapitulation stands clear of its count, each count of its total,
// and the whole line stays inside the list, whatever the counts.
TEST_P(FrmAbsenceTest, TheRecapitulationsLabelsCountsAndTotalsNeverTouch)
{
    // The main window's default size, so the list's width matches what a user sees.
    page->resize(1010, 760);
    showPupil(Alice);
    THtmlList* list = page->HtmLstRecap;
    ASSERT_TRUE(list->isVisible());
    const QFontMetrics metrics(list->font());
    const QStringList labels{u"½ jour injustifié:"_s, u"retard injustifié:"_s, u"½ jours excusés"_s};
    struct Case {
        int nonJustifies, absents, retardsNon, retards, excuses, max;
    };
    // The cases run from usual counts through all zeros to three-digit counts, the widest text the
    // columns must hold.
    const Case cases[] = {
        {3, 7, 1, 4, 1, 12},
        {0, 0, 0, 0, 0, 0},
        {12, 98, 9, 45, 12, 12},
        {128, 365, 117, 240, 20, 120},
    };
    for (const Case& c : cases) {
        TRecapCounts counts;
        counts.DemiJoursNonJustifies = c.nonJustifies;
        counts.DemiJoursAbsents = c.absents;
        counts.RetardsNonJustifies = c.retardsNon;
        counts.Retards = c.retards;
        counts.DemiJoursExcuses = c.excuses;
        counts.MaxDemiJoursExcuses = c.max;
        list->SetItems({RecapitulatifText(counts, metrics)});
        const QImage image = list->viewport()->grab().toImage();
        for (int line = 0; line < 3; ++line) {
            SCOPED_TRACE(list->ItemLines(0).value(line).toStdString());
            // Each item line is one font height tall, starting at the top of the viewport.
            const int top = line * metrics.height();
            // The label is taken to end 2 pixels past its advance, and ink is looked for only
            // after that.
            const int labelEnd = 2 + metrics.horizontalAdvance(labels[line]);
            ASSERT_FALSE(InkStretches(image, top, top + metrics.height(), 0).isEmpty())
                << "the label is drawn";
            const QList<QPair<int, int>> after = InkStretches(image, top, top + metrics.height(), labelEnd);
            // The count (and the total) apart, each as one text.
            ASSERT_EQ(after.size(), line < 2 ? 2 : 1);
            // More than three blank pixels between the label's end and the count.
            EXPECT_GT(after.first().first - labelEnd, 3);
            EXPECT_LT(after.last().second, image.width() - 2) << "whole inside the list";
        }
    }
}

TEST_P(FrmAbsenceTest, TheDetailPanelShowsALongRemarkWholeOverSeveralLines)
{
    page->resize(1010, 760);
    const QString remark = u"Certificat remis par la mère le lendemain, le médecin prolonge le repos "
                           "jusqu'au vendredi ; à revoir avec l'éducateur de la classe avant le conseil."_s;
    press(u"E"_s);
    answerInfo = valider(false, remark);
    key('2');
    showPupil(Alice);
    page->GrdAbsence->SelectCell(2, 1);
    ASSERT_TRUE(page->PanDetail->isVisible());
    THtmlList* list = page->HtmlLstJustif;
    ASSERT_EQ(list->Count(), 4);
    // Item 3 is the remark, which wraps over several lines; joined with spaces they give back the
    // exact remark.
    const QStringList lines = list->ItemLines(3);
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(u' '), remark);
    for (int i = 0; i < list->Count(); ++i)
        EXPECT_LE(list->ItemRight(i), list->viewport()->width()) << i;

    // The day's detail of the second tab says it the same way.
    page->TabVue->setCurrentIndex(1);
    // The anchor of the day with the remark shows the same panel from the detail tab.
    page->HtmLstDetailAnchorClick(u"12/09/2011"_s);
    ASSERT_TRUE(page->PanDetail->isVisible());
    bool found = false;
    for (int i = 0; i < list->Count(); ++i) {
        EXPECT_LE(list->ItemRight(i), list->viewport()->width()) << i;
        // Here the remark is in one of the day's items, not at a fixed index.
        found = found || list->ItemLines(i).join(u' ').contains(remark);
    }
    EXPECT_TRUE(found);
}

}  // namespace FrmAbsenceTestFile
