/*
 * Builds the teachers of the report-card school and drives the teacher page as a user would.
 * BuildProfs inserts three teachers, gives out subjects and a class teacher, then opens period 1
 * through OpenPeriode. buildProfs runs it between Build and reloadSchool, so the school object
 * reads the new rows. open replaces any earlier page, shows it and calls Setup, so the tree, tab,
 * grid and typing helpers act on the page opened last. Tree, tab and cell clicks are real mouse
 * events followed by processEvents, so the page has reacted before the test reads it.
 */
#include "ProfPageDriver.h"

#include "model/Globals.h"
#include "model/Professeurs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

namespace ReportCardSchool {

namespace {

// Depth first: a node's line comes before its children's, each level indented two blanks more. For
// example, a pupil node at depth 2 gives four blanks, then its text.
void AddLines(const QTreeWidgetItem* node, int depth, QStringList& lines)
{
    lines.append(QString(depth * 2, u' ') + node->text(0));
    for (int i = 0; i < node->childCount(); ++i)
        AddLines(node->child(i), depth + 1, lines);
}

}  // namespace

void BuildProfs(QSqlDatabase db)
{
    // Each list gives, in order, the three values bound to the INSERT's placeholders: id, name and
    // first name.
    const QVariantList profs[] = {
        {int(Dupont), QStringLiteral("Dupont"), QStringLiteral("Jean")},
        {int(Martin), QStringLiteral("Martin"), QStringLiteral("Anne")},
        {int(Zola), QStringLiteral("Zola"), QStringLiteral("Emile")},
    };
    for (const QVariantList& prof : profs)
        Exec(
            db, QStringLiteral("INSERT INTO PROFESSEUR (PROFESSEUR_ID, NOM, PRENOM) VALUES (?, ?, ?)"), prof);
    // Dupont gets Math of both grids (Math and LatMath) and Martin gets French; Zola is left with
    // no subject at all.
    for (const auto& [matiere, prof] :
        std::initializer_list<std::pair<int, int>>{{Math, Dupont}, {LatMath, Dupont}, {Francais, Martin}})
        Exec(db, QStringLiteral("UPDATE MATIERES_CLASSES SET PROFID = ? WHERE MATIERESCLASSEID = ?"),
            {prof, matiere});
    // Dupont's id in Alice's ETUDES row makes him her class teacher, which the card-tab and
    // synthesis tests rely on.
    Exec(
        db, QStringLiteral("UPDATE ETUDES SET PROFID = ? WHERE ETUDE_ID = ?"), {int(Dupont), int(Alice2012)});
    OpenPeriode(db, 1);
}

void OpenPeriode(QSqlDatabase db, int periodeNum)
{
    // One statement sets every period of the model: the chosen number to '1' and the others to
    // '0'. A number no period has, such as 0, leaves them all closed.
    Exec(db,
        QStringLiteral(
            "UPDATE BULLETIN_MODELE_PERIODE SET OUVERT = CASE WHEN PERIODENUM = ? THEN '1' ELSE '0' "
            "END WHERE MODELEID = ?"),
        {periodeNum, int(Modele)});
}

void ProfPageTest::TearDown()
{
    // The page is destroyed before the base tears down the school it was set up on. The banner
    // flag is global, so it is reset for the next test.
    m_page.reset();
    ShowBandeau = false;
    ReportCardTest::TearDown();
}

void ProfPageTest::buildProfs(int typeTotal, const std::vector<PeriodeSpec>& periodes)
{
    Build(db(), typeTotal, periodes);
    BuildProfs(db());
    reloadSchool();
}

TFrmBulletinProfesseur& ProfPageTest::open(int professeurId)
{
    // The old page is destroyed before the new one is made, so only one teacher page exists at a
    // time.
    m_page.reset();
    m_page = std::make_unique<TFrmBulletinProfesseur>();
    m_page->resize(1000, 600);
    m_page->show();
    QApplication::setActiveWindow(m_page.get());
    TProfesseur* professeur = nullptr;
    // With 0, professeur stays null and the page is set up as a user's session with no teacher.
    if (professeurId) {
        // The session's teacher is not the school's object.
        m_logged = std::make_unique<TProfesseur>();
        m_logged->Id = professeurId;
        professeur = m_logged.get();
    }
    m_page->Setup(&ecole(), professeur);
    return *m_page;
}

void ProfPageTest::chooseProf(int index)
{
    auto* combo = child<QComboBox>("cmbProf");
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice. The signal
    // is emitted by hand so the page reacts as it does to a click.
    emit combo->activated(index);
}

QStringList ProfPageTest::tree() const
{
    QStringList lines;
    const QTreeWidget* treeWidget = m_page->Tree();
    for (int i = 0; i < treeWidget->topLevelItemCount(); ++i)
        AddLines(treeWidget->topLevelItem(i), 0, lines);
    return lines;
}

void ProfPageTest::click(const QStringList& path)
{
    QTreeWidget* treeWidget = m_page->Tree();
    QTreeWidgetItem* node = nullptr;
    for (const QString& text : path) {
        QTreeWidgetItem* found = nullptr;
        // When node is null, the first text is looked for among the top-level items; each later
        // text is looked for among the children of the node found before it.
        const int count = node ? node->childCount() : treeWidget->topLevelItemCount();
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem* item = node ? node->child(i) : treeWidget->topLevelItem(i);
            if (item->text(0) == text)
                found = item;
        }
        // A failed ASSERT returns from this void helper, so no click is made for a path that is
        // absent from the tree.
        ASSERT_NE(found, nullptr) << "no node " << path.join(u'/').toStdString();
        node = found;
    }
    // The item is scrolled into view first, so that visualItemRect gives a point inside the
    // viewport to click.
    treeWidget->scrollToItem(node);
    const QRect rect = treeWidget->visualItemRect(node);
    QTest::mouseClick(treeWidget->viewport(), Qt::LeftButton, {}, rect.center());
    // Lets the work queued by the click run before the caller reads the tree or the grid.
    QCoreApplication::processEvents();
}

