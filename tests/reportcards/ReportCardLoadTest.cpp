// Loading a pupil on the report-card page: a card made on the spot, the
// messages in place of the grid, another pupil, the recap and the copy from
// the earlier card.
#include "ReportCardPageDriver.h"
#include "core/Messages.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Eleve.h"

#include <QAction>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace ReportCardLoadTestFile {

namespace {

using namespace ReportCardSchool;

class ReportCardLoadTest : public ReportCardPageTest {
protected:
    // Does what choosing a pupil in the tree does: sets CurrentEleve and CurrentClasse, then
    // broadcasts the change; an id of 0 clears both, so the page is left with no pupil.
    void select(int eleveId)
    {
        CurrentEleve = eleveId ? ecole().FindEleve(eleveId) : nullptr;
        // The class follows the pupil and is null when there is no pupil.
        CurrentClasse = CurrentEleve ? CurrentEleve->Classe() : nullptr;
        BroadcastMessage(WM_ORVO_ELEVE_CHANGED);
    }
};

TEST_P(ReportCardLoadTest, APupilWithoutCardGetsOneMadeOnceAndShown)
{
    // No makeCard here, so Alice starts without a card.
    build(1);
    EXPECT_EQ(CardCount(db(), Alice), 0);
    open(Alice);
    EXPECT_EQ(CardCount(db(), Alice), 1);
    // The card is made with one period row for each of the two default periods.
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ?"),
                  {CardId(db(), Alice)})
                  .toInt(),
        2);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_TRUE(grid().isVisible());
    ASSERT_NE(page().Bulletin(), nullptr);
    EXPECT_EQ(page().Bulletin()->Id, CardId(db(), Alice));
    EXPECT_GE(rowOf(QStringLiteral("Math")), 2);
    // Loading again reads the card made, it makes no other.
    page().ReloadKeepingCell();
    EXPECT_EQ(CardCount(db(), Alice), 1);
}

TEST_P(ReportCardLoadTest, ACardMadeButNotFoundAfterwardsIsMadeOnceAndTheLoadTriedOnce)
{
    build(1);
    // The database files every new card under another year, so the card
    // made is never the one the load looks for.
    if (GetParam() == DatabaseBackend::SQLite) {
        exec(QStringLiteral(
            "CREATE TRIGGER elsewhere AFTER INSERT ON BULLETIN_ELEVE BEGIN "
            "UPDATE BULLETIN_ELEVE SET ANNEESCOLAIRE = 1999 WHERE BULLETINID = NEW.BULLETINID; END"));
    } else {
        exec(QStringLiteral(
            "CREATE FUNCTION elsewhere() RETURNS trigger AS $$ BEGIN NEW.ANNEESCOLAIRE := 1999; "
            "RETURN NEW; END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER elsewhere BEFORE INSERT ON BULLETIN_ELEVE FOR EACH ROW EXECUTE "
                            "FUNCTION elsewhere()"));
    }
    open(Alice);
    // One card in the table shows that the page made it once and did not retry when the load
    // missed; the grid is then replaced by the caption and no card is held.
    EXPECT_EQ(CardCount(db(), Alice), 1);
    EXPECT_FALSE(grid().isVisible());
    EXPECT_EQ(panMainCaption(), QStringLiteral("Aucun bulletin n'est assigné à cet élève"));
    EXPECT_EQ(page().Bulletin(), nullptr);
}

TEST_P(ReportCardLoadTest, ACardWithoutSubjectRowsGetsThemAndShowsThem)
{
    build(1);
    makeCard(Alice);
    Exec(db(), QStringLiteral("DELETE FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ?"),
        {CardId(db(), Alice)});
    // The school is reloaded so the deleted rows are seen before the page opens.
    reloadSchool();
    open(Alice);
    const auto rows = [&](int periode) {
        return Scalar(db(),
            QStringLiteral(
                "SELECT COUNT(*) FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ? AND PERIODE_NUM = ?"),
            {CardId(db(), Alice), periode})
            .toInt();
    };
    EXPECT_EQ(rows(1), 4);  // Math, the religion group, French, the competence
    EXPECT_TRUE(grid().isVisible());
    const int math = rowOf(QStringLiteral("Math"));
    ASSERT_GE(math, 2);
    // The new rows take grades like any other.
    type(column(QStringLiteral("COTATION_MATIERE")), math, QStringLiteral("11"));
    EXPECT_EQ(StoredRow(db(), Alice, 1, Math, "COTE").toString(), QStringLiteral("11"));
}

