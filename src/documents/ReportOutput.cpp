/*
 * Turns a filtered, sorted report table into the output that is printed and exported: captions,
 * pixel widths and one text row per table row. When grouping is asked, group rows are then
 * inserted after each run of equal grouping values, and their positions are recorded in GroupRows.
 * FillListView only reads a built output and copies it into a tree widget, which the print path
 * hands to the list engine.
 */
#include "documents/ReportOutput.h"

#include "model/ReportTable.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {
const QString Blank = QStringLiteral(" ");
const QString NumberTitle = QStringLiteral("N°");
}  // namespace

// A per-page grouping always gets the grave-accent label; without it the label is "Total : " even
// when totals are off, though Build asks for a label only when one of the two flags is set.
QString GroupRowLabel(const TReportGrouping& grouping)
{
    if (grouping.GroupeParPage)
        return grouping.TotalParGroupe ? QStringLiteral("`Total : ") : QStringLiteral("`");
    return QStringLiteral("Total : ");
}

TReportOutput TReportOutput::Build(const TReportTable& table, const TReportGrouping& grouping)
{
    TReportOutput output;
    const QList<int> fields = table.VisibleFields();
    const int columns = static_cast<int>(fields.size());
    for (int field : fields) {
        output.Captions.append(table.Field(field).DisplayLabel);
        // For example, a column width of 12 gives 84 pixels.
        output.Widths.append(table.Field(field).ColumnWidth() * 7);
    }
    // With no visible field the output keeps empty captions and widths and no rows, so it has
    // neither data rows nor group rows.
    if (columns == 0)
        return output;
    output.Rows.reserve(table.RowCount());
    for (int row = 0; row < table.RowCount(); ++row) {
        const QString number = QString::number(row + 1);
        QStringList cells;
        cells.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            const int field = fields.at(i);
            const bool numbered = table.Field(field).DisplayLabel == NumberTitle;
            const QString text = table.Text(row, field);
            // In the first column an "N°" field always shows the number, and any other text is
            // kept even if it is only spaces, with an empty text becoming " ". In later columns a
            // text of only spaces counts as empty and becomes the number for "N°" or " "
            // otherwise; e.g. table row 4 with an empty "N°" cell gives "5".
            if (i == 0 && numbered)
                cells.append(number);
            else if (i == 0)
                cells.append(text.isEmpty() ? Blank : text);
            else if (!text.trimmed().isEmpty())
                cells.append(text);
            else
                cells.append(numbered ? number : Blank);
        }
        output.Rows.append(cells);
    }

    // Group rows: the grouping field must be one of the columns; its value
    // is read from the field itself, whatever its title or place.
    const bool asked = grouping.TotalParGroupe || grouping.GroupeParPage;
    // The plain rows are kept when neither flag is set, the field is unset or not shown, or the
    // table has no row.
    if (!asked || grouping.Field < 0 || !fields.contains(grouping.Field) || table.RowCount() == 0)
        return output;
    const QString label = GroupRowLabel(grouping);
    const auto groupRow = [&](int count) {
        QStringList cells(columns, Blank);
        // With totals the run's size follows the label, e.g. "Total : 3"; the other cells stay "
        // ".
        cells.last() = grouping.TotalParGroupe ? label + QString::number(count) : label;
        return cells;
    };
    QList<QStringList> rows;
    rows.reserve(output.Rows.size() * 2);
    // Starting from row 0's own value means no group row comes before the first run.
    QString current = table.Text(0, grouping.Field);
    int count = 0;
    for (int row = 0; row < table.RowCount(); ++row) {
        const QString value = table.Text(row, grouping.Field);
        if (value != current) {
            // The index is taken in the new list, so for values A, A, B the rows become A, A,
            // group(2), B, group(1) and GroupRows is [2, 4].
            output.GroupRows.append(static_cast<int>(rows.size()));
            rows.append(groupRow(count));
            current = value;
            count = 0;
        }
        rows.append(output.Rows.at(row));
        ++count;
    }
    // The last run is always closed, so there is one group row per run.
    output.GroupRows.append(static_cast<int>(rows.size()));
    rows.append(groupRow(count));
    output.Rows = std::move(rows);
    return output;
}

// Earlier items are removed first; with the last section not stretched, every column keeps its
// computed width. The view takes ownership of the parentless items it is given.
void TReportOutput::FillListView(QTreeWidget& view) const
{
    view.clear();
    view.setColumnCount(ColumnCount());
    view.setHeaderLabels(Captions);
    view.header()->setStretchLastSection(false);
    for (int i = 0; i < Widths.size(); ++i)
        view.setColumnWidth(i, Widths.at(i));
    QList<QTreeWidgetItem*> items;
    items.reserve(Rows.size());
    for (const QStringList& row : Rows)
        items.append(new QTreeWidgetItem(row));
    view.addTopLevelItems(items);
}