void ProfPageTest::clickTab(int index)
{
    auto* tabs = child<QTabBar>("TabVue");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QCoreApplication::processEvents();
}

std::vector<ShownColumn> ProfPageTest::columns() const
{
    std::vector<ShownColumn> shown;
    const THyperGrid& g = *m_page->Grid();
    // Starts at 1, so column 0, where rowOf finds the pupils' names, is left out. Row 1 gives each
    // column's cell text.
    for (int c = 1; c < g.ColCount(); ++c) {
        const TGridColumn& column = g.Column(c);
        shown.push_back({PrefixOf(column.Name), column.Title, column.ReadOnly, g.Cell(c, 1)});
    }
    return shown;
}

int ProfPageTest::column(const QString& prefix) const
{
    const THyperGrid& g = *m_page->Grid();
    // Unlike columns(), starts at column 0. Returns -1 when no column has that prefix.
    for (int c = 0; c < g.ColCount(); ++c) {
        if (PrefixOf(g.Column(c).Name) == prefix)
            return c;
    }
    return -1;
}

int ProfPageTest::rowOf(const QString& eleve) const
{
    const THyperGrid& g = *m_page->Grid();
    // Rows 0 and 1 are passed over because pupils start at row 2. Returns -1 when the name is not
    // in the grid.
    for (int r = 2; r < g.RowCount(); ++r) {
        if (g.Cell(0, r) == eleve)
            return r;
    }
    return -1;
}

QWidget* ProfPageTest::typeWithoutLeaving(int col, int row, const QString& text)
{
    return TypeInCell(grid(), col, row, text);
}

void ProfPageTest::type(int col, int row, const QString& text)
{
    EnterInCell(grid(), col, row, text);
}

void ProfPageTest::clickCell(int col, int row)
{
    const QRect rect = grid().CellRect(col, row);
    // An empty rect means the cell is out of view, and a click at its centre would land elsewhere.
    ASSERT_FALSE(rect.isEmpty()) << "cell " << col << ", " << row << " not in view";
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, rect.center());
    QCoreApplication::processEvents();
}

}  // namespace ReportCardSchool
