// The comment panels of the report-card page: which period they refer to
// by the focused column, and what leaving them stores.
#include "ReportCardPageDriver.h"
#include "core/DataModule.h"
#include "model/BulletinEleve.h"
#include "model/Eleve.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ReportCardCommentsTestFile {

namespace {

using namespace ReportCardSchool;

// Alice's card on the default periods, today in the first one, each period
// with its communications and synthesis, the school's general
// communication set.
class ReportCardCommentsTest : public ReportCardPageTest {
protected:
    // The base SetUp may skip the test or fail fatally; returning at that point keeps the school
    // from being built on a fixture that is not ready.
    void SetUp() override
    {
        ReportCardPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(db(), 1, DefaultPeriodes());
        // Parameter 14 holds the general communication that edComGenerale shows. reloadSchool runs
        // before makeCard, so the school reads it.
        setParametre(14, QStringLiteral("Réunion le 5 mai"));
        reloadSchool();
        makeCard(Alice);
        // The UPDATE is keyed on the period number only. It writes "Discipline 1" and "Titulaire
        // 1" to period 1 and the same texts with 2 to period 2, so the panels show which period
        // they follow.
        for (int p : {1, 2}) {
            Exec(db(),
                QStringLiteral("UPDATE BULLETIN_ELEVE_PERIODE SET REMCOMPETDISCIPLINE = ?, REM_TITULAIRE = ? "
                               "WHERE PERIODE_NUM = ?"),
                {QStringLiteral("Discipline %1").arg(p), QStringLiteral("Titulaire %1").arg(p), p});
        }
        // Alice's Math remark for period 1, which Memo1 shows when her Math row is selected on a
        // period-1 column.
        SetStoredRow(db(), Alice, 1, Math, "REMARQUES", QStringLiteral("Assidu"));
    }

