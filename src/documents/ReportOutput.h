#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;
class TReportTable;

// How the group rows of a report are made.
struct TReportGrouping {
    int Field = -1;  // the table's grouping field; -1: no group rows
    bool TotalParGroupe = false;
    bool GroupeParPage = false;
};

// The label of a group row: "Total : ", preceded by a grave accent when
// one group per page is asked (the printed lists show it as it is).
QString GroupRowLabel(const TReportGrouping& grouping);

// The output list of a design: what is printed and exported. One column
// per visible field of the table in its places (caption the display label,
// width the column width × 7 pixels), one row per row as filtered and
// sorted: its texts, the row's number in a blank "N°" cell, one blank " "
// for any other empty cell. When a grouping field is set and totals or one
// group per page are asked, a group row follows each run of rows with the
// same value of the grouping field (found by the field, whatever its title
// or place; a field that is not a column makes no group): blank cells and
// the label in the last column, followed by the run's count with totals.
struct TReportOutput {
    QStringList Captions;
    QList<int> Widths;  // pixels
    QList<QStringList> Rows;
    // The rows that are group rows.
    QList<int> GroupRows;

    int ColumnCount() const { return static_cast<int>(Captions.size()); }
    int DataRowCount() const { return static_cast<int>(Rows.size() - GroupRows.size()); }

    static TReportOutput Build(const TReportTable& table, const TReportGrouping& grouping);
    // The list view the list engine reads (columns, widths and rows).
    void FillListView(QTreeWidget& view) const;
};
