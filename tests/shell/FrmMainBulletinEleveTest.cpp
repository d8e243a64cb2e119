// The ribbon's "Elève" button of the report cards: it hosts the pupil's
// card page for the current school and pupil.
#include "FrmMainFixture.h"
#include "SchoolFixture.h"
#include "core/DateTime.h"
#include "model/BulletinEleve.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "reportcards/FrmBulletinEleve.h"
#include "widgets/HyperGrid.h"

#include <QAction>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmMainBulletinEleveTestFile {

using namespace FrmMainTesting;

namespace {

// Opens the main window on the report-card ribbon page. select makes a tree node current;
// clickEleve presses the pupil button and returns the form in the host panel, or null when that
// form is of another type.
class FrmMainBulletinEleveTest : public FrmMainTest {
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindow();
        auto* ribbon = child<QTabWidget>(QStringLiteral("AdvToolBar"));
        ribbon->setCurrentWidget(child<QWidget>(QStringLiteral("PgBulletin")));
    }

    void select(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        // ASSERT in a void helper ends only the helper; the failure is still recorded for the
        // test.
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree()->setCurrentItem(item);
    }

    TFrmBulletinEleve* clickEleve()
    {
        auto* button = child<QToolButton>(QStringLiteral("AdvGlowButton1"));
        // EXPECT, not ASSERT, because gtest's fatal assertions cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(button->isEnabled());
        button->click();
        return qobject_cast<TFrmBulletinEleve*>(HostedForm(window->HostPanel()));
    }

    QString caption(TFrmBulletinEleve* page) const
    {
        // The caption label shows messages in place of the grid, such as the missing-model message
        // or the card-creation notice.
        return page->findChild<QLabel*>(QStringLiteral("PanMainCaption"))->text();
    }
};

// The same school, its grid 1A/G given a card model of one period and one
// subject; no pupil has a card yet.
class FrmMainBulletinCardTest : public FrmMainBulletinEleveTest {
protected:
    // Calls FrmMainTest::SetUp directly, skipping FrmMainBulletinEleveTest::SetUp, which would
    // open the window before the card rows below exist.
    void SetUp() override
    {
        // The school is read when the window opens: the cards go in first.
        FrmMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        using SchoolFixture::Exec;
        QSqlDatabase db = dataModule().Database();
        Exec(db,
            QStringLiteral("INSERT INTO MATIERES (MATIEREID, LIBELLE_OFFICIEL, TYPE_MATIERE, CODE_LIEN, "
                           "TYPE_SOUSMATIERE) VALUES (1, 'Math', '0', NULL, '0')"));
        // Attaches subject 1 to study 1A, grid G, year 2011; this is the row that later appears in
        // the card grid as "Math".
        Exec(db,
            QStringLiteral(
                "INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, "
                "ANNEESCOLAIRE, TYPE_MATIERE, TYPE_DIVISION, POS, SEUIL, MAX_PERIODE, MAX_PERIODE2, "
                "MAX_BILAN, MAX_BILAN2) VALUES (1, 1, '1A', 'G', 2011, 0, 0, 1, 0, 20, 20, 50, 50)"));
        Exec(db,
            QStringLiteral("INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (1, 'M', 1)"));
        Exec(db,
            QStringLiteral(
                "INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, TYPE_PERIODE) "
                "VALUES (1, 1, 'Noël', 1)"));
        // The class card for 1A/G in 2011 uses model 1, whose single period is defined just above.
        Exec(db,
            QStringLiteral(
                "INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, "
                "MODELEID) VALUES (1, '1A', 'G', 2011, 1)"));
        // The period's start and end are bound as values converted by DateTimeToSql.
        Exec(db,
            QStringLiteral("INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, "
                           "DATE_DEBUT, DATE_FIN, COTE_TOTAL, COTE_COMPOR, TYPE_COTE_COMPORT) "
                           "VALUES (1, 'Noël', 1, ?, ?, 20, 0, 0)"),
            {DateTimeToSql(EncodeDate(2011, 9, 1)), DateTimeToSql(EncodeDate(2011, 12, 23))});
        openWindow();
        auto* ribbon = child<QTabWidget>(QStringLiteral("AdvToolBar"));
        ribbon->setCurrentWidget(child<QWidget>(QStringLiteral("PgBulletin")));
    }

