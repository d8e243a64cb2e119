/*
 * Drives the report-card page and its grid as a user would: it focuses a cell, opens the line
 * editor, types or presses keys, then reads back columns, headings and captions. TypeInCell and
 * EnterInCell hold the typing steps; the fixture's `type` and `typeWithoutLeaving` apply them to
 * the page's grid. `open` replaces any earlier page, keeps one BandeauSpy for the whole test, and
 * sets the current pupil and class before Setup. TearDown releases the page and spy before the
 * base fixture's teardown runs.
 */
#include "ReportCardPageDriver.h"

#include "model/Classe.h"
#include "model/Eleve.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace ReportCardSchool {

// Lets gtest print a mismatching column readably, e.g. {MENTION, "Mention", read-only, ""}.
void PrintTo(const ShownColumn& column, std::ostream* os)
{
    *os << "{" << column.prefix.toStdString() << ", \"" << column.title.toStdString() << "\", "
        << (column.readOnly ? "read-only" : "editable") << ", \"" << column.row1.toStdString() << "\"}";
}

QString PrefixOf(const QString& name)
{
    static const QStringList prefixes = {
        QStringLiteral("MAX_MATIERE"),
        QStringLiteral("COTATION_MATIERE"),
        QStringLiteral("COTATION_COMPORTEMENT"),
        QStringLiteral("MENTION"),
        QStringLiteral("ATTITUDE_TRAVAIL"),
        QStringLiteral("REMARQUES"),
        QStringLiteral("SEUIL"),
        QStringLiteral("TOTAL_AN"),
        QStringLiteral("TOTAL_MAX"),
        QStringLiteral("POURCENT"),
        QStringLiteral("AJOURNE"),
    };
    // Prefixes are tried in list order and the first match wins. For example, "COTATION_MATIERE_3"
    // gives "COTATION_MATIERE", and a name matching none is returned whole.
    for (const QString& prefix : prefixes) {
        if (name.startsWith(prefix))
            return prefix;
    }
    return name;
}

QWidget* TypeInCell(THyperGrid& grid, int col, int row, const QString& text)
{
    grid.setFocus();
    grid.FocusCell(col, row);
    // EXPECT, not ASSERT, so a refused edit is reported and the lookup of the editor below still
    // runs.
    EXPECT_TRUE(grid.EditCurrentCell()) << "cell " << col << ", " << row;
    auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
    if (!editor) {
        ADD_FAILURE() << "no line editor on cell " << col << ", " << row;
        return nullptr;
    }
    // With the old text selected, typing replaces it, and an empty text is typed as Delete, which
    // clears it.
    editor->selectAll();
    // QTest types ASCII only; other texts go in as one insertion, as an
    // input method gives them.
    bool ascii = true;
    for (QChar ch : text)
        ascii = ascii && ch.unicode() < 128;
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else if (ascii)
        QTest::keyClicks(editor, text);
    else
        editor->insert(text);
    return editor;
}

void EnterInCell(THyperGrid& grid, int col, int row, const QString& text)
{
    if (QWidget* editor = TypeInCell(grid, col, row, text)) {
        // Return commits the edit and leaves the cell.
        QTest::keyClick(editor, Qt::Key_Return);
        // The view closes its editor through a queued call.
        QCoreApplication::processEvents();
    }
}

void ReportCardPageTest::TearDown()
{
    m_page.reset();
    m_spy.reset();
    ReportCardTest::TearDown();
}

TFrmBulletinEleve& ReportCardPageTest::open(int eleveId, int tab, bool deliberation, bool embedded)
{
    // The previous page is destroyed before the new one is built, so two pages never coexist.
    m_page.reset();
    m_page = std::make_unique<TFrmBulletinEleve>();
    // The spy is made once per test, so its count of refreshes runs on across reopened pages.
    if (!m_spy)
        m_spy = std::make_unique<BandeauSpy>();
    m_page->resize(790, 530);
    m_page->show();
    // The page must be the active window for keyboard clicks to reach the grid.
    QApplication::setActiveWindow(m_page.get());
    TEleve* eleve = ecole().FindEleve(eleveId);
    EXPECT_NE(eleve, nullptr);
    // The current pupil and class are set before Setup; an unknown id leaves both null.
    CurrentEleve = eleve;
    CurrentClasse = eleve ? eleve->Classe() : nullptr;
    m_page->Setup(&ecole(), deliberation, tab, eleve, embedded);
    // Grade entry always starts on the periodic tab: the user picks another.
    auto* tabs = m_page->findChild<QTabBar*>(QStringLiteral("TabVue"));
    // In deliberation or embedded mode, the tab chosen by Setup is left as it is.
    if (!deliberation && !embedded && tab != tabs->currentIndex()) {
        EXPECT_LT(tab, tabs->count());
        tabs->setCurrentIndex(tab);
    }
    return *m_page;
}

std::vector<ShownColumn> ReportCardPageTest::columns() const
{
    std::vector<ShownColumn> shown;
    const THyperGrid& g = *m_page->Grid();
    // Column 0, the subject column, is skipped; `row1` is each column's text in grid row 1.
    for (int c = 1; c < g.ColCount(); ++c) {
        const TGridColumn& column = g.Column(c);
        shown.push_back({PrefixOf(column.Name), column.Title, column.ReadOnly, g.Cell(c, 1)});
    }
    return shown;
}

QStringList ReportCardPageTest::periodHeadings() const
{
    QStringList captions;
    const THyperGrid& g = *m_page->Grid();
    for (int i = 0; i < g.HeadingCount(); ++i) {
        if (g.Heading(i).Caption != QLatin1String("TOTAUX"))
            captions.append(g.Heading(i).Caption);
    }
    return captions;
}

int ReportCardPageTest::column(const QString& prefix, int nth) const
{
    const THyperGrid& g = *m_page->Grid();
    for (int c = 0; c < g.ColCount(); ++c) {
        // `nth` counts down over matching columns: with nth = 1, the first match is passed and the
        // second returned. Unlike `columns()`, column 0 is searched too.
        if (PrefixOf(g.Column(c).Name) == prefix && nth-- == 0)
            return c;
    }
    return -1;
}

int ReportCardPageTest::rowOf(const QString& label) const
{
    const THyperGrid& g = *m_page->Grid();
    // The search starts at row 2, so rows 0 and 1 never match a label.
    for (int r = 2; r < g.RowCount(); ++r) {
        if (g.Cell(0, r) == label)
            return r;
    }
    return -1;
}

QWidget* ReportCardPageTest::typeWithoutLeaving(int col, int row, const QString& text)
{
    return TypeInCell(grid(), col, row, text);
}

void ReportCardPageTest::type(int col, int row, const QString& text)
{
    EnterInCell(grid(), col, row, text);
}

void ReportCardPageTest::pressKey(int col, int row, Qt::Key key)
{
    grid().setFocus();
    grid().FocusCell(col, row);
    // The key goes to the grid itself, not to an editor; processing events afterwards lets queued
    // reactions run before the test checks.
    QTest::keyClick(&grid(), key);
    QCoreApplication::processEvents();
}

QString ReportCardPageTest::panMainCaption() const
{
    const QWidget* panMain = child<QWidget>("PanMain");
    // Empty when the page has no PanMain. Otherwise the first visible, non-empty label found is
    // returned.
    if (!panMain)
        return {};
    for (const QLabel* label : panMain->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty())
            return label->text();
    }
    return {};
}

}  // namespace ReportCardSchool
