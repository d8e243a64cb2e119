/*
 * Drives the report-card locking page TFrmBulletinVerouillage the way a user would, against a
 * school built on each database backend. SetUp adds three models to the fixture's school: model M
 * with its first period open, Examens used by the LatCard class, and Ancien used by a class of
 * Year1. The helpers click the model radio buttons (chooseModele), the grid's state cells
 * (clickState) and the wizard buttons (press). stored reads OUVERT back from the database and
 * shown reads the grid. SchoolRereader rebuilds CurrentEcole each time the page sends a year
 * change, which the page does when it opens and when it ends, so the tests can count rereads and
 * check what the new school sees.
 */
#include "attribution/FrmBulletinVerouillage.h"
#include "MemorySettings.h"
#include "ReportCardSchool.h"
#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "model/Ecole.h"
#include "model/ModelesBulletins.h"
#include "widgets/HyperGrid.h"
#include "widgets/WizardFrame.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace FrmBulletinVerouillageTestFile {

using namespace ReportCardSchool;

namespace {

// Does what the main window does on WM_ORVO_ANNEE_CHANGED: a fresh school
// of the displayed year, the former one kept (the page may still point
// into it).
class SchoolRereader : public TOrvoForm {
public:
    explicit SchoolRereader(TDataModule1& dataModule)
        : FDataModule(dataModule)
    {
        // Registering this message routes the page's year-change notice to WMAnneeChanged, the
        // only way Rereads grows.
        DeclareMessages({WM_ORVO_ANNEE_CHANGED});
    }
    // Counts rebuilds: 1 once SetUp has shown the page, plus one for each Terminer, Annuler or
    // close.
    int Rereads = 0;

protected:
    void WMAnneeChanged() override
    {
        ++Rereads;
        // Each rebuild appends a new TEcole and keeps the earlier ones alive, so pointers the page
        // took before a rebuild stay valid until TearDown.
        FSchools.push_back(std::make_unique<TEcole>(FDataModule, Year2));
        // The tests read the stored states through CurrentEcole, so it must point to the newest
        // school and not to the one the page edited.
        CurrentEcole = FSchools.back().get();
    }

private:
    TDataModule1& FDataModule;
    std::vector<std::unique_ptr<TEcole>> FSchools;
};

// Model ids written by SetUp's SQL, kept apart from the fixture's own model Modele.
enum { Examens = 4, Ancien = 5 };

class FrmBulletinVerouillageTest : public ReportCardTest {
protected:
    void SetUp() override
    {
        ReportCardTest::SetUp();
        // The base SetUp may skip an unavailable backend or fail, and building on a missing
        // database would only add noise.
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<PeriodeSpec> periodes = DefaultPeriodes();
        // The appended period gives model M the third "Période" row that the tests click.
        periodes.push_back({1, EncodeDate(2013, 3, 1), EncodeDate(2013, 6, 28), 20, 0, 0});
        Build(db(), 1, periodes);
        // Model 3 (grid 2A) has its first period open; 2B takes the
        // examinations' model; a third model serves only another year.
        Exec(db(),
            QStringLiteral("UPDATE BULLETIN_MODELE_PERIODE SET OUVERT = '1' WHERE MODELEID = 3 "
                           "AND PERIODENUM = 1"));
        // Each extra model gets two sessions with only session 2 open ("1") and session 1 closed
        // ("0"), so Examens starts as "Session 1 Fermé, Session 2 Ouvert".
        for (const int id : {int(Examens), int(Ancien)}) {
            Exec(db(),
                QStringLiteral(
                    "INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (?, ?, 1)"),
                {id, id == Examens ? QStringLiteral("Examens") : QStringLiteral("Ancien")});
            for (int num = 1; num <= 2; ++num) {
                Exec(db(),
                    QStringLiteral("INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, "
                                   "TYPE_PERIODE, OUVERT, COTE_TOTAL) VALUES (?, ?, ?, 1, ?, 20)"),
                    {id, num, QStringLiteral("Session %1").arg(num),
                        num == 2 ? QStringLiteral("1") : QStringLiteral("0")});
            }
        }
        // The LatCard class now uses Examens, which puts it on the page's list next to M.
        Exec(db(), QStringLiteral("UPDATE BULLETIN_CLASSE SET MODELEID = ? WHERE BULLETINCLASSEID = ?"),
            {int(Examens), int(LatCard)});
        // Class 60 belongs to Year1 and uses Ancien, so Ancien must not appear in the list and
        // Terminer must leave its periods as they are.
        Exec(db(),
            QStringLiteral(
                "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, "
                "MODELEID) VALUES (60, '2A', 'GEN', ?, ?)"),
            {Year1, int(Ancien)});
        reloadSchool();
        // The rereader is created before the page so that it already catches the year change sent
        // when the page opens; the first test expects Rereads == 1.
        m_rereader = std::make_unique<SchoolRereader>(dataModule());
        m_page = std::make_unique<TFrmBulletinVerouillage>();
        // Gives the grid enough room that the cell centres clickState aims at lie inside the
        // viewport.
        m_page->resize(900, 500);
        m_page->show();
    }

