#pragma once

#include "widgets/HyperGrid.h"

#include <QAbstractTableModel>

#include <vector>

// What one cell of a THyperGrid holds.
struct TGridCell {
    QString Text;
    TBaseObject* Object = nullptr;  // not owned
    bool ReadOnly = false;
};

// The contents of a THyperGrid, addressed in grid coordinates (counting the
// fixed row and column). The view sees only the scrolling cells as items:
// item (r, c) is grid cell (c + FixedCols, r + FixedRows); the fixed row and
// column are the headers' sections, announced by headerDataChanged. With a
// fixed row, row 0's texts are the columns' titles.
class THyperGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit THyperGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Editable as far as the column and the cell allow; the grid asks its
    // page's hook itself, only when an editor is about to open.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void Clear();
    // Every cell empty, the columns and rows kept.
    void ClearCells();
    // Between the two, changes of texts and columns are announced once, at
    // the end, for every cell; rows and columns added or removed still are
    // at once.
    void BeginBatch();
    void EndBatch();

    int FixedRows() const { return FFixedRows; }
    int FixedCols() const { return FFixedCols; }
    void SetFixed(int rows, int cols);

    int ColCount() const { return int(FColumns.size()); }
    void SetColCount(int count);
    int AddColumn(const TGridColumn& column);
    void RemoveColumn(int col);
    const TGridColumn& Column(int col) const;
    void SetColumn(int col, const TGridColumn& column);
    int ColumnByName(const QString& name) const;

    int RowCount() const { return int(FCells.size()); }
    void SetRowCount(int count);

    const std::vector<TGridHeading>& Headings() const { return FHeadings; }
    std::vector<TGridHeading>& Headings() { return FHeadings; }

    bool Contains(int col, int row) const
    {
        return col >= 0 && row >= 0 && col < ColCount() && row < RowCount();
    }
    bool IsFixed(int col, int row) const { return col < FFixedCols || row < FFixedRows; }
    bool IsTitle(int col, int row) const
    {
        return row == 0 && FFixedRows > 0 && col >= 0 && col < ColCount();
    }

    QString Text(int col, int row) const;
    void SetText(int col, int row, const QString& text);
    TBaseObject* Object(int col, int row) const;
    void SetObject(int col, int row, TBaseObject* object);
    bool CellReadOnly(int col, int row) const;
    void SetCellReadOnly(int col, int row, bool readOnly);

    // The item of a scrolling cell; invalid for a fixed or missing one.
    QModelIndex IndexOf(int col, int row) const;
    // The grid coordinates of an item; (-1, -1) for an invalid one.
    QPoint CellOf(const QModelIndex& index) const;

signals:
    // Cell (0, 0) changed while it is both fixed: it belongs to neither header.
    void CornerChanged();

private:
    // Announces a change of the cell wherever the view shows it.
    void CellChanged(int col, int row);
    // Announces a change of every cell.
    void AllChanged();

    int FFixedRows = 0;
    int FFixedCols = 0;
    std::vector<TGridColumn> FColumns;
    std::vector<std::vector<TGridCell>> FCells;  // rows of ColCount() cells
    std::vector<TGridHeading> FHeadings;
    int FBatches = 0;
    bool FBatchChanged = false;
};
