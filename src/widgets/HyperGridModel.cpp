/*
 * Holds the grid's columns, its rows of cells and its group headings, and translates between grid
 * coordinates and the view's items, which leave out the fixed row and column (each 0 or 1). Each
 * change is announced where the view shows it: items through dataChanged, the fixed row and column
 * through headerDataChanged, the cell that is in both through CornerChanged. Between BeginBatch
 * and EndBatch, CellChanged, AllChanged and SetColumn only set FBatchChanged, and the outermost
 * EndBatch turns that into one AllChanged. Changes of shape are announced at once with begin/end
 * insert, remove or reset.
 */
#include "widgets/HyperGridModel.h"

#include <algorithm>
#include <utility>

THyperGridModel::THyperGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int THyperGridModel::rowCount(const QModelIndex& parent) const
{
    // Clamped because the fixed row may be all there is: one fixed row and one row give 0, and no
    // rows give 0, not -1.
    return parent.isValid() ? 0 : std::max(0, RowCount() - FFixedRows);
}

int THyperGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(0, ColCount() - FFixedCols);
}

QVariant THyperGridModel::data(const QModelIndex& index, int role) const
{
    // Every other role is empty: fonts and colours come from the delegate, not the model.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QPoint cell = CellOf(index);
    // An index of another model, or an invalid one, has no data.
    return cell.x() < 0 ? QVariant() : QVariant(Text(cell.x(), cell.y()));
}

QVariant THyperGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return FFixedRows > 0 ? Text(section + FFixedCols, 0) : QString();
    return FFixedCols > 0 ? Text(0, section + FFixedRows) : QString();
}