    void TearDown() override
    {
        // The page goes first, while the schools it may point into (held by the rereader) still
        // exist.
        m_page.reset();
        m_rereader.reset();
        ReportCardTest::TearDown();
    }

    // OUVERT of each period of the model, in number order.
    QStringList stored(int modele)
    {
        // An OUVERT left NULL reads back as an empty QString, which is how model M's periods 2 and
        // 3 appear before any Terminer.
        QStringList values;
        QSqlQuery query(db());
        query.prepare(QStringLiteral(
            "SELECT OUVERT FROM BULLETIN_MODELE_PERIODE WHERE MODELEID = ? ORDER BY PERIODENUM"));
        query.addBindValue(modele);
        // EXPECT and not ASSERT, because this helper returns a value; a failed query gives an
        // empty list that the caller's comparison then reports.
        EXPECT_TRUE(query.exec());
        while (query.next())
            values.append(query.value(0).toString());
        return values;
    }

    void chooseModele(int index)
    {
        // Radio buttons are found by object name rbModele<index>, with index in tree order (0 is
        // M, 1 is Examens); the ASSERT ends only this helper, so callers continue.
        auto* radio = m_page->treeModele->findChild<QRadioButton*>(QStringLiteral("rbModele%1").arg(index));
        ASSERT_NE(radio, nullptr);
        // A real mouse click inside the button, near its left edge and at mid-height, so the page
        // reacts through the same signal a user would fire.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
    }

