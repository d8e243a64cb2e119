/*
 * Turns a QTreeWidget's on-screen columns into TReportColumns. PrintedColumns picks the source
 * column indexes, Header copies their widths and titles, and each item's texts become one row of
 * cells in that same order. List views give one row per top-level item; tree grids walk every
 * node, parent before children.
 */
#include "documents/ReportColumns.h"

#include <QTreeWidget>

namespace {
// The source's columns that print, in order.
QList<int> PrintedColumns(const QTreeWidget& view, int excluded)
{
    QList<int> columns;
    // Stops at MaxColumns, and column 0 always prints; for example, 5 columns with 2 excluded give
    // {0, 1, 3, 4}.
    for (int i = 0; i < view.columnCount() && columns.size() < TReportColumns::MaxColumns; ++i) {
        if (i == 0 || i != excluded)
            columns.append(i);
    }
    return columns;
}

TReportColumns Header(const QTreeWidget& view, const QList<int>& columns)
{
    TReportColumns table;
    table.ColCount = int(columns.size());
    const QTreeWidgetItem* header = view.headerItem();
    for (int i = 0; i < table.ColCount; ++i) {
        table.ColWidths[std::size_t(i)] = view.columnWidth(columns.at(i));
        // Without a header item, every title stays empty.
        table.ColTitles[std::size_t(i)] = header ? header->text(columns.at(i)) : QString();
    }
    return table;
}

QStringList Cells(const QTreeWidgetItem& item, const QList<int>& columns, const QString& empty)
{
    QStringList cells;
    cells.reserve(columns.size());
    for (int column : columns) {
        const QString text = item.text(column);
        cells.append(text.isEmpty() ? empty : text);
    }
    return cells;
}

// A node, then its children, in display order.
void AddNodeRows(const QTreeWidgetItem& node, const QList<int>& columns, QList<QStringList>& rows)
{
    rows.append(Cells(node, columns, QString(QLatin1Char(' '))));
    // Recursion puts a node's whole subtree before its next sibling.
    for (int i = 0; i < node.childCount(); ++i)
        AddNodeRows(*node.child(i), columns, rows);
}
}  // namespace

TReportColumns TReportColumns::FromListView(const QTreeWidget& view)
{
    const QList<int> columns = PrintedColumns(view, -1);
    TReportColumns table = Header(view, columns);
    table.Rows.reserve(view.topLevelItemCount());
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        table.Rows.append(Cells(*view.topLevelItem(i), columns, QString()));
    return table;
}

TReportColumns TReportColumns::FromTreeGrid(const QTreeWidget& grid, int excludedColumn)
{
    // Only an index above 0 is passed on; anything else becomes -1, which matches no column.
    const QList<int> columns = PrintedColumns(grid, excludedColumn > 0 ? excludedColumn : -1);
    TReportColumns table = Header(grid, columns);
    for (int i = 0; i < grid.topLevelItemCount(); ++i)
        AddNodeRows(*grid.topLevelItem(i), columns, table.Rows);
    return table;
}