    // Counts the card rows of one pupil; tests use it to see that exactly one card is made, not
    // none or two.
    int cards(int eleve)
    {
        return SchoolFixture::Scalar(dataModule().Database(),
            QStringLiteral("SELECT COUNT(*) FROM BULLETIN_ELEVE WHERE ELEVEID = ?"), {eleve})
            .toInt();
    }
};

TEST_P(FrmMainBulletinCardTest, APupilWithoutACardGetsOneMadeAndShown)
{
    select(QStringLiteral("DUBOIS Alice"));
    TFrmBulletinEleve* page = clickEleve();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(cards(Alice), 1);
    ASSERT_NE(page->Bulletin(), nullptr);
    EXPECT_EQ(page->Bulletin()->Eleve, page->Eleve());
    EXPECT_TRUE(page->Grid()->isVisible());
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("PanMainCaption"))->isVisible());
    // The subject inserted in SetUp shows in the grid's cell (0, 2).
    EXPECT_EQ(page->Grid()->Cell(0, 2), QStringLiteral("Math"));
}

TEST_P(FrmMainBulletinCardTest, APupilChosenWhileACardIsMadeIsLoadedOnceThatLoadEnds)
{
    select(QStringLiteral("DUBOIS Alice"));
    TFrmBulletinEleve* page = clickEleve();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Bulletin(), nullptr);
    // Hugo has no card: his load shows its caption and lets events run
    // while his card is made. Alice is chosen again just then.
    QStringList captions;
    // Runs when Hugo's load first lets events through: it records the caption shown at that moment
    // and selects Alice again in the middle of the load.
    QTimer::singleShot(0, page, [&] {
        captions.append(caption(page));
        select(QStringLiteral("DUBOIS Alice"));
    });
    select(QStringLiteral("DURAND Hugo"));
    // One caption means the timer fired once, inside Hugo's card creation.
    EXPECT_EQ(captions, QStringList({QStringLiteral("Création du bulletin en cours...")}));
    EXPECT_EQ(cards(Hugo), 1);
    ASSERT_NE(page->Eleve(), nullptr);
    EXPECT_EQ(page->Eleve()->Id, Alice);
    ASSERT_NE(page->Bulletin(), nullptr);
    ASSERT_NE(page->Bulletin()->Eleve, nullptr);
    EXPECT_EQ(page->Bulletin()->Eleve->Id, Alice);
    EXPECT_TRUE(page->Grid()->isVisible());
    // Alice's card is reused rather than made a second time.
    EXPECT_EQ(cards(Alice), 1);
}

TEST_P(FrmMainBulletinEleveTest, HostsThePageForTheCurrentSchoolAndPupil)
{
    select(QStringLiteral("MARTIN Bob"));
    TFrmBulletinEleve* page = clickEleve();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), window->HostPanel());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->Ecole(), CurrentEcole);
    ASSERT_NE(page->Eleve(), nullptr);
    EXPECT_EQ(page->Eleve()->Id, Bob);
    EXPECT_EQ(page->Classe(), CurrentClasse);
    EXPECT_FALSE(page->Deliberation());
    EXPECT_FALSE(page->Embedded());
    EXPECT_EQ(page->TabIndex(), TFrmBulletinEleve::TabPeriodique);
    EXPECT_NE(page->Session(), 0);
    // The school of these tests attributes no card model to any grid.
    EXPECT_EQ(caption(page), ENoModeleBulletinAssigned().message());
    EXPECT_FALSE(page->Grid()->isVisible());
    EXPECT_EQ(page->Bulletin(), nullptr);
    // The tree stays, for choosing pupils.
    EXPECT_TRUE(child<QWidget>(QStringLiteral("PanTree"))->isVisible());
}

TEST_P(FrmMainBulletinEleveTest, ThePageFollowsTheTreeAndIsReusedByItsButton)
{
    select(QStringLiteral("MARTIN Bob"));
    TFrmBulletinEleve* page = clickEleve();
    ASSERT_NE(page, nullptr);
    select(QStringLiteral("DURAND Hugo"));
    ASSERT_NE(page->Eleve(), nullptr);
    EXPECT_EQ(page->Eleve()->Id, Hugo);
    // Clicking the button again returns the page already hosted, still on Hugo.
    EXPECT_EQ(clickEleve(), page);
    EXPECT_EQ(page->Eleve()->Id, Hugo);
}