    void clickState(int row)
    {
        THyperGrid* grid = m_page->grdPeriode;
        // CellRect is in grid coordinates, but mouse events go to the viewport, so the centre is
        // mapped; column 1 holds the state and row 0 is the header, so period n is row n.
        const QPoint point = grid->viewport()->mapFrom(grid, grid->CellRect(1, row).center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
    }

    // Each period's label and state text, and the state cell's colour.
    QStringList shown()
    {
        THyperGrid* grid = m_page->grdPeriode;
        QStringList rows;
        // Starts at row 1 to skip the "Périodes / Etat" header; each entry reads like "Période 1
        // Ouvert vert".
        for (int row = 1; row < grid->RowCount(); ++row) {
            const QColor colour = grid->CellAttributes(1, row).Background;
            // A background matching neither page colour is shown by its hex name, so an unexpected
            // colour appears in the failure message.
            rows.append(grid->Cell(0, row) + u' ' + grid->Cell(1, row) + u' '
                + (colour == TFrmBulletinVerouillage::OpenColor          ? QStringLiteral("vert")
                        : colour == TFrmBulletinVerouillage::ClosedColor ? QStringLiteral("rouge")
                                                                         : colour.name()));
        }
        return rows;
    }

    // Clicks the wizard's own button, so Finish and Cancel go through the page's handlers.
    void press(TWizardButton button) { QTest::mouseClick(m_page->wmWizard1->Button(button), Qt::LeftButton); }

    std::unique_ptr<SchoolRereader> m_rereader;
    std::unique_ptr<TFrmBulletinVerouillage> m_page;
};

TEST_P(FrmBulletinVerouillageTest, ListsTheModelsOfTheYearsGridsWithTheirStates)
{
    EXPECT_EQ(m_page->windowTitle(), QStringLiteral("Vérrouillage de l'encodage des points du bulletin"));
    // The school was read again for the page, which works on the new one.
    EXPECT_EQ(m_rereader->Rereads, 1);
    // Labels are read from the radio buttons set as item widgets in column 0, in tree order.
    QStringList labels;
    for (int i = 0; i < m_page->treeModele->topLevelItemCount(); ++i) {
        labels.append(
            static_cast<QRadioButton*>(m_page->treeModele->itemWidget(m_page->treeModele->topLevelItem(i), 0))
                ->text());
    }
    // Ancien is missing because its only class belongs to another year.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("M"), QStringLiteral("Examens")}));
    ASSERT_EQ(m_page->Modeles().size(), 2);
    // The page holds the same model object as the rebuilt CurrentEcole, so it works on the school
    // read for it and not on an earlier one.
    EXPECT_EQ(m_page->Modeles().at(0), CurrentEcole->ModelesBulletins()->FindById(Modele));
    // Until a model is chosen, the grid has only its header row.
    EXPECT_EQ(m_page->grdPeriode->RowCount(), 1);
    EXPECT_EQ(m_page->grdPeriode->Cell(0, 0), QStringLiteral("Périodes"));
    EXPECT_EQ(m_page->grdPeriode->Cell(1, 0), QStringLiteral("Etat"));
    // Back and Next are hidden, which leaves Terminer and Annuler as the only ways to end the
    // page.
    EXPECT_FALSE(m_page->wmWizard1->Button(TWizardButton::Back)->isVisible());
    EXPECT_FALSE(m_page->wmWizard1->Button(TWizardButton::Next)->isVisible());
    EXPECT_EQ(m_page->wmWizard1->Button(TWizardButton::Finish)->text(), QStringLiteral("&Terminer"));
    EXPECT_EQ(m_page->wmWizard1->Button(TWizardButton::Cancel)->text(), QStringLiteral("Annuler"));

    // Choosing model M fills the grid: only period 1 is open, as SetUp stored it.
    chooseModele(0);
    EXPECT_EQ(m_page->Modele(), m_page->Modeles().at(0));
    EXPECT_EQ(shown(),
        (QStringList{QStringLiteral("Période 1 Ouvert vert"), QStringLiteral("Période 2 Fermé rouge"),
            QStringLiteral("Période 3 Fermé rouge")}));
    chooseModele(1);
    EXPECT_EQ(shown(),
        (QStringList{QStringLiteral("Session 1 Fermé rouge"), QStringLiteral("Session 2 Ouvert vert")}));
    // No cell becomes current.
    clickState(1);
    // The state column reacts to a click without making the cell current, so Row() stays -1.
    EXPECT_EQ(m_page->grdPeriode->Row(), -1);
}

TEST_P(FrmBulletinVerouillageTest, OpeningAPeriodClosesTheOthersAndTerminerWritesEveryModel)
{
    chooseModele(0);
    // Opening period 3 closes period 1, so the model keeps at most the one period the user opened.
    clickState(3);
    EXPECT_EQ(shown(),
        (QStringList{QStringLiteral("Période 1 Fermé rouge"), QStringLiteral("Période 2 Fermé rouge"),
            QStringLiteral("Période 3 Ouvert vert")}));
    // Closing the only open period of the other model leaves it none.
    chooseModele(1);
    // Clicking the only open session closes it, and nothing else is opened in its place.
    clickState(2);
    EXPECT_EQ(shown(),
        (QStringList{QStringLiteral("Session 1 Fermé rouge"), QStringLiteral("Session 2 Fermé rouge")}));
    // The clicks changed only the page's copy; the database still has period 1 open and NULL for
    // the other two.
    EXPECT_EQ(stored(Modele), (QStringList{QStringLiteral("1"), QString(), QString()}))
        << "nothing before Terminer";

    // Terminer writes every listed model, including the one not shown at the time.
    press(TWizardButton::Finish);

    // Terminer writes an explicit "0" for the periods that were NULL, not only for the ones that
    // changed.
    EXPECT_EQ(stored(Modele), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(stored(Examens), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    // Ancien is not on the page, so Terminer leaves its stored states as SetUp wrote them.
    EXPECT_EQ(stored(Ancien), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_FALSE(m_page->isVisible());
    // A successful save shows no dialog.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    // The displayed school was read again and sees the stored states.
    EXPECT_EQ(m_rereader->Rereads, 2);
    // LastOpenIndex is zero-based: period 3 open gives 2, and no open period gives -1, as for
    // Examens.
    EXPECT_EQ(CurrentEcole->ModelesBulletins()->FindById(Modele)->Periodes->LastOpenIndex(), 2);
    EXPECT_EQ(CurrentEcole->ModelesBulletins()->FindById(Examens)->Periodes->LastOpenIndex(), -1);
}

TEST_P(FrmBulletinVerouillageTest, AnnulerOrLeavingWritesNothingAndTheSchoolIsReadAgain)
{
    // Both endings run on one page and one fixture, one after the other, so each pass records its
    // own baseline of rereads.
    const std::vector<std::pair<const char*, std::function<void()>>> endings{
        {"Annuler", [this] { press(TWizardButton::Cancel); }},
        {"another page or year", [this] { m_page->close(); }},
    };
    // SCOPED_TRACE names the ending in any failure from this pass.
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        // The previous ending hid the page, so it is shown again first.
        m_page->show();
        // Baseline taken after show, so the check below counts only the reread caused by the
        // ending.
        const int rereads = m_rereader->Rereads;
        chooseModele(0);
        clickState(2);
        // Clicking period 2 opens it and closes period 1, so the grid's second row (index 1 of
        // shown) reads "Ouvert".
        ASSERT_EQ(shown().value(1), QStringLiteral("Période 2 Ouvert vert"));
        // The ribbon's quick-access commands write nothing either.
        for (const int message : {WM_ORVO_SAVE, WM_ORVO_NEW, WM_ORVO_EDIT, WM_ORVO_DELETE})
            m_page->Dispatch(message);
        // None of the ribbon commands above closed the page.
        EXPECT_TRUE(m_page->isVisible());

        // Each ending must hide the page, leave the database untouched and cause one more reread.
        end();

        EXPECT_FALSE(m_page->isVisible());
        // Still only period 1 open: the toggle to period 2 was dropped.
        EXPECT_EQ(stored(Modele), (QStringList{QStringLiteral("1"), QString(), QString()}));
        // The rebuilt school drops the page's unsaved copy, so period 1 (index 0) is still the
        // open one.
        EXPECT_EQ(m_rereader->Rereads, rereads + 1);
        // No page sees the state toggled and never saved.
        EXPECT_EQ(CurrentEcole->ModelesBulletins()->FindById(Modele)->Periodes->LastOpenIndex(), 0);
    }
}

TEST_P(FrmBulletinVerouillageTest, ADateChangedElsewhereFailsTheLockingAndIsNeverPutBack)
{
    // The model is chosen first, so the page holds the periods as they were before the other
    // workstation's change.
    chooseModele(0);
    // Another workstation moves the end of the second period.
    MemorySettings otherSettings;
    // A second data module on the same target acts as another workstation with its own connection.
    TDataModule1 other(otherSettings);
    other.Connect(target());
    // fin is the new end of period 2, written by the other workstation and checked again at the
    // end.
    const TDateTime fin = EncodeDate(2013, 2, 15);
    {
        // The scope ends the other workstation's models before the page saves, so only the stored
        // change is left for the page to meet.
        TModelesBulletins modeles(other);
        TModeleBulletinPeriode* periode = modeles.FindById(Modele)->Periodes->GetItem(1);
        periode->DATE_FIN = fin;
        modeles.FindById(Modele)->Periodes->Add(periode);
        modeles.FindById(Modele)->Periodes->Save();
    }
    // Reads period 2's end straight from the database, outside both data modules.
    const auto storedFin = [&] {
        return DateTimeFromSql(Scalar(db(),
            QStringLiteral(
                "SELECT DATE_FIN FROM BULLETIN_MODELE_PERIODE WHERE MODELEID = ? AND PERIODENUM = 2"),
            {int(Modele)}));
    };
    // The other workstation's date is stored before the page tries to save.
    ASSERT_EQ(storedFin(), fin);
    // Snapshot of model M's states, compared after the refused save.
    const QStringList before = stored(Modele);

    // The page still holds period 2's old end date when it asks to open period 3.
    clickState(3);
    press(TWizardButton::Finish);

    // Exactly one dialog, carrying EConcurrentChange's message; the page stays open so the user
    // can try again.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, EConcurrentChange::Message());
    EXPECT_TRUE(m_page->isVisible());
    EXPECT_EQ(stored(Modele), before);
    // Examens, although unchanged on the page, is not written either: the failed Terminer stores
    // nothing for any model.
    EXPECT_EQ(stored(Examens), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    // The periods were read again: the page shows what is stored.
    EXPECT_EQ(shown(),
        (QStringList{QStringLiteral("Période 1 Ouvert vert"), QStringLiteral("Période 2 Fermé rouge"),
            QStringLiteral("Période 3 Fermé rouge")}));

    // The second try works on the periods read again, so it succeeds without a dialog and closes
    // the page.
    clickState(3);
    press(TWizardButton::Finish);
    EXPECT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_FALSE(m_page->isVisible());
    EXPECT_EQ(stored(Modele), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")}));
    // The second Terminer keeps the date stored by the other workstation instead of writing the
    // page's earlier date back.
    EXPECT_EQ(storedFin(), fin) << "the date saved elsewhere stays";
}

// Runs every test above once per database backend.
ORVO_INSTANTIATE_BACKENDS(FrmBulletinVerouillageTest);
}  // namespace

}  // namespace FrmBulletinVerouillageTestFile
