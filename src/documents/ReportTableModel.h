#pragma once

#include <QAbstractTableModel>

class TReportTable;

// The result grid's model: one column per visible field of the table in
// its places (title: the field's display label), one row per row as
// filtered and sorted. Read-only. The column titled "N°" shows the row's
// number from 1; the column titled "Case" shows nothing (the grid draws
// its square).
class TReportTableModel : public QAbstractTableModel {
public:
    explicit TReportTableModel(const TReportTable& table, QObject* parent = nullptr);

    // To be called after the table's fields, filter or order changed.
    void Refresh();

    // The table's field shown in a column; -1 out of range.
    int FieldOfColumn(int column) const;
    int ColumnOfField(int field) const;
    bool IsNumberColumn(int column) const;
    bool IsCaseColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TReportTable& FTable;
    QList<int> FColumns;
};
