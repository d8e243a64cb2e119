// The teacher page: its teachers, tree, grids, edits and embedded card.
#include "MemorySettings.h"
#include "ProfPageDriver.h"
#include "attendance/FrmAbsence.h"
#include "core/GlobalParams.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/Eleve.h"
#include "model/Globals.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace ProfPageTestFile {

using namespace Qt::StringLiterals;

namespace {

using namespace ReportCardSchool;

// Drives the teacher page through gtest cases that run once per database backend, each on a school
// seeded by the ProfPageTest fixture. ProfPageSetupTest seeds the teachers with model kind 1
// before every test, opens the page either unlocked or locked on one teacher id, then checks the
// combo, the subject/class/pupil tree, grid rebuild counts, card creation, the padlock panel and a
// hosted absence register. ProfPageCardTest stores its own cards. ProfPageColumnsTest walks the
// GridCases table on a fresh database per case and compares headings and column specs for each
// model kind, period and tab.
const QString Alice2A = u"DUBOIS Alice"_s;
const QString Emma2A = u"MARTIN Emma"_s;
const QStringList AliceNode = {u"Math"_s, u"2A"_s, Alice2A};
const QStringList EmmaNode = {u"Math"_s, u"2A"_s, Emma2A};
const QString Heading = u"   ~   LISTE DES PROFESSEURS   ~"_s;
const QString Incorrecte = u"La cote introduite est incorrecte.\r\n"_s;
const QString ComportementIncorrect
    = u"La cote introduite est incorrecte. Les valeurs possibles sont : \r\n\r\n"_s;

// A page of the broadcasts' audience that counts the pupil changes.
class EleveSpy : public TOrvoForm {
public:
    // Subscribes only to the pupil-changed message, so changes counts just those broadcasts; the
    // spy must exist before the click it is meant to see.
    EleveSpy() { DeclareMessages({WM_ORVO_ELEVE_CHANGED}); }
    int changes = 0;

protected:
    void WMEleveChanged() override { ++changes; }
};

class ProfPageSetupTest : public ProfPageTest {
protected:
    // Returns early when the base fixture skipped this backend or failed fatally, so buildProfs
    // never runs without a database.
    void SetUp() override
    {
        ProfPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        buildProfs(1);
    }

