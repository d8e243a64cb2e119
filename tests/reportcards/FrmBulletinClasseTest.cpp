// The class overview of grades: columns, cells, statistics, the period
// chosen, colours, and what it hands to the print.
#include "reportcards/FrmBulletinClasse.h"

#include "ReportCardSchool.h"
#include "ReportTestSupport.h"
#include "model/Classe.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "reportcards/BulletinClassePrinting.h"
#include "widgets/HyperGrid.h"
#include "widgets/QtDialogService.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace FrmBulletinClasseTestFile {

using namespace Qt::StringLiterals;

namespace {

using namespace ReportCardSchool;

// Drives TFrmBulletinClasse, the class overview of grades, from a fixture whose SetUp gives Alice
// and Emma cards and two periods of Math and French grades. page() creates the form on first use,
// and TearDown destroys it and clears ShowElevesRadies. show() sets CurrentClasse and dispatches
// the class-change message, choosePeriode and chooseMode drive the period combo and the total
// radios, and rowOf and cells read the grid by the text of column 0. The tests cover columns,
// statistics, the default period, kept labels, colours, leavers, the print hand-off and
// FormatDecimalPlaces.
class FrmBulletinClasseTest : public ReportCardTest {
protected:
    void SetUp() override
    {
        ReportCardTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        build(1);
        makeCard(Alice);
        makeCard(Emma);
        grade(Alice, 1, Math, u"8"_s);
        grade(Alice, 1, Francais, u"15"_s);
        grade(Alice, 2, Math, u"30"_s);
        grade(Alice, 2, Francais, u"NC"_s);
        grade(Emma, 1, Math, u"12,5"_s);
        grade(Emma, 1, Francais, u"9"_s);
        grade(Emma, 2, Math, u"20"_s);
        grade(Emma, 2, Francais, u"36"_s);
    }
    void TearDown() override
    {
        // The page is destroyed first, then the global leaver flag is cleared, so that later tests
        // start with leavers hidden.
        m_page.reset();
        ShowElevesRadies = false;
        ReportCardTest::TearDown();
    }