    // Each accessor looks up the page's child widget by object name on every call.
    QLineEdit* generale() { return child<QLineEdit>("edComGenerale"); }
    QLineEdit* eleve() { return child<QLineEdit>("edComEleve"); }
    QPlainTextEdit* synthese() { return child<QPlainTextEdit>("memSynthese"); }
    QWidget* padlock() { return child<QWidget>("PanCadenas"); }
    QString text(const char* label) { return child<QLabel>(label)->text(); }
};

TEST_P(ReportCardCommentsTest, ThePanelsFollowThePeriodOfTheSelectedColumn)
{
    struct Case {
        const char* name;
        const char* prefix;
        int nth;
        bool educators;
        // periode is the 1-based period the panels should follow. 0 expects no period, read-only
        // edits and a visible padlock.
        int periode;  // 0: none
        QString titreCommentaire;
        QString memo1;
    };
    const Case cases[] = {
        {"grade of the running period", "COTATION_MATIERE", 0, false, 1, QStringLiteral("Math (P1 2A)"),
            QStringLiteral("Assidu")},
        {"behaviour of the running period", "COTATION_COMPORTEMENT", 0, false, 1,
            QStringLiteral("Math (P1 2A)"), QStringLiteral("Assidu")},
        {"educators' row", "COTATION_MATIERE", 0, true, 1, QString(), QString()},
        {"a locked period", "COTATION_MATIERE", 1, false, 0, QString(), QString()},
        {"a total", "TOTAL_AN", 0, false, 0, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopened for each case, so focus and panel text from the previous case start over.
        open(Alice, TFrmBulletinEleve::TabAnnuel);
        const int col = column(QString::fromLatin1(c.prefix), c.nth);
        const int row = c.educators ? lastRow() : rowOf(QStringLiteral("Math"));
        ASSERT_GE(col, 0);
        // Another subject first, so that the panels change.
        grid().FocusCell(column(QStringLiteral("COTATION_MATIERE")), rowOf(QStringLiteral("Français")));
        child<QPlainTextEdit>("Memo1")->clear();
        child<QLabel>("lblTitreCommentaire")->clear();
        grid().SelectCell(col, row);
        if (c.periode) {
            // Period numbers are 1-based and the card's list is 0-based, so period 1 is
            // GetItem(0).
            EXPECT_EQ(page().CurrentPeriod(col), page().Bulletin()->Periodes->GetItem(c.periode - 1));
            EXPECT_EQ(generale()->text(), QStringLiteral("Réunion le 5 mai"));
            EXPECT_EQ(eleve()->text(), QStringLiteral("Discipline %1").arg(c.periode));
            EXPECT_EQ(synthese()->toPlainText(), QStringLiteral("Titulaire %1").arg(c.periode));
            EXPECT_FALSE(generale()->isReadOnly());
            EXPECT_FALSE(eleve()->isReadOnly());
            EXPECT_FALSE(synthese()->isReadOnly());
            // An open period leaves the three edits writable, hides the padlock and puts "P<n> 2A"
            // into both panel titles.
            EXPECT_FALSE(padlock()->isVisible());
            EXPECT_EQ(
                text("lblPanCommunicationTitre"), QStringLiteral("Communications (P%1 2A)").arg(c.periode));
            EXPECT_EQ(text("lblPanSynthese"),
                QStringLiteral("Commentaire du titulaire ou du conseil de classe (P%1 2A)").arg(c.periode));
        } else {
            EXPECT_EQ(page().CurrentPeriod(col), nullptr);
            EXPECT_TRUE(generale()->isReadOnly());
            EXPECT_TRUE(eleve()->isReadOnly());
            EXPECT_TRUE(synthese()->isReadOnly());
            EXPECT_TRUE(padlock()->isVisible());
        }
        // The educators' row still follows period 1 but shows no title or remark. The locked and
        // total columns show neither.
        EXPECT_EQ(text("lblTitreCommentaire"), c.titreCommentaire);
        EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(), c.memo1);
    }
}

TEST_P(ReportCardCommentsTest, EmbeddedTheCommentsReferToThePupilsOwnFirstPeriod)
{
    struct Case {
        int tab;
        int nth;  // the grade column focused
    };
    // On the annual tab the second grade column is focused, yet both cases expect the pupil's own
    // first period, taken from the school's copy of her card.
    for (const Case c : {Case{TFrmBulletinEleve::TabAnnuel, 1}, Case{TFrmBulletinEleve::TabPeriodique, 0}}) {
        SCOPED_TRACE(c.tab);
        open(Alice, c.tab, false, true);
        const int col = column(QStringLiteral("COTATION_MATIERE"), c.nth);
        ASSERT_GE(col, 0);
        TBulletinElevePeriode* periode = page().CurrentPeriod(col);
        TBulletinEleve* own = ecole().FindEleve(Alice)->Bulletin();
        EXPECT_EQ(periode, own->Periodes->GetItem(0));
        // The school-wide communication is never typed into from here.
        page().ShowPeriodComments(periode);
        EXPECT_TRUE(generale()->isReadOnly());
        EXPECT_FALSE(eleve()->isReadOnly());
        EXPECT_FALSE(child<QWidget>("PanBoutonSupplement")->isVisible());
        EXPECT_FALSE(child<QWidget>("TabVue")->isVisible());
        EXPECT_EQ(child<QWidget>("PanSupplement")->height(), 111);
    }
}

TEST_P(ReportCardCommentsTest, EmbeddedOnThePreviousCardTheCommentsAreLocked)
{
    // Bob's earlier card, id 90, is inserted and the school is reloaded before opening, so the
    // embedded page can show that card on the previous-card tab.
    InsertEarlierCard(db(), 90, 2);
    makeCard(Bob);
    reloadSchool();
    open(Bob, TFrmBulletinEleve::TabPrecedent, false, true);
    EXPECT_EQ(page().TabIndex(), TFrmBulletinEleve::TabPrecedent);
    ASSERT_NE(page().Bulletin(), nullptr);
    EXPECT_EQ(page().Bulletin()->Id, 90);
    const int col = column(QStringLiteral("COTATION_MATIERE"));
    ASSERT_GE(col, 0);
    // The previous card gives no current period, so both comment edits stay read-only after a cell
    // is selected.
    EXPECT_EQ(page().CurrentPeriod(col), nullptr);
    grid().SelectCell(col, rowOf(QStringLiteral("Math")));
    EXPECT_TRUE(eleve()->isReadOnly());
    EXPECT_TRUE(synthese()->isReadOnly());
    // Set to show, inside the synthesis panel the teacher page hides here.
    EXPECT_FALSE(padlock()->isHidden());
    EXPECT_FALSE(child<QWidget>("PanSynthese")->isVisible());
}

TEST_P(ReportCardCommentsTest, LeavingACommentStoresItOnTheFocusedPeriod)
{
    open(Alice, TFrmBulletinEleve::TabAnnuel);
    const int row = rowOf(QStringLiteral("Math"));
    grid().SelectCell(column(QStringLiteral("COTATION_MATIERE")), row);

    // Enter is the way out of the one-line edits.
    eleve()->setFocus();
    eleve()->selectAll();
    QTest::keyClicks(eleve(), QStringLiteral("Bavard"));
    QTest::keyClick(eleve(), Qt::Key_Return);
    EXPECT_EQ(StoredPeriode(db(), Alice, 1, "REMCOMPETDISCIPLINE").toString(), QStringLiteral("Bavard"));
    EXPECT_EQ(
        StoredPeriode(db(), Alice, 2, "REMCOMPETDISCIPLINE").toString(), QStringLiteral("Discipline 2"));

    synthese()->setFocus();
    synthese()->setPlainText(QStringLiteral("Bon trimestre"));
    // Return in a plain-text edit can add a line break, so this value is compared trimmed. Moving
    // focus to the grid then stores the next text exactly as typed.
    QTest::keyClick(synthese(), Qt::Key_Return);
    EXPECT_EQ(
        StoredPeriode(db(), Alice, 1, "REM_TITULAIRE").toString().trimmed(), QStringLiteral("Bon trimestre"));
    synthese()->setPlainText(QStringLiteral("Très bon trimestre"));
    grid().setFocus();
    EXPECT_EQ(
        StoredPeriode(db(), Alice, 1, "REM_TITULAIRE").toString(), QStringLiteral("Très bon trimestre"));
    EXPECT_EQ(StoredPeriode(db(), Alice, 2, "REM_TITULAIRE").toString(), QStringLiteral("Titulaire 2"));

    // The general communication: trimmed, and written only when modified.
    generale()->setFocus();
    generale()->selectAll();
    // The leading and trailing spaces are trimmed before the value is stored.
    QTest::keyClicks(generale(), QStringLiteral("  Conge le 1er juin  "));
    QTest::keyClick(generale(), Qt::Key_Return);
    EXPECT_EQ(StoredParametre(db(), 14), QStringLiteral("Conge le 1er juin"));
    // The stored value is then changed directly. Pressing Enter and leaving without editing must
    // not write the edit's older text over it.
    setParametre(14, QStringLiteral("changé ailleurs"));
    generale()->setFocus();
    QTest::keyClick(generale(), Qt::Key_Return);
    grid().setFocus();
    EXPECT_EQ(StoredParametre(db(), 14), QStringLiteral("changé ailleurs"));
}

// Another workstation stored a synthesis of the period meanwhile: leaving
// the memo is refused, and it shows that synthesis above the typed one,
// both stored when it is left again.
TEST_P(ReportCardCommentsTest, ASynthesisRefusedForAChangeElsewhereShowsTheStoredOneAboveTheTypedOne)
{
    // A second data module with its own settings plays the other workstation, connected to the
    // same target.
    MemorySettings otherSettings;
    TDataModule1 other(otherSettings);
    other.Connect(target());
    open(Alice, TFrmBulletinEleve::TabAnnuel);
    grid().SelectCell(column(QStringLiteral("COTATION_MATIERE")), rowOf(QStringLiteral("Math")));
    ASSERT_EQ(synthese()->toPlainText(), QStringLiteral("Titulaire 1"));
    {
        // The other connection changes period 1's synthesis after the page has already read
        // "Titulaire 1".
        QSqlQuery there(other.Database());
        ASSERT_TRUE(there.exec(
            QStringLiteral("UPDATE BULLETIN_ELEVE_PERIODE SET REM_TITULAIRE = 'Vu par la direction' "
                           "WHERE PERIODE_NUM = 1")));
    }
    synthese()->setFocus();
    synthese()->setPlainText(QStringLiteral("Bon trimestre"));
    // Leaving the memo tries to store "Bon trimestre". The change is refused with one dialog and
    // the other value stays stored. The memo then shows that value above the typed text, with a
    // dashed line between.
    grid().setFocus();
    const QString both = QStringLiteral("Vu par la direction\n--------------------\nBon trimestre");
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text,
        QStringLiteral("Ces données ont été modifiées sur un autre poste depuis leur lecture. Elles ont été "
                       "relues : vérifiez-les puis recommencez la modification."));
    EXPECT_EQ(
        StoredPeriode(db(), Alice, 1, "REM_TITULAIRE").toString(), QStringLiteral("Vu par la direction"));
    EXPECT_EQ(synthese()->toPlainText(), both);