TEST_P(FrmMainBulletinEleveTest, WithoutAPupilNothingIsShown)
{
    // With no current pupil, the page shows an empty caption and a grid with no columns.
    CurrentEleve = nullptr;
    TFrmBulletinEleve* page = clickEleve();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Eleve(), nullptr);
    EXPECT_EQ(caption(page), QString());
    EXPECT_FALSE(page->Grid()->isVisible());
    EXPECT_EQ(page->Grid()->ColCount(), 0);
}

TEST_P(FrmMainBulletinEleveTest, AnswersNoneOfTheEditingCommandsButPrint)
{
    select(QStringLiteral("MARTIN Bob"));
    TFrmBulletinEleve* page = clickEleve();
    ASSERT_NE(page, nullptr);
    for (int command : {WM_ORVO_SAVE, WM_ORVO_NEW, WM_ORVO_EDIT, WM_ORVO_DELETE})
        EXPECT_FALSE(page->Answers(command)) << MessageName(command).toStdString();
    EXPECT_TRUE(page->Answers(WM_ORVO_ELEVE_CHANGED));
    // It prints the report cards.
    EXPECT_TRUE(page->Answers(WM_ORVO_PRINT));
    EXPECT_TRUE(page->Answers(WM_ORVO_PRINT_REPLY));
}

TEST_P(FrmMainBulletinEleveTest, DeliberationHostsThePageInItsMode)
{
    select(QStringLiteral("MARTIN Bob"));
    // The deliberation button hosts the same page type in deliberation mode, on the annual tab
    // with the pupil and result panels shown.
    auto* button = child<QToolButton>(QStringLiteral("AdvGlowButton4"));
    ASSERT_TRUE(button->isEnabled());
    button->click();
    auto* page = qobject_cast<TFrmBulletinEleve*>(HostedForm(window->HostPanel()));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Deliberation());
    EXPECT_EQ(page->TabIndex(), TFrmBulletinEleve::TabAnnuel);
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("PanInfoEleve"))->isVisible());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("PanResultat"))->isVisible());
}

TEST_P(FrmMainBulletinCardTest, AnEmbeddedPageAskedForTheEarlierCardOfAPupilWithoutOneShowsHisOwn)
{
    select(QStringLiteral("DUBOIS Alice"));
    // A page built on the stack and set up directly, outside the main window's host panel.
    TFrmBulletinEleve page;
    // Asked for the earlier-card tab for a pupil who has none, the embedded page falls back to the
    // annual tab, with two tabs in its bar.
    page.Setup(CurrentEcole, false, TFrmBulletinEleve::TabPrecedent, CurrentEleve, true);
    EXPECT_TRUE(page.Embedded());
    EXPECT_EQ(page.TabIndex(), TFrmBulletinEleve::TabAnnuel);
    EXPECT_EQ(page.findChild<QTabBar*>(QStringLiteral("TabVue"))->count(), 2);
    ASSERT_NE(page.Bulletin(), nullptr);
    EXPECT_EQ(page.Bulletin()->Eleve, CurrentEleve);
    // Embedded, every period is locked and the lock cannot be changed.
    const int cote = page.Grid()->ColumnByName(QStringLiteral("COTATION_MATIERE"));
    // Guards the Column lookup below, since ColumnByName gives a negative index for a missing
    // column.
    ASSERT_GE(cote, 0);
    EXPECT_TRUE(page.Grid()->Column(cote).ReadOnly);
    EXPECT_FALSE(page.findChild<QAction*>(QStringLiteral("LockPeriode"))->isEnabled());
}

ORVO_INSTANTIATE_BACKENDS(FrmMainBulletinEleveTest);
// The card fixture is instantiated on its own, since its SetUp inserts a card model the base
// fixture lacks.
ORVO_INSTANTIATE_BACKENDS(FrmMainBulletinCardTest);

}  // namespace

}  // namespace FrmMainBulletinEleveTestFile