    void grade(int eleve, int periode, int matiere, const QString& cote)
    {
        SetStoredRow(db(), eleve, periode, matiere, "COTE", cote);
    }
    TClasse* classe(const QString& key)
    {
        // A linear search by Key. A missing class fails the test but returns nullptr, and the
        // caller carries on.
        for (int i = 0; i < ecole().ClasseCount(); ++i) {
            if (ecole().GetClasse(i)->Key == key)
                return ecole().GetClasse(i);
        }
        ADD_FAILURE() << "no class " << key.toStdString();
        return nullptr;
    }
    TFrmBulletinClasse& page()
    {
        // The page is created on first use and shown at 1000×600, so that visibility checks have a
        // shown window.
        if (!m_page) {
            m_page = std::make_unique<TFrmBulletinClasse>();
            m_page->resize(1000, 600);
            m_page->show();
        }
        return *m_page;
    }
    // The main window's class change.
    TFrmBulletinClasse& show(const QString& key)
    {
        CurrentClasse = classe(key);
        page().Dispatch(WM_ORVO_CLASSE_CHANGED);
        return page();
    }
    THyperGrid& grid() { return *page().grdBullClasse; }
    QStringList titles()
    {
        QStringList list;
        for (int col = 1; col < grid().ColCount(); ++col)
            list.append(grid().Column(col).Title);
        return list;
    }
    // The row of the pupil or statistic whose name starts so; -1 when none.
    int rowOf(const QString& start)
    {
        // Row 0 is the header, and the first match wins, so a prefix shared by two rows gives the
        // upper one.
        for (int row = 1; row < grid().RowCount(); ++row) {
            if (grid().Cell(0, row).startsWith(start))
                return row;
        }
        return -1;
    }
    QStringList cells(const QString& rowStart)
    {
        const int row = rowOf(rowStart);
        QStringList list;
        // The row > 0 guard turns a missing row into an empty list.
        for (int col = 1; row > 0 && col < grid().ColCount(); ++col)
            list.append(grid().Cell(col, row));
        return list;
    }
    void choosePeriode(int index)
    {
        page().cmbPeriode->setCurrentIndex(index);
        // processEvents lets the combo's change handler rebuild the grid before the test looks at
        // it.
        QCoreApplication::processEvents();
    }
    void chooseMode(bool annual)
    {
        QTest::mouseClick(
            annual ? page().rbTotAn : page().rbTotPeriode, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    void setLabels(int classeCard, const QStringList& labels)
    {
        // Label i goes to period i + 1 of the given class card.
        for (int i = 0; i < labels.size(); ++i)
            Exec(db(),
                u"UPDATE BULLETIN_CLASSE_PERIODE SET LIBELLE = ? WHERE BULLETINCLASSEID = ? AND PERIODENUM = ?"_s,
                {labels[i], classeCard, i + 1});
    }

    std::unique_ptr<TFrmBulletinClasse> m_page;
};

// The names and the statistics, period by period and over the year. Alice
// is not graded in French in the second period ("NC"), which the
// statistics and the percentages skip; the period's percentage text keeps
// the card's own layout.
TEST_P(FrmBulletinClasseTest, EachModeFillsGradesFailuresPercentagesAndStatistics)
{
    struct Case {
        const char* name;
        bool annual;
        int periode;
        QStringList alice;  // Math, Religion, Français, Savoir-être, Echecs, % Total
        QStringList emma;
        QStringList moyenne;  // caption, Math, Religion, Français, Savoir-être
        QStringList minimum;
        QStringList maximum;
    };
    // For example, Alice in period 1 has 8 + 15 out of 40, which is 57,5%, and Emma has 21,5 out
    // of 40 = 53,75, shown as 53,8%. Over the year Alice's "NC" is left out: 53 out of 80 is
    // 66,25, shown as 66,3%, and Emma has 77,5 out of 120 = 64,6%. The Math mean of 10,25 shows as
    // 10.
    const Case cases[] = {
        {"first period", false, 0, {u"8"_s, {}, u"15"_s, {}, u"1"_s, u"57,5%"_s},
            {u"12,5"_s, {}, u"9"_s, {}, u"1"_s, u"53,8%"_s}, {u"Moyenne / 20"_s, u"10"_s, {}, u"12"_s, {}},
            {u"Minimum / 20"_s, u"8"_s, {}, u"9"_s, {}}, {u"Maximum / 20"_s, u"12,5"_s, {}, u"15"_s, {}}},
        {"second period", false, 1, {u"30"_s, {}, u"NC"_s, {}, {}, u" 75%"_s},
            {u"20"_s, {}, u"36"_s, {}, {}, u" 70%"_s}, {u"Moyenne / 40"_s, u"25"_s, {}, u"36"_s, {}},
            {u"Minimum / 40"_s, u"20"_s, {}, u"36"_s, {}}, {u"Maximum / 40"_s, u"30"_s, {}, u"36"_s, {}}},
        {"year", true, 0, {u"63,3"_s, {}, u"75"_s, {}, {}, u"66,3%"_s},
            {u"54,2"_s, {}, u"75"_s, {}, {}, u"64,6%"_s}, {u"Moyenne / 100"_s, u"59"_s, {}, u"75"_s, {}},
            {u"Minimum / 100"_s, u"54,2"_s, {}, u"75"_s, {}},
            {u"Maximum / 100"_s, u"63,3"_s, {}, u"75"_s, {}}},
    };
    show(u"2A"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseMode(c.annual);
        if (!c.annual)
            choosePeriode(c.periode);
        // The period combo is hidden in annual mode.
        EXPECT_EQ(page().cmbPeriode->isVisibleTo(&page()), !c.annual);
        EXPECT_EQ(titles(),
            (QStringList{
                u"Math"_s, u"Religion"_s, u"Français"_s, u"Savoir-être"_s, u"Echecs"_s, u"% Total"_s}));
        // One header row, two pupil rows and three statistics rows.
        EXPECT_EQ(grid().RowCount(), 1 + 2 + 3);
        EXPECT_EQ(cells(u"DUBOIS Alice"_s), c.alice);
        EXPECT_EQ(cells(u"MARTIN Emma"_s), c.emma);
        for (const QStringList& expected : {c.moyenne, c.minimum, c.maximum}) {
            const int row = rowOf(expected.first());
            ASSERT_GT(row, 2) << expected.first().toStdString();
            QStringList shown{grid().Cell(0, row)};
            for (int col = 1; col <= 4; ++col)
                shown.append(grid().Cell(col, row));
            EXPECT_EQ(shown, expected);
            // Column 5 is Echecs, which the statistics rows leave empty.
            EXPECT_EQ(grid().Cell(5, row), QString());  // not over the failures
        }
    }
}

TEST_P(FrmBulletinClasseTest, EachBuildReadsTheCardsAfreshAndAPupilChangeRebuildsNothing)
{
    show(u"2A"_s);
    choosePeriode(0);
    ASSERT_EQ(cells(u"DUBOIS Alice"_s).value(0), u"8"_s);
    // Another workstation saves a grade.
    grade(Alice, 1, Math, u"11"_s);
    // A pupil change alone keeps the grid built earlier, so the old 8 is still shown.
    CurrentEleve = classe(u"2A"_s)->GetEleve(1);
    page().Dispatch(WM_ORVO_ELEVE_CHANGED);
    EXPECT_EQ(cells(u"DUBOIS Alice"_s).value(0), u"8"_s);
    // Switching the mode away and back rebuilds the grid, and the rebuild reads the new 11 from
    // the database.
    chooseMode(true);
    chooseMode(false);
    EXPECT_EQ(cells(u"DUBOIS Alice"_s).value(0), u"11"_s);
}

// The earliest end not yet passed (the end day itself counts), else the
// last one ended.
TEST_P(FrmBulletinClasseTest, TheDefaultPeriodIsTheNextToEndElseTheLastEnded)
{
    const struct {
        TDateTime now;
        const char* label;
    } cases[] = {
        {EncodeDate(2012, 8, 1), "P1 2A"},
        {EncodeDate(2012, 12, 21) + 0.99, "P1 2A"},
        {EncodeDate(2012, 12, 22), "P2 2A"},
        {EncodeDate(2013, 6, 28) + 0.5, "P2 2A"},
        {EncodeDate(2013, 8, 30), "P2 2A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The page is recreated and CurrentClasse cleared, so each case picks its default period
        // afresh instead of keeping the previous one.
        m_page.reset();
        CurrentClasse = nullptr;
        m_clock.SetNow(c.now);
        show(u"2A"_s);
        EXPECT_EQ(page().cmbPeriode->currentText(), QString::fromUtf8(c.label));
        EXPECT_EQ(page().ChosenLabel(), QString::fromUtf8(c.label));
    }
}

TEST_P(FrmBulletinClasseTest, AChosenLabelIsKeptForTheClassesThatHaveIt)
{
    setLabels(ClasseCard, {u"Noël"_s, u"Juin"_s});
    setLabels(LatCard, {u"Décembre"_s, u"Examens"_s});
    reloadSchool();
    // Bob's card of 2B, its periods of the model.
    makeCard(Bob);
    show(u"2A"_s);
    // Index 1 on 2A picks "Juin". 2B has no "Juin", so its combo shows "Décembre", yet ChosenLabel
    // stays "Juin" and 2A gets it back.
    choosePeriode(1);
    const struct {
        const char* classe;
        const char* shown;
    } steps[] = {{"2B", "Décembre"}, {"2A", "Juin"}, {"2B", "Décembre"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.classe);
        show(QString::fromUtf8(step.classe));
        EXPECT_EQ(page().cmbPeriode->currentText(), QString::fromUtf8(step.shown));
        EXPECT_EQ(page().ChosenLabel(), u"Juin"_s);
        EXPECT_EQ(page().lblClasse->text(), QString::fromUtf8(step.classe));
    }
}

// Pupils of two models in one class: the subjects of both, in order of first
// appearance; the course groups only for the kinds that have them.
TEST_P(FrmBulletinClasseTest, ColumnsAreTheUnionOfTheModelsAndCourseGroupsFollowTheModel)
{
    // Emma follows the Latin grid in 2A, with a model of its own.
    const int latModele = 33;
    Exec(db(), u"INSERT INTO BULLETIN_MODELE (MODELEID, LIBELLE, TYPE_TOTAL) VALUES (?, 'Latin', 6)"_s,
        {latModele});
    for (int num : {1, 2})
        Exec(db(),
            u"INSERT INTO BULLETIN_MODELE_PERIODE (MODELEID, PERIODENUM, LIBELLE, TYPE_PERIODE) VALUES (?, ?, ?, 1)"_s,
            {latModele, num, u"Période %1"_s.arg(num)});
    Exec(db(),
        u"INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, "
        "TYPE_MATIERE, TYPE_DIVISION, POS, SEUIL, MAX_PERIODE, MAX_PERIODE2, MAX_BILAN, MAX_BILAN2) "
        "VALUES (?, ?, '2A', 'LAT', ?, 0, 0, ?, 0, 20, 20, 40, 40)"_s,
        {40, 7, Year2, 1});
    Exec(db(),
        u"INSERT INTO MATIERES_CLASSES (MATIERESCLASSEID, MATIEREID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, "
        "TYPE_MATIERE, TYPE_DIVISION, POS, SEUIL, MAX_PERIODE, MAX_PERIODE2, MAX_BILAN, MAX_BILAN2) "
        "VALUES (?, ?, '2A', 'LAT', ?, 0, 0, ?, 0, 20, 20, 40, 40)"_s,
        {41, 1, Year2, 2});
    Exec(db(),
        u"INSERT INTO BULLETIN_CLASSE (BULLETINCLASSEID, CODEETUDE, CODEGRILLE, ANNEESCOLAIRE, MODELEID) "
        "VALUES (52, '2A', 'LAT', ?, ?)"_s,
        {Year2, latModele});
    for (int num : {1, 2})
        Exec(db(),
            u"INSERT INTO BULLETIN_CLASSE_PERIODE (BULLETINCLASSEID, LIBELLE, PERIODENUM, DATE_DEBUT, "
            u"DATE_FIN, "
            "COTE_TOTAL, COTE_COMPOR, TYPE_COTE_COMPORT) VALUES (52, ?, ?, ?, ?, 20, 0, 0)"_s,
            {u"L%1"_s.arg(num), num, DateTimeToSql(EncodeDate(2012 + num - 1, num == 1 ? 9 : 1, 1)),
                DateTimeToSql(EncodeDate(2012 + num - 1, num == 1 ? 12 : 6, 21))});
    // Emma's existing card is removed so that makeCard rebuilds it from the Latin model once her
    // study uses the LAT grid.
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ?"_s, {CardId(db(), Emma)});
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ?"_s, {CardId(db(), Emma)});
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE WHERE ELEVEID = ?"_s, {int(Emma)});
    Exec(db(), u"UPDATE ETUDES SET GRILLE_CODE = 'LAT' WHERE ETUDE_ID = ?"_s, {int(Emma2012)});

    const struct {
        int modeleId;
        int typeTotal;
        bool groups;
    } cases[] = {{33, 6, true}, {34, 6, false}, {34, 2, true}, {34, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modeleId << " kind " << c.typeTotal);
        Exec(db(), u"UPDATE BULLETIN_MODELE SET MODELEID = ?, TYPE_TOTAL = ? WHERE LIBELLE = 'Latin'"_s,
            {c.modeleId, c.typeTotal});
        Exec(db(), u"UPDATE BULLETIN_CLASSE SET MODELEID = ? WHERE BULLETINCLASSEID = 52"_s, {c.modeleId});
        // Emma's card is deleted again before each case, then the page is reset and the school
        // reloaded, so makeCard and show see the new model.
        Exec(db(),
            u"DELETE FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID IN (SELECT BULLETINID FROM "
            "BULLETIN_ELEVE WHERE ELEVEID = ?)"_s,
            {int(Emma)});
        Exec(db(),
            u"DELETE FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID IN (SELECT BULLETINID FROM "
            "BULLETIN_ELEVE WHERE ELEVEID = ?)"_s,
            {int(Emma)});
        Exec(db(), u"DELETE FROM BULLETIN_ELEVE WHERE ELEVEID = ?"_s, {int(Emma)});
        m_page.reset();
        reloadSchool();
        makeCard(Emma);
        show(u"2A"_s);
        // Latin, the extra subject of the LAT grid, comes after the four subjects met first; the
        // group columns, when present, go before Echecs and % Total.
        QStringList expected{u"Math"_s, u"Religion"_s, u"Français"_s, u"Savoir-être"_s, u"Latin"_s};
        if (c.groups)
            expected << u"% Cours gén."_s << u"% Cours tech."_s << u"% Cours prat."_s;
        expected << u"Echecs"_s << u"% Total"_s;
        EXPECT_EQ(titles(), expected);
        // Subject columns are named COTATION_MATIERE followed by a number and have rotated titles,
        // which needs an 80-pixel header row.
        EXPECT_EQ(grid().Column(1).Name, u"COTATION_MATIERE1"_s);
        EXPECT_TRUE(grid().Column(1).RotatedTitle);
        EXPECT_EQ(grid().RowHeight(0), 80);
    }
}

TEST_P(FrmBulletinClasseTest, FailingGradesAreRedAndBoldAndTheStatisticsRowsShaded)
{
    show(u"2A"_s);
    choosePeriode(0);
    const int alice = rowOf(u"DUBOIS Alice"_s);
    const int emma = rowOf(u"MARTIN Emma"_s);
    const int moyenne = rowOf(u"Moyenne"_s);
    ASSERT_EQ(alice, 1);
    ASSERT_EQ(emma, 2);
    const int echec = grid().ColumnByName(TFrmBulletinClasse::ColEchec);
    const int total = grid().ColumnByName(TFrmBulletinClasse::ColTotal);

    // The comments give the grade out of the period maximum. 8/20 counts as failing and 15/20 does
    // not.
    const TGridCellAttributes failing = grid().CellAttributes(1, alice);  // Math 8 / 20
    EXPECT_EQ(failing.FontColor, QColor(Qt::red));
    EXPECT_TRUE(failing.Bold);
    const TGridCellAttributes passing = grid().CellAttributes(3, alice);  // Français 15 / 20
    EXPECT_NE(passing.FontColor, QColor(Qt::red));
    EXPECT_FALSE(passing.Bold);
    // Failing and passing cells share the background of their pupil row.
    EXPECT_EQ(passing.Background, grid().CellAttributes(1, alice).Background);
    EXPECT_TRUE(grid().CellAttributes(echec, alice).Bold);
    // The second pupil row gets the alternate shade F9F9FF and the first row does not.
    EXPECT_EQ(grid().CellAttributes(3, emma).Background, QColor(0xF9, 0xF9, 0xFF));
    EXPECT_NE(grid().CellAttributes(3, alice).Background, QColor(0xF9, 0xF9, 0xFF));
    // The three statistics rows are shaded EAEAFF on subject columns and left white on Echecs and
    // Total.
    for (int row = moyenne; row < moyenne + 3; ++row) {
        EXPECT_EQ(grid().CellAttributes(1, row).Background, QColor(0xEA, 0xEA, 0xFF));
        EXPECT_EQ(grid().CellAttributes(echec, row).Background, QColor(Qt::white));
        EXPECT_EQ(grid().CellAttributes(total, row).Background, QColor(Qt::white));
    }
    EXPECT_EQ(grid().CellAttributes(0, 0).Background, QColor(Qt::white));
}

TEST_P(FrmBulletinClasseTest, LeaversShowOnlyWhenAskedAndTheYearChangeEmptiesThePage)
{
    // Emma left in June; her subjects make no column, her row shows only
    // when the leavers are asked for.
    Exec(db(), u"UPDATE ETUDES SET DATE_SORTIE = ? WHERE ETUDE_ID = ?"_s,
        {DateTimeToSql(EncodeDate(2013, 6, 1)), int(Emma2012)});
    reloadSchool();
    for (const bool radies : {false, true}) {
        SCOPED_TRACE(radies);
        // A global flag, which TearDown clears.
        ShowElevesRadies = radies;
        m_page.reset();
        CurrentClasse = nullptr;
        show(u"2A"_s);
        choosePeriode(0);
        EXPECT_EQ(rowOf(u"MARTIN Emma"_s) > 0, radies);
        EXPECT_EQ(grid().RowCount(), 1 + (radies ? 2 : 1) + 3);
        // The Math maximum is Emma's 12,5 only when she is listed; otherwise it is Alice's 8.
        EXPECT_EQ(cells(u"Maximum"_s).value(0), radies ? u"12,5"_s : u"8"_s);
    }
    // The year change hides the grid, forgets the class and empties every row.
    page().Dispatch(WM_ORVO_ANNEE_CHANGED);
    EXPECT_FALSE(grid().isVisible());
    EXPECT_EQ(page().ShownClasse(), nullptr);
    EXPECT_EQ(grid().RowCount(), 0);
}

// The domain's message; what was built stays and the cursor comes back.
TEST_P(FrmBulletinClasseTest, APupilWithoutCardEndsTheBuildWithTheDomainsMessage)
{
    // Emma's card is removed, so the build stops when it reaches her.
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE_MATIERE WHERE BULLETINID = ?"_s, {CardId(db(), Emma)});
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE_PERIODE WHERE BULLETINID = ?"_s, {CardId(db(), Emma)});
    Exec(db(), u"DELETE FROM BULLETIN_ELEVE WHERE ELEVEID = ?"_s, {int(Emma)});
    show(u"2A"_s);
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_TRUE(m_dialogs.last().text.contains(u"Aucun bulletin n'est assigné à cet élève"_s))
        << m_dialogs.last().text.toStdString();
    // The override cursor set during the build is restored even though the build stopped early.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Alice's subjects came before Emma's missing card was met.
    EXPECT_EQ(grid().Cell(0, 1), u"DUBOIS Alice"_s);
    EXPECT_EQ(grid().Column(1).Title, u"Math"_s);
    // No statistics row was built after the stop.
    EXPECT_EQ(rowOf(u"Moyenne"_s), -1);
}

TEST_P(FrmBulletinClasseTest, TheListHandedToTheReportHoldsEveryRowAndItsTitles)
{
    show(u"2A"_s);
    choosePeriode(0);
    // The grid is copied into a QTreeWidget for the report. Empty cells become " ", and so does
    // the caption of the name column.
    const std::unique_ptr<QTreeWidget> view = BulletinClasseListView(grid());
    QStringList captions;
    QList<int> widths;
    for (int col = 0; col < view->columnCount(); ++col) {
        captions.append(view->headerItem()->text(col));
        widths.append(view->columnWidth(col));
    }
    EXPECT_EQ(captions,
        (QStringList{
            u" "_s, u"Math"_s, u"Religion"_s, u"Français"_s, u"Savoir-être"_s, u"Echecs"_s, u"% Total"_s}));
    EXPECT_EQ(widths, (QList<int>{165, 30, 30, 30, 30, 30, 40}));
    // Five items: the two pupils and the three statistics rows, with the header kept separate.
    ASSERT_EQ(view->topLevelItemCount(), 5);
    const QTreeWidgetItem* alice = view->topLevelItem(0);
    EXPECT_EQ(alice->text(0), u"DUBOIS Alice"_s);
    EXPECT_EQ(alice->text(1), u"8"_s);
    EXPECT_EQ(alice->text(2), u" "_s);
    EXPECT_EQ(view->topLevelItem(2)->text(0), u"Moyenne / 20"_s);
    EXPECT_EQ(view->topLevelItem(4)->text(2), u" "_s);

    // The recorder captures every preview shown while it exists, so the counts below grow from one
    // print to the next.
    RecordingPreview preview;
    page().Dispatch(WM_ORVO_PRINT);
    ASSERT_EQ(preview.shown.size(), 1);
    const QStringList texts = Texts(preview.shown.first());
    for (const QString& expected : {u"Bulletin Classe - 2A"_s, u"Année Scolaire 2012 - 2013"_s,
             u"Cote sur 20  P1 2A"_s, u"DUBOIS Alice"_s, u"Moyenne / 20"_s, u"57,5%"_s, u"Savoir-être"_s})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n"
                                              << texts.join(u'|').toStdString();

    // In annual mode the print subtitle changes to the total out of 100.
    chooseMode(true);
    page().Dispatch(WM_ORVO_PRINT);
    ASSERT_EQ(preview.shown.size(), 2);
    EXPECT_TRUE(Texts(preview.shown.last()).contains(u"Cote sur 100  Total Annuel"_s));
}

// Without a class there is nothing to print: the real message, closed with
// its own button.
TEST_P(FrmBulletinClasseTest, PrintingWithoutAClassSaysThereIsNothingToPrint)
{
    RecordingPreview preview;
    QtDialogService shown;
    // The real dialog service is installed so that the actual task dialog opens; the recording one
    // is put back after printing.
    SetDialogService(&shown);
    QString text;
    // A zero-delay timer runs inside the modal loop that printing starts, then reads the text and
    // presses the first button. An ASSERT here returns only from the lambda.
    QTimer::singleShot(0, [&text] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        text = dialog->findChild<QLabel*>(u"taskText"_s)->text();
        auto* ok = dialog->findChild<QPushButton*>(u"taskButton0"_s);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    page().Dispatch(WM_ORVO_PRINT);
    SetDialogService(&m_dialogs);
    EXPECT_EQ(text, u"Aucune information à imprimer"_s);
    EXPECT_TRUE(preview.shown.isEmpty());
}

ORVO_INSTANTIATE_BACKENDS(FrmBulletinClasseTest);

// Half up on the decimal digits, the decimal comma, no trailing zeros.
TEST(FormatDecimalPlaces, RoundsHalfUpToThePlacesAsked)
{
    const struct {
        const char* value;
        int places;
        const char* text;
    } cases[] = {{"10,25", 0, "10"}, {"10,5", 0, "11"}, {"12,345", 2, "12,35"}, {"12,5", 2, "12,5"},
        {"20", 2, "20"}, {"0,004", 2, "0"}, {"0,005", 2, "0,01"}, {"-2,5", 0, "-3"}, {"12,3333", 2, "12,33"}};
    for (const auto& c : cases) {
        // Parse takes the decimal comma, and a failed parse stops the test.
        const std::optional<TDecimal> value = TDecimal::Parse(QString::fromUtf8(c.value));
        ASSERT_TRUE(value) << c.value;
        EXPECT_EQ(FormatDecimalPlaces(*value, c.places).toStdString(), c.text) << c.value;
    }
}

}  // namespace

}  // namespace FrmBulletinClasseTestFile