TEST_P(ReportCardLoadTest, ALoadThatCannotGoOnShowsWhyInPlaceOfTheGrid)
{
    // An empty caption means the failure is reported as a message, and message holds only its
    // start, since the error's details follow it.
    struct Case {
        const char* name;
        const char* setup;
        QString caption;  // over PanMain; empty: a message box
        QString message;  // its start
    };
    // The first two cases leave the card with no model; the row inserted by the third makes the
    // creation fail, yet Alice still has no card afterwards.
    const Case cases[] = {
        {"no model for the grid", "UPDATE BULLETIN_CLASSE SET CODEGRILLE = 'X' WHERE BULLETINCLASSEID = 50",
            QStringLiteral("Aucun modèle de bulletin n'est assigné à la grille de l'élève"), QString()},
        {"a class card without a model",
            "UPDATE BULLETIN_CLASSE SET MODELEID = NULL WHERE BULLETINCLASSEID = 50",
            QStringLiteral("Aucun modèle de bulletin n'est assigné à la grille de l'élève"), QString()},
        {"the card cannot be made",
            "INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) "
            "VALUES (101, 5, 2012, 51)",
            QString(), QStringLiteral("Erreur lors de la création d'un nouveau bulletin : ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Build(db(), 1, DefaultPeriodes());
        Exec(db(), QString::fromUtf8(c.setup));
        reloadSchool();
        m_dialogs.clear();
        // A failed creation reaches the application's handler, which shows
        // it, or the page shows it itself.
        QString shown;
        try {
            open(Alice);
        } catch (const EGenerateBulletinError& error) {
            shown = error.message();
        }
        // When no exception escaped, the page's own dialog carries the text.
        if (shown.isEmpty() && !m_dialogs.calls().isEmpty())
            shown = m_dialogs.last().text;
        EXPECT_FALSE(grid().isVisible());
        EXPECT_EQ(CardCount(db(), Alice), 0);
        if (!c.caption.isEmpty()) {
            EXPECT_EQ(panMainCaption(), c.caption);
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
        } else {
            // Whichever path reports it, the error is shown at most once.
            EXPECT_LE(m_dialogs.calls().size(), 1);
            EXPECT_TRUE(shown.startsWith(c.message)) << shown.toStdString();
        }
        // Nothing can be typed into a card that is not shown.
        EXPECT_EQ(m_spy->refreshes, 0);
    }
}

TEST_P(ReportCardLoadTest, AnotherPupilIsReadAfreshAndNoPupilEmptiesTheGrid)
{
    build(1);
    makeCard(Alice);
    makeCard(Emma);
    SetStoredRow(db(), Alice, 1, Math, "COTE", QStringLiteral("12"));
    open(Alice);
    const int col = column(QStringLiteral("COTATION_MATIERE"));
    EXPECT_EQ(grid().Cell(col, rowOf(QStringLiteral("Math"))), QStringLiteral("12"));

    // Selecting Emma reloads the page on her own card; her Math cell is empty because nothing is
    // stored for her.
    select(Emma);
    EXPECT_EQ(page().Eleve(), ecole().FindEleve(Emma));
    EXPECT_EQ(page().Bulletin()->Id, CardId(db(), Emma));
    EXPECT_EQ(grid().Cell(col, rowOf(QStringLiteral("Math"))), QString());

    // Changed elsewhere meanwhile: shown as stored when Alice comes back.
    SetStoredRow(db(), Alice, 1, Math, "COTE", QStringLiteral("17"));
    select(Alice);
    EXPECT_EQ(grid().Cell(col, rowOf(QStringLiteral("Math"))), QStringLiteral("17"));

    // No pupil hides the grid, removes the subject rows and drops the card.
    select(0);
    EXPECT_FALSE(grid().isVisible());
    EXPECT_EQ(rowOf(QStringLiteral("Math")), -1);
    EXPECT_EQ(page().Bulletin(), nullptr);
}

TEST_P(ReportCardLoadTest, APupilSelectedWhileALoadRunsIsLoadedAfterItOnItsOwnCard)
{
    build(1);
    makeCard(Alice);
    makeCard(Emma);
    SetStoredRow(db(), Alice, 1, Math, "COTE", QStringLiteral("12"));
    SetStoredRow(db(), Emma, 1, Math, "COTE", QStringLiteral("7"));
    // Selected by the tree while the page lets pending events run during
    // Alice's load.
    QTimer::singleShot(0, [this] { select(Emma); });
    open(Alice);
    TEleve* emma = ecole().FindEleve(Emma);
    EXPECT_EQ(page().Eleve(), emma);
    ASSERT_NE(page().Bulletin(), nullptr);
    EXPECT_EQ(page().Bulletin()->Eleve, emma);
    const int col = column(QStringLiteral("COTATION_MATIERE"));
    const int row = rowOf(QStringLiteral("Math"));
    EXPECT_EQ(grid().Cell(col, row), QStringLiteral("7"));
    // The cell object is the Math subject of Emma's first period, so edits go through the card now
    // held.
    EXPECT_EQ(grid().CellObject(col, row), page().Bulletin()->Periodes->GetItem(0)->Matieres->FindById(Math));
    // An edit reaches Emma's card, not Alice's freed one.
    type(col, row, QStringLiteral("8"));
    EXPECT_EQ(StoredRow(db(), Emma, 1, Math, "COTE").toString(), QStringLiteral("8"));
    EXPECT_EQ(StoredRow(db(), Alice, 1, Math, "COTE").toString(), QStringLiteral("12"));
}

TEST_P(ReportCardLoadTest, TheRecapOfAveragesShowsForModel2Only)
{
    // Model 1 hides the panel and skips the text checks; only model 2 shows the recap.
    for (int typeTotal : {1, 2}) {
        SCOPED_TRACE(typeTotal);
        TearDown();
        SetUp();
        build(typeTotal);
        makeCard(Alice);
        SetStoredRow(db(), Alice, 1, Math, "COTE", QStringLiteral("15"));
        SetStoredRow(db(), Alice, 1, Religion, "COTE", QStringLiteral("8"));
        open(Alice);
        auto* panel = child<QWidget>("PanMoyenne");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->isVisible(), typeTotal == 2);
        if (typeTotal != 2)
            continue;
        QTextDocument* document = child<QTextEdit>("RichInfo")->document();
        struct Line {
            QString text;
            QColor colour;
        };
        // Math 15 on 20, religion 8 on 20; nothing of category 2. The
        // percentages in the workstation's notation, as every number.
        const Line expected[] = {
            {QStringLiteral("Récapitulatif des Moyennes:"), Qt::black},
            {QString(), QColor()},
            {QStringLiteral("   Cours Généraux : 75,00 %"), Qt::black},
            {QStringLiteral("   Activité - Cours Techniques : 40,00 %"), Qt::red},
            {QStringLiteral("   Travaux Pratiques : 0,00 %"), Qt::red},
        };
        // Walks the document's blocks in order, one per expected line; a line with an invalid
        // colour has its text checked but not its format.
        QTextBlock block = document->begin();
        for (const Line& line : expected) {
            SCOPED_TRACE(line.text.toStdString());
            ASSERT_TRUE(block.isValid());
            // The rich text keeps its leading blanks as no-break spaces.
            EXPECT_EQ(block.text().replace(QChar::Nbsp, u' '), line.text);
            if (line.colour.isValid()) {
                // Colour and weight are read from the block's first fragment.
                const QTextCharFormat format = block.begin().fragment().charFormat();
                EXPECT_EQ(format.foreground().color().name(), line.colour.name());
                EXPECT_TRUE(format.fontWeight() >= QFont::Bold);
            }
            block = block.next();
        }
    }
}

TEST_P(ReportCardLoadTest, TheCopyFromTheEarlierCardAsksFirstAndTheMenuFollowsTheTab)
{
    build(1);
    // The earlier card is inserted before Bob's card is made, then the school is reloaded so both
    // are read.
    InsertEarlierCard(db(), 90, 2);
    makeCard(Bob);
    reloadSchool();
    // Emitting aboutToShow lets the page set the menu's items as it does before showing it.
    auto popup = [&] {
        auto* menu = child<QMenu>("popBulletinEleve");
        EXPECT_NE(menu, nullptr);
        emit menu->aboutToShow();
    };
    open(Bob, TFrmBulletinEleve::TabPeriodique);
    popup();
    // On the periodic tab the copy item is hidden and the lock menu is enabled.
    EXPECT_FALSE(child<QAction>("mnuRecopier")->isVisible());
    EXPECT_TRUE(child<QMenu>("mnuVerrouillage")->menuAction()->isEnabled());

    open(Bob, TFrmBulletinEleve::TabPrecedent);
    popup();
    EXPECT_TRUE(child<QAction>("mnuRecopier")->isVisible());
    const QString question = QStringLiteral("Confirmez-vous le transfert des points des matières similaires "
                                            "à partir\r\ndu bulletin de l'ancienne "
                                            "grille vers le bulletin de la nouvelle grille ?\r\nLes points "
                                            "ne seront transférés que pour les périodes "
                                            "ne comportant aucune cote");
    // Reads the period 1 Math grade on Bob's LatCard card, the card the copy writes to.
    const auto storedLatMath = [&] {
        return Scalar(db(),
            QStringLiteral(
                "SELECT COTE FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ? AND PERIODE_NUM = 1 AND "
                "MATIEREID = ?"),
            {CardId(db(), Bob, LatCard), int(LatMath)})
            .toString();
    };
    m_dialogs.answerNext(mrCustom2);  // "Non"
    child<QAction>("mnuRecopier")->trigger();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, question);
    // Answered "Non": the question was asked once and nothing was copied.
    EXPECT_EQ(storedLatMath(), QString());

    // Answered with the first button: the grade 15 is copied.
    m_dialogs.answerNext(mrCustom1);
    child<QAction>("mnuRecopier")->trigger();
    EXPECT_EQ(storedLatMath(), QStringLiteral("15"));

    // The last argument opens the page embedded, and in that mode the lock menu is disabled.
    open(Alice, TFrmBulletinEleve::TabPeriodique, false, true);
    popup();
    EXPECT_FALSE(child<QMenu>("mnuVerrouillage")->menuAction()->isEnabled());
}

ORVO_INSTANTIATE_BACKENDS(ReportCardLoadTest);

}  // namespace

}  // namespace ReportCardLoadTestFile
