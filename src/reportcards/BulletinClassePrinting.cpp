/*
 * Turns the class overview's grid into a printed report. BulletinClasseListView copies the grid's
 * column titles, print widths and every row after row 0 into a new QTreeWidget.
 * BulletinClasseTemplate loads the XML layout from the resources. PrintBulletinClasse hands both
 * to a TRapport, together with the school, year and header variables, and opens its preview. The
 * list view is held in a local unique_ptr, so it stays alive until after ShowReport returns.
 */
#include "reportcards/BulletinClassePrinting.h"

#include "core/GlobalParams.h"
#include "documents/Rapport.h"
#include "model/Ecole.h"
#include "widgets/HyperGrid.h"

#include <QFile>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

QString OrBlank(const QString& text)
{
    // Empty text becomes a single space; any other text passes through unchanged.
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// The printed width of a grid column, in screen pixels.
int PrintedWidth(const TGridColumn& column, int col)
{
    // Column 0 gets 165, the "% Total" column and any column whose title starts with "% Cours" get
    // 40, and every other column gets 30.
    if (col == 0)
        return 165;
    if (column.Title == QLatin1String("% Total") || column.Title.startsWith(QLatin1String("% Cours")))
        return 40;
    return 30;
}

}  // namespace

std::unique_ptr<QTreeWidget> BulletinClasseListView(const THyperGrid& grid)
{
    auto view = std::make_unique<QTreeWidget>();
    const int cols = grid.ColCount();
    view->setColumnCount(cols);
    view->header()->setStretchLastSection(false);
    QStringList captions;
    for (int col = 0; col < cols; ++col)
        captions.append(col == 0 ? QStringLiteral(" ") : grid.Column(col).Title);
    view->setHeaderLabels(captions);
    for (int col = 0; col < cols; ++col)
        view->setColumnWidth(col, PrintedWidth(grid.Column(col), col));
    // Row 0 is skipped; each later row becomes one top-level item, in grid order.
    for (int row = 1; row < grid.RowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < cols; ++col)
            cells.append(OrBlank(grid.Cell(col, row)));
        // Constructing the item with the view as parent inserts it as a top-level item owned by
        // the view.
        new QTreeWidgetItem(view.get(), cells);
    }
    return view;
}

QByteArray BulletinClasseTemplate()
{
    QFile file(QStringLiteral(":/reports/BulletinClasse.xml"));
    // A missing or unreadable resource yields an empty array, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PrintBulletinClasse(const THyperGrid& grid, const TBulletinClasseHeader& header, QWidget* owner)
{
    const std::unique_ptr<QTreeWidget> view = BulletinClasseListView(grid);
    TRapport rapport(QStringLiteral("Bulletin Classe"), TReportTree(), BulletinClasseTemplate(), owner);
    rapport.SetVariable(QStringLiteral("NomEcole"), GlobalParams.NomEcole);
    rapport.SetVariable(
        QStringLiteral("AnneeScolaire"), CurrentEcole ? CurrentEcole->SchoolYearLabel() : QString());
    rapport.SetVariable(QStringLiteral("Classe"), header.Classe);
    rapport.SetVariable(QStringLiteral("LIBELLEPERIODE"), header.LibellePeriode);
    rapport.SetVariable(QStringLiteral("TOTCOTE"), header.TotCote);
    rapport.SetVariable(QStringLiteral("SEUILECHEC"), header.SeuilEchec);
    rapport.Author = GlobalParams.NomEcole;
    rapport.AssignListView(*view);
    rapport.ShowReport();
}
