/*
 * Presents the report table read-only to Qt views. The visible field list is cached as the
 * column-to-field map, while rows and texts are read live from the table. Refresh resets the model
 * and rereads that map, so views rebuild after the table's fields, filter or order change.
 */
#include "documents/ReportTableModel.h"

#include "model/ReportTable.h"

// The table is held by reference and must outlive the model.
TReportTableModel::TReportTableModel(const TReportTable& table, QObject* parent)
    : QAbstractTableModel(parent)
    , FTable(table)
    , FColumns(table.VisibleFields())
{
}

void TReportTableModel::Refresh()
{
    beginResetModel();
    FColumns = FTable.VisibleFields();
    endResetModel();
}

int TReportTableModel::FieldOfColumn(int column) const
{
    return column >= 0 && column < FColumns.size() ? FColumns.at(column) : -1;
}

int TReportTableModel::ColumnOfField(int field) const
{
    // A field that is not shown gives -1.
    return static_cast<int>(FColumns.indexOf(field));
}

bool TReportTableModel::IsNumberColumn(int column) const
{
    const int field = FieldOfColumn(column);
    return field >= 0 && FTable.Field(field).DisplayLabel == QStringLiteral("N°");
}

bool TReportTableModel::IsCaseColumn(int column) const
{
    const int field = FieldOfColumn(column);
    return field >= 0 && FTable.Field(field).DisplayLabel == QStringLiteral("Case");
}

int TReportTableModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat, so any valid parent has no rows or columns.
    return parent.isValid() ? 0 : FTable.RowCount();
}

int TReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TReportTableModel::data(const QModelIndex& index, int role) const
{
    // Only the display role is answered. Row indexes beyond the table's current count give an
    // empty variant, because rows are read live and the table may have shrunk.
    if (!index.isValid() || index.row() >= FTable.RowCount() || role != Qt::DisplayRole)
        return {};
    // The "N°" column is checked before any text is read; row index 0 shows "1".
    if (IsNumberColumn(index.column()))
        return QString::number(index.row() + 1);
    // "Case" cells answer an empty string rather than an invalid variant.
    if (IsCaseColumn(index.column()))
        return QString();
    const int field = FieldOfColumn(index.column());
    return field < 0 ? QVariant() : QVariant(FTable.Text(index.row(), field));
}

QVariant TReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles keep the base class's answer.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int field = FieldOfColumn(section);
    return field < 0 ? QVariant() : QVariant(FTable.Field(field).DisplayLabel);
}
