#pragma once

#include <QString>
#include <QStringList>

#include <array>

class QTreeWidget;

// The columns of a list report: what a list view or a tree grid shows on
// screen, as a reference column (0) and further columns, each with its width
// in screen pixels and its title, and the rows' cells in column order.
struct TReportColumns {
    // Column mode takes at most this many columns; a source with more is
    // cut to its first ones.
    static constexpr int MaxColumns = 50;

    int ColCount = 0;
    std::array<int, MaxColumns> ColWidths{};
    std::array<QString, MaxColumns> ColTitles;
    QList<QStringList> Rows;  // each row's cells, ColCount of them

    int RefColWidth() const { return ColWidths[0]; }

    // A list view: one row per top-level item, its caption in column 0 and
    // an empty cell where an item has no text, so that later cells keep
    // their columns.
    static TReportColumns FromListView(const QTreeWidget& view);
    // A tree grid: one row per node in display order; an empty cell becomes
    // one blank. The excluded column (when above 0) is left out of the
    // print and the columns after it close up.
    static TReportColumns FromTreeGrid(const QTreeWidget& grid, int excludedColumn);
};