Qt::ItemFlags THyperGridModel::flags(const QModelIndex& index) const
{
    const QPoint cell = CellOf(index);
    if (cell.x() < 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editable only when neither the column nor the cell is read-only.
    if (!FColumns[cell.x()].ReadOnly && !FCells[cell.y()][cell.x()].ReadOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void THyperGridModel::Clear()
{
    // Columns, cells and headings go; the fixed counts stay.
    beginResetModel();
    FColumns.clear();
    FCells.clear();
    FHeadings.clear();
    endResetModel();
}

void THyperGridModel::ClearCells()
{
    // Each cell returns to its default: empty text, no object, not read-only.
    for (auto& row : FCells)
        std::fill(row.begin(), row.end(), TGridCell());
    // One announcement for all: the view repaints, nothing moves.
    AllChanged();
}

void THyperGridModel::BeginBatch()
{
    ++FBatches;
}

void THyperGridModel::EndBatch()
{
    // An EndBatch without a BeginBatch is ignored; nested batches announce only at the outermost
    // end, and exchange reads the flag and clears it in one step.
    if (FBatches == 0 || --FBatches > 0 || !std::exchange(FBatchChanged, false))
        return;
    AllChanged();
}

void THyperGridModel::AllChanged()
{
    if (FBatches > 0) {
        FBatchChanged = true;
        return;
    }
    // Every part of the view is announced that exists: corner, both headers and all items in one
    // range.
    if (FFixedRows > 0 && FFixedCols > 0)
        emit CornerChanged();
    if (FFixedRows > 0 && ColCount() > FFixedCols)
        emit headerDataChanged(Qt::Horizontal, 0, ColCount() - FFixedCols - 1);
    if (FFixedCols > 0 && RowCount() > FFixedRows)
        emit headerDataChanged(Qt::Vertical, 0, RowCount() - FFixedRows - 1);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(
            index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
}

void THyperGridModel::SetFixed(int rows, int cols)
{
    // Only 0 or 1 is kept: SetFixed(2, 3) gives one fixed row and one fixed column. Any change
    // shifts every item, hence the reset.
    rows = std::clamp(rows, 0, 1);
    cols = std::clamp(cols, 0, 1);
    if (rows == FFixedRows && cols == FFixedCols)
        return;
    beginResetModel();
    FFixedRows = rows;
    FFixedCols = cols;
    endResetModel();
}

void THyperGridModel::SetColCount(int count)
{
    count = std::max(0, count);
    const int old = ColCount();
    if (count > old) {
        // The range is in view columns, leaving out those that become fixed: one fixed column, old
        // 0, count 3 gives items 0 to 1; count 1 gives last -1 and no signal.
        const int first = std::max(old, FFixedCols) - FFixedCols;
        const int last = count - FFixedCols - 1;
        if (last >= first)
            beginInsertColumns(QModelIndex(), first, last);
        // Every row is resized too, so each keeps ColCount cells.
        FColumns.resize(count);
        for (auto& row : FCells)
            row.resize(count);
        if (last >= first)
            endInsertColumns();
    } else if (count < old) {
        // One fixed column, old 5, count 2: view columns 1 to 3 go.
        const int first = std::max(count, FFixedCols) - FFixedCols;
        const int last = old - FFixedCols - 1;
        if (last >= first)
            beginRemoveColumns(QModelIndex(), first, last);
        FColumns.resize(count);
        for (auto& row : FCells)
            row.resize(count);
        if (last >= first)
            endRemoveColumns();
    }
}

int THyperGridModel::AddColumn(const TGridColumn& column)
{
    // Appended as the last column; its title and settings are announced by SetColumn.
    const int col = ColCount();
    SetColCount(col + 1);
    SetColumn(col, column);
    return col;
}

void THyperGridModel::RemoveColumn(int col)
{
    if (col < 0 || col >= ColCount())
        return;
    // Removing the fixed column makes the next one fixed: the view loses its
    // first item column either way.
    const int viewCol = std::max(col, FFixedCols) - FFixedCols;
    // Without any item column the view loses nothing, so there is no removal to announce.
    const bool viewChanges = ColCount() > FFixedCols;
    if (viewChanges)
        beginRemoveColumns(QModelIndex(), viewCol, viewCol);
    FColumns.erase(FColumns.begin() + col);
    for (auto& row : FCells)
        row.erase(row.begin() + col);
    if (viewChanges)
        endRemoveColumns();
    // The fixed column shows another column's cells now, its title too.
    if (col < FFixedCols) {
        // Each row's fixed cell, the title in row 0 included, now shows the next column's
        // contents.
        for (int row = 0; row < RowCount(); ++row)
            CellChanged(0, row);
    }
}

const TGridColumn& THyperGridModel::Column(int col) const
{
    // Out of range, a shared default column is returned instead of failing.
    static const TGridColumn none;
    return col >= 0 && col < ColCount() ? FColumns[col] : none;
}

void THyperGridModel::SetColumn(int col, const TGridColumn& column)
{
    if (col < 0 || col >= ColCount())
        return;
    FColumns[col] = column;
    // In a batch the change waits for EndBatch.
    if (FBatches > 0) {
        FBatchChanged = true;
        return;
    }
    // Its colours, alignment and title show in every cell of it.
    if (FFixedRows > 0)
        CellChanged(col, 0);
    // A fixed column is shown by the vertical header; any other by its items.
    if (col < FFixedCols) {
        if (RowCount() > FFixedRows)
            emit headerDataChanged(Qt::Vertical, 0, RowCount() - FFixedRows - 1);
    } else if (RowCount() > FFixedRows) {
        emit dataChanged(index(0, col - FFixedCols), index(RowCount() - FFixedRows - 1, col - FFixedCols));
    }
}

int THyperGridModel::ColumnByName(const QString& name) const
{
    const auto found = std::find_if(
        FColumns.begin(), FColumns.end(), [&name](const TGridColumn& column) { return column.Name == name; });
    // The first column with that name wins; -1 when none has it.
    return found == FColumns.end() ? -1 : int(found - FColumns.begin());
}

void THyperGridModel::SetRowCount(int count)
{
    count = std::max(0, count);
    const int old = RowCount();
    if (count > old) {
        const int first = std::max(old, FFixedRows) - FFixedRows;
        const int last = count - FFixedRows - 1;
        if (last >= first)
            beginInsertRows(QModelIndex(), first, last);
        // New rows are built with ColCount cells each.
        FCells.resize(count, std::vector<TGridCell>(ColCount()));
        if (last >= first)
            endInsertRows();
    } else if (count < old) {
        const int first = std::max(count, FFixedRows) - FFixedRows;
        const int last = old - FFixedRows - 1;
        if (last >= first)
            beginRemoveRows(QModelIndex(), first, last);
        FCells.resize(count);
        if (last >= first)
            endRemoveRows();
    }
}

QString THyperGridModel::Text(int col, int row) const
{
    if (!Contains(col, row))
        return {};
    // With a fixed row, row 0 reads the column titles, so the cells of row 0 are not shown.
    return IsTitle(col, row) ? FColumns[col].Title : FCells[row][col].Text;
}

void THyperGridModel::SetText(int col, int row, const QString& text)
{
    if (!Contains(col, row))
        return;
    QString& target = IsTitle(col, row) ? FColumns[col].Title : FCells[row][col].Text;
    // Setting the same text again announces nothing.
    if (target == text)
        return;
    target = text;
    CellChanged(col, row);
}

TBaseObject* THyperGridModel::Object(int col, int row) const
{
    return Contains(col, row) ? FCells[row][col].Object : nullptr;
}

void THyperGridModel::SetObject(int col, int row, TBaseObject* object)
{
    // Neither the object nor the read-only flag is announced.
    if (Contains(col, row))
        FCells[row][col].Object = object;
}

bool THyperGridModel::CellReadOnly(int col, int row) const
{
    return Contains(col, row) && FCells[row][col].ReadOnly;
}

void THyperGridModel::SetCellReadOnly(int col, int row, bool readOnly)
{
    if (Contains(col, row))
        FCells[row][col].ReadOnly = readOnly;
}

QModelIndex THyperGridModel::IndexOf(int col, int row) const
{
    // Fixed cells are header sections and have no item.
    if (!Contains(col, row) || IsFixed(col, row))
        return {};
    return index(row - FFixedRows, col - FFixedCols);
}

QPoint THyperGridModel::CellOf(const QModelIndex& index) const
{
    // An index of another model maps to (-1, -1), like an invalid one.
    if (!index.isValid() || index.model() != this)
        return {-1, -1};
    return {index.column() + FFixedCols, index.row() + FFixedRows};
}

void THyperGridModel::CellChanged(int col, int row)
{
    if (FBatches > 0) {
        FBatchChanged = true;
        return;
    }
    const bool fixedRow = row < FFixedRows;
    const bool fixedCol = col < FFixedCols;
    // The cell is announced by whichever part shows it: corner, horizontal header, vertical header
    // or item.
    if (fixedRow && fixedCol)
        emit CornerChanged();
    else if (fixedRow)
        emit headerDataChanged(Qt::Horizontal, col - FFixedCols, col - FFixedCols);
    else if (fixedCol)
        emit headerDataChanged(Qt::Vertical, row - FFixedRows, row - FFixedRows);
    else {
        const QModelIndex changed = index(row - FFixedRows, col - FFixedCols);
        emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    }
}