    // With the row reread, the next leave stores the combined text without a dialog.
    m_dialogs.clear();
    synthese()->setFocus();
    grid().setFocus();
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(StoredPeriode(db(), Alice, 1, "REM_TITULAIRE").toString(), both);
}

TEST_P(ReportCardCommentsTest, TheCommentButtonsBringTheirPanelsAndSizeTheSupplement)
{
    open(Alice);
    auto* supplement = child<QWidget>("PanSupplement");
    auto* btnRemarques = child<QToolButton>("btnRemarques");
    ASSERT_TRUE(supplement && btnRemarques);
    // The supplement panel is 60 high with no panel open and 111 with the remarks panel checked;
    // unchecking it returns the height to 60.
    EXPECT_EQ(supplement->height(), 60);
    EXPECT_EQ(child<QToolButton>("btnSynthese")->toolTip(), QStringLiteral("Commentaires du titulaire"));
    EXPECT_EQ(child<QToolButton>("btnCommunication")->toolTip(), QStringLiteral("Communications"));
    EXPECT_EQ(btnRemarques->toolTip(), QStringLiteral("Commentaires du professeur"));
    QTest::mouseClick(btnRemarques, Qt::LeftButton);
    EXPECT_TRUE(btnRemarques->isChecked());
    EXPECT_TRUE(child<QWidget>("PanRemarques")->isVisible());
    EXPECT_EQ(supplement->height(), 111);
    QTest::mouseClick(btnRemarques, Qt::LeftButton);
    EXPECT_FALSE(btnRemarques->isChecked());
    EXPECT_EQ(supplement->height(), 60);
}

ORVO_INSTANTIATE_BACKENDS(ReportCardCommentsTest);

}  // namespace

}  // namespace ReportCardCommentsTestFile