    // Collects every entry in combo order, heading included, so a test checks both the members and
    // their sort.
    QStringList comboItems() const
    {
        QStringList items;
        auto* combo = child<QComboBox>("cmbProf");
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    }
};

// Unlocked, the combo lists the heading and then every teacher once, sorted by surname, and the
// tree stays empty until a teacher is picked.
TEST_P(ProfPageSetupTest, AUserChoosesAmongEveryTeacherOnceAndOnlyOnce)
{
    open();
    auto* combo = child<QComboBox>("cmbProf");
    const QStringList all = {Heading, u"Dupont Jean"_s, u"Martin Anne"_s, u"Zola Emile"_s};
    EXPECT_EQ(comboItems(), all);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_TRUE(tree().isEmpty());
    // The ribbon's button sets the page up every time: the second call
    // changes nothing, even for a teacher.
    page().Setup(&ecole(), ecole().Professeurs()->FindById(Martin));
    EXPECT_EQ(comboItems(), all);
    EXPECT_TRUE(combo->isEnabled());
}

// Locked on one id, the combo holds only the heading and that teacher at index 1, disabled and
// bold, and the tree is filled at once.
TEST_P(ProfPageSetupTest, ATeachersSessionIsLockedOnHimByHisId)
{
    open(Dupont);
    auto* combo = child<QComboBox>("cmbProf");
    EXPECT_EQ(comboItems(), (QStringList{Heading, u"Dupont Jean"_s}));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_TRUE(combo->font().bold());
    // The school's own teacher object, not the session's.
    EXPECT_EQ(page().Professeur(), ecole().Professeurs()->FindById(Dupont));
    EXPECT_FALSE(tree().isEmpty());
}

TEST_P(ProfPageSetupTest, EachTeacherGetsHisSubjectsClassesAndPupilsSorted)
{
    // Each entry maps a combo index to the expected tree lines, two spaces of indent per level;
    // entry 3 has no subjects and entry 0 is the heading, so both give an empty tree.
    struct Case {
        int combo;
        QStringList tree;
    };
    const Case cases[] = {
        {1,
            {u"Math"_s, u"  2A"_s, u"    DUBOIS Alice"_s, u"    MARTIN Emma"_s, u"  2B"_s,
                u"    MARTIN Bob"_s}},
        {2, {u"Français"_s, u"  2A"_s, u"    DUBOIS Alice"_s, u"    MARTIN Emma"_s}},
        {3, {}},
        {0, {}},
    };
    open();
    // All entries run in one session, so each choice must replace the previous tree; going from
    // entry 2 to 3 must drop the Français branch.
    for (const Case& c : cases) {
        chooseProf(c.combo);
        EXPECT_EQ(tree(), c.tree) << "entry " << c.combo;
    }
}

TEST_P(ProfPageSetupTest, TheHeadingEntryForgetsTheTreeTheGridAndThePupil)
{
    open();
    chooseProf(1);
    click(AliceNode);
    // Checked first so the later emptiness proves the heading cleared a real grid and pupil.
    ASSERT_GT(grid().RowCount(), 2);
    ASSERT_NE(page().Eleve(), nullptr);
    chooseProf(0);
    EXPECT_TRUE(tree().isEmpty());
    EXPECT_EQ(grid().ColCount(), 0);
    EXPECT_EQ(page().Eleve(), nullptr);
    // Another teacher builds his own grid from scratch.
    chooseProf(2);
    click({u"Français"_s, u"2A"_s, Alice2A});
    EXPECT_GE(column(u"COTATION_MATIERE"_s), 0);
}

TEST_P(ProfPageSetupTest, APupilClickedBecomesTheCurrentPupilOfEveryPage)
{
    // The flag is set before open and set back at the end of the test.
    ShowBandeau = true;
    EleveSpy spy;
    open(Dupont);
    click(AliceNode);
    // The click sets the shared current pupil and its class, broadcasts one change and writes the
    // name into lblNom.
    ASSERT_NE(CurrentEleve, nullptr);
    EXPECT_EQ(CurrentEleve->Id, Alice);
    EXPECT_EQ(CurrentClasse, CurrentEleve->Classe());
    EXPECT_EQ(spy.changes, 1);
    EXPECT_EQ(child<QLabel>("lblNom")->text(), Alice2A);
    // A class node is no pupil: nothing is broadcast.
    click({u"Math"_s, u"2B"_s});
    EXPECT_EQ(spy.changes, 1);
    EXPECT_EQ(CurrentClasse->CLASSE_CODE, u"2B"_s);
    ShowBandeau = false;
}

// Traced: a class node builds once, each tab switch rebuilds, and pupils, class or subject nodes
// inside the same class keep the count; the 2B pupil rebuilds to 4, and clicking the annual tab
// twice stays at 5.
TEST_P(ProfPageSetupTest, TheGridIsBuiltAgainOnlyForAnotherClassOrView)
{
    open(Dupont);
    struct Step {
        QStringList node;  // empty: a tab
        int tab;
        int builds;
    };
    const Step steps[] = {
        {{u"Math"_s, u"2A"_s}, 0, 1},
        {{}, TFrmBulletinProfesseur::TabAnnuel, 2},
        {{}, TFrmBulletinProfesseur::TabActive, 3},
        {AliceNode, 0, 3},
        {EmmaNode, 0, 3},
        {{u"Math"_s, u"2A"_s}, 0, 3},
        {{u"Math"_s}, 0, 3},
        {{u"Math"_s, u"2B"_s, u"MARTIN Bob"_s}, 0, 4},
        {{}, TFrmBulletinProfesseur::TabAnnuel, 5},
        {{}, TFrmBulletinProfesseur::TabAnnuel, 5},
        {AliceNode, 1, 6},
        {EmmaNode, 1, 6},
        {{}, TFrmBulletinProfesseur::TabActive, 7},
    };
    for (const Step& step : steps) {
        // The tab field is read only for an empty node; the step with AliceNode and 1 is a plain
        // click that rebuilds because it leaves class 2B.
        if (step.node.isEmpty())
            clickTab(step.tab);
        else
            click(step.node);
        EXPECT_EQ(page().BuildCount(), step.builds)
            << step.node.join(u'/').toStdString() << " tab " << step.tab;
    }
}

// Before the page opens the first pupil has no stored card; building the 2A grid stores one for
// each pupil of the class, with no dialog raised.
TEST_P(ProfPageSetupTest, AMissingCardIsMadeWhileTheGridIsBuilt)
{
    ASSERT_EQ(CardCount(db(), Alice), 0);
    open(Dupont);
    click(AliceNode);
    EXPECT_EQ(CardCount(db(), Alice), 1);
    EXPECT_EQ(CardCount(db(), Emma), 1);
    EXPECT_EQ(grid().Cell(0, rowOf(Emma2A)), Emma2A);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_P(ProfPageSetupTest, AGridWithoutModelShowsItsMessageAndNoHalfBuiltGrid)
{
    // Removes the class model keyed by LatCard from both tables; the test expects the 2A grid to
    // still build and the 2B pupil's grid to lack its model.
    Exec(db(), u"DELETE FROM BULLETIN_CLASSE_PERIODE WHERE BULLETINCLASSEID = ?"_s, {int(LatCard)});
    Exec(db(), u"DELETE FROM BULLETIN_CLASSE WHERE BULLETINCLASSEID = ?"_s, {int(LatCard)});
    reloadSchool();
    open(Dupont);
    click(AliceNode);
    ASSERT_GT(grid().ColCount(), 0);
    click({u"Math"_s, u"2B"_s, u"MARTIN Bob"_s});
    // Exactly one message, no columns kept from the 2A grid, and no wait cursor left overriding.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(grid().ColCount(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(ProfPageSetupTest, NoOpenPeriodShowsThePadlockAndTheYearStillShows)
{
    // With period 0 opened, no period counts as open: the padlock panel shows, the grid hides and
    // the active index is -1.
    OpenPeriode(db(), 0);
    reloadSchool();
    open(Dupont);
    click(AliceNode);
    EXPECT_TRUE(child<QWidget>("Panel4")->isVisible());
    EXPECT_FALSE(grid().isVisible());
    EXPECT_EQ(page().ActiveIndex(), -1);
    clickTab(TFrmBulletinProfesseur::TabAnnuel);
    EXPECT_FALSE(child<QWidget>("Panel4")->isVisible());
    EXPECT_TRUE(grid().isVisible());
    EXPECT_GE(column(u"TOTAL_AN"_s), 0);
}

TEST_P(ProfPageSetupTest, APeriodOpenedElsewhereShowsAtTheNextBuild)
{
    OpenPeriode(db(), 0);
    reloadSchool();
    open(Dupont);
    click(AliceNode);
    ASSERT_TRUE(child<QWidget>("Panel4")->isVisible());
    // Opened in the database after the page loaded, so only a later build sees it.
    OpenPeriode(db(), 2);
    // A click in the same class keeps the grid, so a 2B pupil is visited first to force a rebuild
    // on the way back.
    click({u"Math"_s, u"2B"_s, u"MARTIN Bob"_s});
    click(AliceNode);
    EXPECT_FALSE(child<QWidget>("Panel4")->isVisible());
    // Period 2 is the second period, so the zero-based active index is 1 and the heading reads P2
    // 2A.
    EXPECT_EQ(page().ActiveIndex(), 1);
    EXPECT_EQ(grid().Heading(0).Caption, u"P2 2A"_s);
}

TEST_P(ProfPageSetupTest, AHostedAbsenceRegisterFollowsThePupilClicked)
{
    open(Dupont);
    QPointer<TFrmAbsence> absences;
    // HostForm creates the register into the pointer and returns true; a second call for the same
    // form class returns false and leaves its pointer null.
    ASSERT_TRUE(page().HostForm(absences));
    absences->Setup(&ecole(), true);
    absences->show();
    EXPECT_EQ(page().HostedForm(), absences.data());
    // A second register of the same class is not made.
    QPointer<TFrmAbsence> again;
    EXPECT_FALSE(page().HostForm(again));
    EXPECT_EQ(again, nullptr);
    click(AliceNode);
    ASSERT_NE(absences->Eleve(), nullptr);
    EXPECT_EQ(absences->Eleve()->Id, Alice);
    // The register keeps following clicks even after the card panel is shown again.
    page().ShowBulletinPanel();
    click(EmmaNode);
    EXPECT_EQ(absences->Eleve()->Id, Emma);
    // The page's close takes the register with it.
    page().close();
    m_page.reset();
    // The QPointer goes null because closing and destroying the page deleted the hosted register.
    EXPECT_TRUE(absences.isNull());
}

ORVO_INSTANTIATE_BACKENDS(ProfPageSetupTest);

// A school whose cards each test stores itself.
class ProfPageCardTest : public ProfPageTest { };

TEST_P(ProfPageCardTest, ACardWithoutRowsGetsThemBeforeTheModesAreRead)
{
    // A model of kind 3: French has a threshold, so its grid grades it.
    Build(db(), 3, {{1, EncodeDate(2012, 9, 1), EncodeDate(2012, 12, 21), 20, 1, 10}});
    BuildProfs(db());
    // Each card id reuses the pupil id, and each card gets a period 1 row but no subject rows, so
    // opening the page must add them.
    for (int eleve : {int(Alice), int(Emma)}) {
        Exec(db(),
            u"INSERT INTO BULLETIN_ELEVE (BULLETINID, ELEVEID, ANNEESCOLAIRE, BULLETINCLASSEID) VALUES (?, ?, ?, ?)"_s,
            {eleve, eleve, Year2, int(ClasseCard)});
        Exec(db(), u"INSERT INTO BULLETIN_ELEVE_PERIODE (BULLETINID, PERIODE_NUM) VALUES (?, 1)"_s, {eleve});
    }
    reloadSchool();
    open(Martin);
    click({u"Français"_s, u"2A"_s, Alice2A});
    EXPECT_TRUE(page().ModeCompetence());
    EXPECT_GE(column(u"COTATION_MATIERE"_s), 0);
    EXPECT_TRUE(StoredRow(db(), Alice, 1, Francais, "MATIEREID").isValid());
}

ORVO_INSTANTIATE_BACKENDS(ProfPageCardTest);

// ---- the columns of each kind of model, period and view ---------------------

struct GridCase {
    const char* name;
    int typeTotal;
    std::vector<PeriodeSpec> periodes;
    int prof;
    QStringList node;
    int tab;
    QStringList headings;
    std::vector<ShownColumn> columns;
};

// The 20 and 10 reappear as the cote and comp extras of OrdinaryActive; Letter's 40 shows as the
// second cote and its comp shows TB in the annual view.
const PeriodeSpec Numeric{1, EncodeDate(2012, 9, 1), EncodeDate(2012, 12, 21), 20, 1, 10};
const PeriodeSpec Letter{2, EncodeDate(2013, 1, 7), EncodeDate(2013, 6, 28), 40, 2, 0};
const PeriodeSpec MentionSpec{5, EncodeDate(2012, 9, 1), EncodeDate(2012, 12, 21), 0, 0, 0};
const QStringList Math2A = AliceNode;
const QStringList Francais2A = {u"Français"_s, u"2A"_s, Alice2A};

// Appended after the period columns in the ordinary annual view; the competence annual case shows
// none.
std::vector<ShownColumn> Totals()
{
    return {{u"TOTAL_AN"_s, u"Total"_s, true, {}}, {u"TOTAL_MAX"_s, u"Max"_s, true, {}},
        {u"POURCENT"_s, u"%"_s, true, {}}};
}

// The fold expression appends each vector in argument order; the parts are taken by value.
template <class... Parts> std::vector<ShownColumn> Join(Parts... parts)
{
    std::vector<ShownColumn> all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
}

const std::vector<GridCase>& GridCases()
{
    // Built once on first call and returned by reference.
    static const std::vector<GridCase> cases = {
        {"OrdinaryActive", 1, {Numeric, Letter}, Dupont, Math2A, 0, {u"P1 2A"_s},
            {{u"COTATION_MATIERE"_s, u"Cote"_s, false, u"20"_s},
                {u"COTATION_COMPORTEMENT"_s, u"Comp"_s, false, u"10"_s},
                {u"REMARQUES"_s, u"Remarques"_s, false, {}}}},
        {"OrdinaryAnnual", 1, {Numeric, Letter}, Dupont, Math2A, 1, {u"P1 2A"_s, u"P2 2A"_s, u"TOTAUX"_s},
            Join(std::vector<ShownColumn>{{u"COTATION_MATIERE"_s, u"Cote"_s, true, u"20"_s},
                     {u"COTATION_COMPORTEMENT"_s, u"Comp"_s, true, u"10"_s},
                     {u"COTATION_MATIERE"_s, u"Cote"_s, true, u"40"_s},
                     {u"COTATION_COMPORTEMENT"_s, u"Comp"_s, true, u"TB"_s}},
                Totals())},
        {"MaximaActive", 7, {Numeric, Letter}, Dupont, Math2A, 0, {u"P1 2A"_s},
            {{u"MAX_MATIERE"_s, u"Max."_s, true, {}}, {u"COTATION_MATIERE"_s, u"Cote"_s, false, {}},
                {u"COTATION_COMPORTEMENT"_s, u"Comp"_s, false, u"10"_s},
                {u"ATTITUDE_TRAVAIL"_s, u"AV"_s, false, {}}, {u"REMARQUES"_s, u"Remarques"_s, false, {}}}},
        {"MentionPeriod", 7, {MentionSpec}, Dupont, Math2A, 0, {u"P1 2A"_s},
            {{u"MENTION"_s, u"Hinweis"_s, false, {}}, {u"REMARQUES"_s, u"Remarques"_s, false, {}}}},
        {"CompetenceWithoutThreshold", 3, {Numeric}, Dupont, Math2A, 0, {u"P1 2A"_s},
            {{u"COTATION_COMPORTEMENT"_s, u"Comp"_s, false, u"10"_s},
                {u"ATTITUDE_TRAVAIL"_s, u"AV"_s, false, {}}, {u"REMARQUES"_s, u"Remarques"_s, false, {}}}},
        {"CompetenceThresholdActive", 3, {Numeric}, Martin, Francais2A, 0, {u"P1 2A"_s},
            {{u"SEUIL"_s, {}, true, u"Tot."_s}, {u"COTATION_MATIERE"_s, u"C.S."_s, false, {}},
                {u"COTATION_COMPORTEMENT"_s, u"Comp"_s, false, u"10"_s},
                {u"ATTITUDE_TRAVAIL"_s, u"AV"_s, false, {}}, {u"REMARQUES"_s, u"Remarques"_s, false, {}}}},
        {"CompetenceThresholdAnnualHasNoTotals", 3, {Numeric}, Martin, Francais2A, 1, {u"P1 2A"_s},
            {{u"SEUIL"_s, {}, true, u"Tot."_s}, {u"COTATION_MATIERE"_s, u"C.S."_s, true, {}},
                {u"COTATION_COMPORTEMENT"_s, u"Comp"_s, true, u"10"_s},
                {u"ATTITUDE_TRAVAIL"_s, u"AV"_s, true, {}}}},
    };
    return cases;
}

class ProfPageColumnsTest : public ProfPageTest { };

TEST_P(ProfPageColumnsTest, ShowTheColumnsOfTheFirstPupilsCard)
{
    // The first case uses the fixture's own SetUp; each later case rebuilds the database itself.
    bool first = true;
    for (const GridCase& c : GridCases()) {
        SCOPED_TRACE(c.name);
        if (!first) {
            // Each case on a database of its own.
            TearDown();
            SetUp();
        }
        first = false;
        buildProfs(c.typeTotal, c.periodes);
        open(c.prof);
        // The tab is clicked before the node, so the grid is first built already in the view under
        // test.
        if (c.tab != 0)
            clickTab(c.tab);
        click(c.node);
        QStringList headings;
        for (int i = 0; i < grid().HeadingCount(); ++i)
            headings.append(grid().Heading(i).Caption);
        EXPECT_EQ(headings, c.headings);
        EXPECT_EQ(columns(), c.columns);
        // Cell takes column then row; the first column's caption sits in row 1.
        EXPECT_EQ(grid().Cell(0, 1), u"Eleves"_s);
        // Competence mode is expected exactly when the first column is SEUIL, and maxima mode
        // exactly for kind 7.
        EXPECT_EQ(page().ModeCompetence(), c.columns.front().prefix == u"SEUIL"_s);
        EXPECT_EQ(page().ModeMaxima(), c.typeTotal == 7);
    }
}

ORVO_INSTANTIATE_BACKENDS(ProfPageColumnsTest);

}  // namespace

}  // namespace ProfPageTestFile
