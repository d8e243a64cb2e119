/*
 * Shows a grid whose cells, columns, fixed rows and fixed columns live in THyperGridModel, on a
 * QTableView whose own cells are only the scrolling part. Fixed rows appear as the horizontal
 * header FTitles and fixed columns as the vertical header FFixedColumn; the cell where they meet
 * is painted over Qt's corner button. View section n stands for column n + FixedCols or row n +
 * FixedRows. Each move of the current cell passes the THyperGridSelection gate, which calls
 * MayMoveTo unless FPageMove marks the move as the grid's own. Editor text is kept by commitData
 * and written by closeEditor, which then emits CellEdited.
 */
#include "widgets/HyperGrid.h"

#include "widgets/HyperGridDelegate.h"
#include "widgets/HyperGridHeader.h"
#include "widgets/HyperGridModel.h"
#include "widgets/HyperGridScrollBar.h"
#include "widgets/HyperGridSelection.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A row of one line of the grid's font.
int DefaultRowHeight(const QWidget& grid)
{
    // Eight pixels over the font's line height: a 16-pixel font gives rows of 24.
    return grid.fontMetrics().height() + 8;
}

// A rectangle of a paint region cut to the cells, with the visual columns
// and rows it crosses, as QTableView works them out; none when it crosses
// no cell.
struct TCellSpan {
    QRect area;
    int left, right, top, bottom;
};

std::optional<TCellSpan> CellSpanOf(QRect area, const QHeaderView& titles, const QHeaderView& rows)
{
    // The area is first cut to where the sections end: a header's length minus its scroll offset
    // is one past the last pixel that has cells.
    area.setBottom(std::min(area.bottom(), rows.length() - rows.offset() - 1));
    area.setRight(std::min(area.right(), titles.length() - titles.offset() - 1));
    if (!area.isValid())
        return std::nullopt;
    int left = titles.visualIndexAt(area.left());
    int right = titles.visualIndexAt(area.right());
    // Where visualIndexAt finds no section (-1), the left, right and bottom edges take the first
    // or last section, so the span keeps every section the area reaches.
    if (left == -1)
        left = 0;
    if (right == -1)
        right = titles.count() - 1;
    int bottom = rows.visualIndexAt(area.bottom());
    if (bottom == -1)
        bottom = rows.count() - 1;
    const int top = rows.visualIndexAt(area.top());
    // A top edge in no row, or below the bottom row, means the area holds no cell.
    if (top == -1 || top > bottom)
        return std::nullopt;
    return TCellSpan{area, left, right, top, bottom};
}

}  // namespace

THyperGrid::THyperGrid(QWidget* parent)
    : QTableView(parent)
    , FModel(std::make_unique<THyperGridModel>())
{
    FTitles = new THyperGridHeader(Qt::Horizontal, this);
    FFixedColumn = new THyperGridHeader(Qt::Vertical, this);
    setHorizontalHeader(FTitles);
    setVerticalHeader(FFixedColumn);
    FDelegate = new THyperGridDelegate(this);
    setItemDelegate(FDelegate);
    setHorizontalScrollBar(new THyperGridScrollBar(Qt::Horizontal, this));
    setVerticalScrollBar(new THyperGridScrollBar(Qt::Vertical, this));

    // setModel makes a default selection model. It is swapped for the gate and only then deleted,
    // so the view never holds a pointer to a freed one.
    setModel(FModel.get());
    QItemSelectionModel* created = selectionModel();
    setSelectionModel(new THyperGridSelection(
        FModel.get(), [this](const QPersistentModelIndex& target) { return MayMoveTo(target); }, this));
    delete created;

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    FollowLayoutDirection();
    // The vertical header's default section size is the height of every scrolling row not given
    // its own.
    FFixedColumn->setDefaultSectionSize(DefaultRowHeight(*this));
    FTitleHeight = DefaultRowHeight(*this);

    // Cell (0, 0) lies where Qt puts its "select all" button: it is painted
    // as the cell instead, and selects nothing.
    setCornerButtonEnabled(false);
    // A disabled corner button still exists. It is found as the view's direct QAbstractButton
    // child, and the event filter paints cell (0, 0) on it.
    FCorner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (FCorner)
        FCorner->installEventFilter(this);
    // The corner sits outside the view's sections, so a change to it repaints the button itself.
    connect(FModel.get(), &THyperGridModel::CornerChanged, this, [this] {
        if (FCorner)
            FCorner->update();
    });

    // The selection colours start from the palette at construction, until SetSelectionColors
    // replaces them.
    FSelectionBackground = palette().color(QPalette::Highlight);
    FSelectionText = palette().color(QPalette::HighlightedText);
    ApplyLayout();
}

THyperGrid::~THyperGrid()
{
    // The model goes before the view's base: let no editor or signal reach it.
    DropEdit();
    // The gate is taken before setModel(nullptr) detaches it, then deleted while FModel, which it
    // was made with, still exists.
    QItemSelectionModel* gate = selectionModel();
    setModel(nullptr);
    delete gate;
}

void THyperGrid::Clear()
{
    DropEdit();
    // QScopedValueRollback sets FPageMove for the rest of the method and restores the old value on
    // return. Current-cell moves made while clearing therefore skip MayMoveTo and the page's
    // hooks, as in the other methods that set it.
    QScopedValueRollback guard(FPageMove, true);
    FModel->Clear();
    FTitleHeight = DefaultRowHeight(*this);
    ApplyLayout();
}

void THyperGrid::ClearCells()
{
    DropEdit();
    QScopedValueRollback guard(FPageMove, true);
    selectionModel()->clear();
    FModel->ClearCells();
    // Scrolls back to the top left once the cells are emptied.
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void THyperGrid::BeginUpdate()
{
    // Batches nest: each BeginUpdate needs one EndUpdate.
    FModel->BeginBatch();
    ++FUpdates;
}

void THyperGrid::EndUpdate()
{
    // An EndUpdate without a BeginUpdate does nothing.
    if (FUpdates == 0)
        return;
    FModel->EndBatch();
    // Object changes made during a batch cause one repaint, at the outermost EndUpdate only, and
    // the flag is reset as it is read.
    if (--FUpdates == 0 && std::exchange(FObjectsChanged, false))
        viewport()->update();
}

void THyperGrid::SetFixedRows(int count)
{
    DropEdit();
    QScopedValueRollback guard(FPageMove, true);
    FModel->SetFixed(count, FModel->FixedCols());
    ApplyLayout();
}

int THyperGrid::FixedRows() const
{
    return FModel->FixedRows();
}

void THyperGrid::SetFixedCols(int count)
{
    DropEdit();
    QScopedValueRollback guard(FPageMove, true);
    FModel->SetFixed(FModel->FixedRows(), count);
    ApplyLayout();
}

int THyperGrid::FixedCols() const
{
    return FModel->FixedCols();
}

int THyperGrid::ColCount() const
{
    return FModel->ColCount();
}

void THyperGrid::SetColCount(int count)
{
    // The editor is dropped only when its column goes away with the change.
    if (IsEditing() && FModel->CellOf(FEditIndex).x() >= count)
        DropEdit();
    QScopedValueRollback guard(FPageMove, true);
    const int old = FModel->ColCount();
    FModel->SetColCount(count);
    // Only the columns this call added get their width and visibility applied; the existing ones
    // keep theirs.
    for (int col = old; col < FModel->ColCount(); ++col)
        ApplyColumnLayout(col);
    ShowFixedParts();
}

int THyperGrid::AddColumn(const TGridColumn& column)
{
    const int col = FModel->AddColumn(column);
    ApplyColumnLayout(col);
    ShowFixedParts();
    return col;
}

void THyperGrid::RemoveColumn(int col)
{
    // Removing the fixed column moves the first scrolling one into its
    // place: that is the column the view loses.
    if (IsEditing() && FModel->CellOf(FEditIndex).x() == std::max(col, FixedCols()))
        DropEdit();
    QScopedValueRollback guard(FPageMove, true);
    // Tested before removal, because afterwards col would name another column.
    const bool fixed = col < FModel->FixedCols();
    FModel->RemoveColumn(col);
    // The column now at 0 gives the fixed column its width.
    if (fixed)
        ApplyColumnLayout(0);
    ShowFixedParts();
}

const TGridColumn& THyperGrid::Column(int col) const
{
    return FModel->Column(col);
}

void THyperGrid::SetColumn(int col, const TGridColumn& column)
{
    FModel->SetColumn(col, column);
    ApplyColumnLayout(col);
    FTitles->viewport()->update();
}

int THyperGrid::ColumnByName(const QString& name) const
{
    return FModel->ColumnByName(name);
}

void THyperGrid::SetColWidth(int col, int width)
{
    if (col < 0 || col >= ColCount())
        return;
    // Copies the column, changes one field and writes it back through SetColumn, which also lays
    // it out and repaints the titles. Out-of-range columns are ignored.
    TGridColumn column = Column(col);
    column.Width = width;
    SetColumn(col, column);
}

int THyperGrid::ColWidth(int col) const
{
    return col >= 0 && col < ColCount() ? Column(col).Width : 0;
}

void THyperGrid::SetColumnReadOnly(int col, bool readOnly)
{
    if (col < 0 || col >= ColCount())
        return;
    TGridColumn column = Column(col);
    column.ReadOnly = readOnly;
    SetColumn(col, column);
}

void THyperGrid::SetColumnVisible(int col, bool visible)
{
    if (col < 0 || col >= ColCount())
        return;
    TGridColumn column = Column(col);
    column.Visible = visible;
    SetColumn(col, column);
    // Hiding column 0 can hide the fixed column, so the fixed parts are checked again.
    ShowFixedParts();
}

int THyperGrid::RowCount() const
{
    return FModel->RowCount();
}

void THyperGrid::SetRowCount(int count)
{
    if (IsEditing() && FModel->CellOf(FEditIndex).y() >= count)
        DropEdit();
    QScopedValueRollback guard(FPageMove, true);
    FModel->SetRowCount(count);
    ShowFixedParts();
}

int THyperGrid::AddRow()
{
    const int row = FModel->RowCount();
    // The new row's index is the old count: with 5 rows before, it is 5.
    SetRowCount(row + 1);
    return row;
}

void THyperGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= RowCount() || height < 0)
        return;
    // All fixed rows share the title strip, so any of them sets its single height.
    if (row < FixedRows()) {
        FTitleHeight = height;
        FTitles->setFixedHeight(height);
        updateGeometries();
    } else {
        // Scrolling rows are header sections, numbered from row minus FixedRows.
        FFixedColumn->resizeSection(row - FixedRows(), height);
    }
}

int THyperGrid::RowHeight(int row) const
{
    if (row < 0 || row >= RowCount())
        return 0;
    // Every fixed row reports the title height.
    return row < FixedRows() ? FTitleHeight : FFixedColumn->sectionSize(row - FixedRows());
}

int THyperGrid::AddHeading(const TGridHeading& heading)
{
    // Headings are stored in the model and painted on the title strip, so only its viewport is
    // repainted.
    FModel->Headings().push_back(heading);
    FTitles->viewport()->update();
    return HeadingCount() - 1;
}

TGridHeading THyperGrid::Heading(int index) const
{
    // An index out of range gives a default heading.
    return index >= 0 && index < HeadingCount() ? FModel->Headings()[index] : TGridHeading();
}

void THyperGrid::SetHeadingLastCol(int index, int lastCol)
{
    if (index < 0 || index >= HeadingCount())
        return;
    FModel->Headings()[index].LastCol = lastCol;
    FTitles->viewport()->update();
}

int THyperGrid::HeadingCount() const
{
    return int(FModel->Headings().size());
}

void THyperGrid::ClearHeadings()
{
    FModel->Headings().clear();
    FTitles->viewport()->update();
}

QString THyperGrid::Cell(int col, int row) const
{
    return FModel->Text(col, row);
}

void THyperGrid::SetCell(int col, int row, const QString& text)
{
    FModel->SetText(col, row, text);
}

TBaseObject* THyperGrid::CellObject(int col, int row) const
{
    return FModel->Object(col, row);
}

void THyperGrid::SetCellObject(int col, int row, TBaseObject* object)
{
    FModel->SetObject(col, row, object);
    // The page's hooks read the object for the row's images, colours and
    // locks: paint again with the new one.
    if (FUpdates > 0)
        FObjectsChanged = true;
    else
        viewport()->update();
}

void THyperGrid::SetCellReadOnly(int col, int row, bool readOnly)
{
    FModel->SetCellReadOnly(col, row, readOnly);
}

bool THyperGrid::IsCellEditable(int col, int row) const
{
    // Checks in order: outside the grid, fixed, column read-only, cell read-only. The page's
    // OnGetReadOnly is asked last, and only when all the others allow editing.
    if (!FModel->Contains(col, row) || FModel->IsFixed(col, row))
        return false;
    if (Column(col).ReadOnly || FModel->CellReadOnly(col, row))
        return false;
    return !OnGetReadOnly || !OnGetReadOnly(col, row);
}

int THyperGrid::Col() const
{
    // The current view index in grid coordinates, as CellOf gives them.
    return FModel->CellOf(currentIndex()).x();
}

int THyperGrid::Row() const
{
    return FModel->CellOf(currentIndex()).y();
}

void THyperGrid::FocusCell(int col, int row)
{
    // A cell IndexOf has no index for is ignored before any edit is stored.
    if (!FModel->IndexOf(col, row).isValid())
        return;
    CommitEdit();
    // The page's handlers may have rebuilt the grid: look the cell up again.
    const QModelIndex index = FModel->IndexOf(col, row);
    if (!index.isValid())
        return;
    // A move the program asks for skips MayMoveTo, so OnSelectCell cannot refuse it and ExitCell
    // is not emitted.
    QScopedValueRollback guard(FPageMove, true);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

bool THyperGrid::SelectCell(int col, int row)
{
    const QModelIndex index = FModel->IndexOf(col, row);
    if (!index.isValid())
        return false;
    // Unlike FocusCell, this goes through the gate, so the page may refuse. The result says
    // whether the current cell is now the one asked for.
    if (index != currentIndex())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    return Col() == col && Row() == row;
}

void THyperGrid::CommitEdit()
{
    if (!IsEditing())
        return;
    // Kept in a local because closeEditor clears FEditor.
    QWidget* editor = FEditor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool THyperGrid::IsEditing() const
{
    // Both must hold: an open editor and the persistent index of its cell, which goes invalid if
    // that cell's row or column is removed.
    return FEditor && FEditIndex.isValid();
}

QWidget* THyperGrid::Editor() const
{
    return IsEditing() ? FEditor.data() : nullptr;
}

bool THyperGrid::EditCurrentCell()
{
    // EditKeyPressed as the trigger makes edit apply its current-cell and editable checks.
    return edit(currentIndex(), QAbstractItemView::EditKeyPressed, nullptr);
}

void THyperGrid::SetSelectionColors(const QColor& background, const QColor& text)
{
    FSelectionBackground = background;
    FSelectionText = text;
    viewport()->update();
}

TGridCellAttributes THyperGrid::CellAttributes(int col, int row) const
{
    return CellAttributes(col, row, palette());
}

TGridCellAttributes THyperGrid::CellAttributes(int col, int row, const QPalette& palette) const
{
    TGridCellAttributes attributes;
    if (!FModel->Contains(col, row))
        return attributes;
    const TGridColumn& column = Column(col);
    // Title cells take the button colours and only their column's horizontal alignment, centred
    // vertically; the column's title colours override them when valid.
    if (FModel->IsTitle(col, row)) {
        attributes.Background
            = column.TitleColor.isValid() ? column.TitleColor : palette.color(QPalette::Button);
        attributes.FontColor
            = column.TitleFontColor.isValid() ? column.TitleFontColor : palette.color(QPalette::ButtonText);
        attributes.Alignment = (column.Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    } else {
        // Other fixed cells default to the button colours and scrolling cells to the base colours.
        const bool fixed = FModel->IsFixed(col, row);
        attributes.Background = column.Color.isValid()
            ? column.Color
            : palette.color(fixed ? QPalette::Button : QPalette::Base);
        attributes.FontColor = column.FontColor.isValid()
            ? column.FontColor
            : palette.color(fixed ? QPalette::ButtonText : QPalette::Text);
        attributes.Bold = column.Bold;
        attributes.Alignment = column.Alignment;
    }
    // The page's hook sees the finished attributes last and may change them.
    if (OnChangeCellAttributes)
        OnChangeCellAttributes(col, row, attributes);
    return attributes;
}

QRect THyperGrid::AreaRect(const QWidget* area, const QRect& rect) const
{
    if (!area || !area->isVisible())
        return {};
    // Clipped to the widget and moved into the grid's coordinates. A hidden widget, or nothing
    // left after clipping, gives an empty rectangle.
    const QRect shown = rect & area->rect();
    return shown.isEmpty() ? QRect() : shown.translated(area->mapTo(this, QPoint(0, 0)));
}

QRect THyperGrid::CellRect(int col, int row) const
{
    if (!FModel->Contains(col, row) || !Column(col).Visible)
        return {};
    const bool fixedRow = row < FixedRows();
    const bool fixedCol = col < FixedCols();
    // A cell in both a fixed row and a fixed column maps to the corner button.
    if (fixedRow && fixedCol)
        return FCorner ? AreaRect(FCorner, FCorner->rect()) : QRect();
    if (fixedRow) {
        // Any fixed row maps to the whole height of the title strip over its column.
        const int section = col - FixedCols();
        const QWidget* area = FTitles->viewport();
        return AreaRect(area,
            QRect(
                FTitles->sectionViewportPosition(section), 0, FTitles->sectionSize(section), area->height()));
    }
    if (fixedCol) {
        const int section = row - FixedRows();
        const QWidget* area = FFixedColumn->viewport();
        return AreaRect(area,
            QRect(0, FFixedColumn->sectionViewportPosition(section), area->width(),
                FFixedColumn->sectionSize(section)));
    }
    // The whole cell, its share of the grid lines included, like the fixed ones.
    const QModelIndex index = FModel->IndexOf(col, row);
    // columnWidth and rowHeight include the pixel of grid line on the right and bottom.
    const QRect cell(columnViewportPosition(index.column()), rowViewportPosition(index.row()),
        columnWidth(index.column()), rowHeight(index.row()));
    return AreaRect(viewport(), cell);
}

QPoint THyperGrid::CellAt(const QPoint& point) const
{
    const auto contains = [this, &point](const QWidget* area) {
        return area && area->isVisible() && AreaRect(area, area->rect()).contains(point);
    };
    // The parts are tried in order: viewport, corner, titles, fixed column. A point in none of
    // them, or past the last section, gives (-1, -1).
    if (contains(viewport()))
        return FModel->CellOf(indexAt(viewport()->mapFrom(this, point)));
    if (contains(FCorner) && FixedRows() > 0 && FixedCols() > 0)
        return {0, 0};
    if (contains(FTitles->viewport())) {
        // Hits on the titles always report row 0, and hits on the fixed column report column 0.
        const int section = FTitles->logicalIndexAt(FTitles->viewport()->mapFrom(this, point).x());
        if (section >= 0)
            return {section + FixedCols(), 0};
    }
    if (contains(FFixedColumn->viewport())) {
        const int section = FFixedColumn->logicalIndexAt(FFixedColumn->viewport()->mapFrom(this, point).y());
        if (section >= 0)
            return {0, section + FixedRows()};
    }
    return {-1, -1};
}

void THyperGrid::keyPressEvent(QKeyEvent* event)
{
    // Keys an open editor let through (arrows leaving a line editor) are
    // not the grid's KeyDown.
    if (!IsEditing()) {
        // The event is ignored first, so a KeyDown handler that accepts it consumes the key. Keys
        // left unaccepted are accepted again and reach QTableView.
        event->ignore();
        emit KeyDown(event);
        if (event->isAccepted())
            return;
        event->accept();
    }
    QTableView::keyPressEvent(event);
}

void THyperGrid::mousePressEvent(QMouseEvent* event)
{
    // The cell is found before the base handles the press, which may move the current cell.
    // Viewport coordinates are mapped into the grid's for CellAt.
    const QPoint cell = CellAt(viewport()->mapTo(this, event->position().toPoint()));
    // Only the left button moves the current cell or starts an edit; other buttons are only
    // reported.
    if (event->button() == Qt::LeftButton)
        QTableView::mousePressEvent(event);
    else
        event->accept();
    emit MouseDown(event, cell.x(), cell.y());
}

QModelIndex THyperGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Tab walks along the row and stops at its end rather than wrapping
    // into the next one.
    if (cursorAction == MoveNext)
        cursorAction = MoveRight;
    else if (cursorAction == MovePrevious)
        cursorAction = MoveLeft;
    return QTableView::moveCursor(cursorAction, modifiers);
}

void THyperGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Every move the grid makes has stored the edit before: an editor still
    // open here goes through commitData and closeEditor below, which write
    // it once closed.
    QTableView::currentChanged(current, previous);
}

bool THyperGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Calls with NoEditTriggers skip the checks.
    if (trigger != QAbstractItemView::NoEditTriggers) {
        // Only the current cell is typed into (a double click on a cell the
        // page refused to select must not edit it), and where the page allows.
        const QPoint cell = FModel->CellOf(index);
        if (index != currentIndex() || !IsCellEditable(cell.x(), cell.y()))
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

// Keeps the text in FPending only for a line editor, or an editable combo box, that is the open
// FEditor; any other editor keeps nothing.
void THyperGrid::commitData(QWidget* editor)
{
    // Only kept here: writing now would run the page's CellEdited while the
    // editor is still open, and a dialog it shows would commit it again.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && editor == FEditor)
        FPending = {editor, FEditIndex, line->text()};
    else if (auto* combo = qobject_cast<QComboBox*>(editor);
             combo && combo->isEditable() && editor == FEditor)
        FPending = {editor, FEditIndex, combo->currentText()};
}

void THyperGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Taken and cleared before anything else, so each kept text is written at most once.
    TPendingEdit pending = std::exchange(FPending, {});
    if (editor == FEditor) {
        FEditor = nullptr;
        // Cleared before the base call, so IsEditing is false while the editor closes and the
        // page's handlers run.
        FEditIndex = QPersistentModelIndex();
    }
    const bool along
        = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    // Qt would open the next cell's editor too: Tab only moves.
    QTableView::closeEditor(editor, along ? QAbstractItemDelegate::NoHint : hint);

    if (pending.Editor == editor && pending.Index.isValid()) {
        const QPoint cell = FModel->CellOf(pending.Index);
        // An unchanged text is not written and emits no CellEdited.
        if (FModel->Text(cell.x(), cell.y()) != pending.Text) {
            FModel->SetText(cell.x(), cell.y(), pending.Text);
            emit CellEdited(cell.x(), cell.y());
        }
    }
    if (along) {
        // moveCursor turns Next and Previous into Right and Left. When it gives no other cell, the
        // current one stays.
        const QModelIndex next = moveCursor(
            hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        if (next.isValid() && next != currentIndex())
            selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
    }
}

// Typed text never jumps to a matching row; keys are left to the edit triggers.
void THyperGrid::keyboardSearch(const QString& /*search*/) { }

bool THyperGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FCorner && event->type() == QEvent::Paint) {
        QPainter painter(FCorner);
        const QRect rect = FCorner->rect();
        // Painted as the title of column 0 only when the grid has a fixed row, a fixed column and
        // any columns; otherwise the button stays blank. Returning true stops its own painting.
        if (FixedRows() > 0 && FixedCols() > 0 && ColCount() > 0) {
            FDelegate->PaintTitle(&painter, rect, 0);
            DrawFixedCellBorder(&painter, rect, GridLineColor());
        }
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void THyperGrid::paintEvent(QPaintEvent* event)
{
    // FollowLayoutDirection sets NoPen for left-to-right layouts. Then the grid paints its own
    // cells unless rows alternate, and its own lines when the grid is shown.
    const bool own = gridStyle() == Qt::NoPen;
    if (own && !alternatingRowColors())
        PaintCells(event->region());
    else
        QTableView::paintEvent(event);
    if (own && showGrid())
        PaintGridLines(event->region());
}

void THyperGrid::PaintCells(const QRegion& region)
{
    const QHeaderView& titles = *horizontalHeader();
    const QHeaderView& rows = *verticalHeader();
    if (titles.count() == 0 || rows.count() == 0)
        return;
    QPainter painter(viewport());
    // With lines on, each cell's rectangle leaves its last pixel column and row to them.
    const int gridSize = showGrid() ? 1 : 0;
    // A cell in two rectangles of the region is painted once.
    const int firstVisualRow = std::max(rows.visualIndexAt(0), 0);
    int lastVisualRow = rows.visualIndexAt(rows.height());
    if (lastVisualRow == -1)
        lastVisualRow = FModel->rowCount() - 1;
    int firstVisualCol = titles.visualIndexAt(0);
    int lastVisualCol = titles.visualIndexAt(titles.width());
    if (firstVisualCol == -1)
        firstVisualCol = 0;
    if (lastVisualCol == -1)
        lastVisualCol = titles.count() - 1;
    const int rowLength = lastVisualCol - firstVisualCol + 1;
    std::vector<bool> drawn(std::size_t(std::max(0, (lastVisualRow - firstVisualRow + 1) * rowLength)));
    const QModelIndex current = currentIndex();
    // Asked of the widget once: it works out its colour group at each call.
    const QPalette& colours = palette();
    // The colour the viewport has just filled the region with, which a
    // cell of that background need not be filled with again; invalid when
    // it fills none.
    QColor filled;
    // Only a plain, opaque autofill counts; a styled, opaque-paint or unfilled viewport leaves
    // filled invalid.
    if (viewport()->autoFillBackground() && !viewport()->testAttribute(Qt::WA_OpaquePaintEvent)
        && !viewport()->testAttribute(Qt::WA_NoSystemBackground)
        && !viewport()->testAttribute(Qt::WA_StyledBackground)) {
        const QBrush& brush = viewport()->palette().brush(viewport()->backgroundRole());
        if (brush.style() == Qt::SolidPattern && brush.color().alpha() == 255)
            filled = brush.color();
    }
    std::optional<QStyleOptionViewItem> panel;
    for (const QRect& rect : region) {
        const std::optional<TCellSpan> span = CellSpanOf(rect, titles, rows);
        if (!span)
            continue;
        const auto& [area, left, right, top, bottom] = *span;
        for (int visualRow = top; visualRow <= bottom; ++visualRow) {
            const int row = rows.logicalIndex(visualRow);
            if (rows.isSectionHidden(row))
                continue;
            const int y = rowViewportPosition(row);
            const int height = rowHeight(row) - gridSize;
            for (int visualCol = left; visualCol <= right; ++visualCol) {
                const int bit = (visualRow - firstVisualRow) * rowLength + visualCol - firstVisualCol;
                if (bit < 0 || bit >= int(drawn.size()) || drawn[std::size_t(bit)])
                    continue;
                drawn[std::size_t(bit)] = true;
                const int col = titles.logicalIndex(visualCol);
                if (titles.isSectionHidden(col))
                    continue;
                const QModelIndex index = FModel->index(row, col);
                if (!index.isValid())
                    continue;
                const QRect rect(columnViewportPosition(col), y, columnWidth(col) - gridSize, height);
                const QPoint cell = FModel->CellOf(index);
                const TGridCellAttributes attributes
                    = FDelegate->ShownAttributes(cell.x(), cell.y(), index == current, colours);
                // A translucent background gets the style's item row panel beneath it, with
                // selection, focus and enabled state. The panel is built from one option made on
                // first need.
                if (attributes.Background.alpha() < 255) {
                    if (!panel) {
                        panel.emplace();
                        initViewItemOption(&*panel);
                    }
                    QStyleOptionViewItem option = *panel;
                    option.rect = rect;
                    option.index = index;
                    if (selectionModel()->isSelected(index))
                        option.state |= QStyle::State_Selected;
                    if (option.state & QStyle::State_Enabled)
                        option.palette.setCurrentColorGroup(QPalette::Normal);
                    if (index == current && (hasFocus() || viewport()->hasFocus()))
                        option.state |= QStyle::State_HasFocus;
                    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
                }
                // The last argument is false only when the background equals what the viewport
                // filled and the painter composes normally.
                FDelegate->PaintCell(&painter, rect, cell.x(), cell.y(), attributes,
                    painter.compositionMode() != QPainter::CompositionMode_SourceOver
                        || attributes.Background != filled);
            }
        }
    }
}

void THyperGrid::FollowLayoutDirection()
{
    // Right to left, QTableView's own painting, solid lines included, is used throughout.
    setGridStyle(isRightToLeft() ? Qt::SolidLine : Qt::NoPen);
}

void THyperGrid::PaintGridLines(const QRegion& region)
{
    // The lines QTableView draws left to right with its solid pen of one
    // pixel, each filled as a row or column of pixels: stroking them pixel
    // by pixel cost more than painting the cells.
    const QHeaderView& titles = *horizontalHeader();
    const QHeaderView& rows = *verticalHeader();
    if (titles.count() == 0 || rows.count() == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The same colour and left/top rule that QTableView takes from the style.
    const QColor color
        = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool leftTopLines = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
    QPainter painter(viewport());
    const auto line = [&painter, &color](int x1, int y1, int x2, int y2) {
        painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), color);
    };
    for (const QRect& rect : region) {
        const std::optional<TCellSpan> span = CellSpanOf(rect, titles, rows);
        if (!span)
            continue;
        auto [area, left, right, top, bottom] = *span;
        // The bottom edge moves up past hidden rows.
        while (rows.isSectionHidden(rows.logicalIndex(bottom)))
            --bottom;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows.logicalIndex(visual);
            if (rows.isSectionHidden(row))
                continue;
            // Each row's line is its last pixel row across the area, and each column's line its
            // last pixel column.
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            line(area.left(), y, area.right(), y);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int col = titles.logicalIndex(visual);
            if (titles.isSectionHidden(col))
                continue;
            const int x = columnViewportPosition(col) + columnWidth(col) - 1;
            line(x, area.top(), x, area.bottom());
        }
        // Left and top lines come only when the style asks for them and the header on that side is
        // hidden, and only where the area starts at that edge.
        if (leftTopLines && titles.isHidden()) {
            const int row = rows.logicalIndex(top);
            if (!rows.isSectionHidden(row) && rowViewportPosition(row) == area.top())
                line(area.left(), area.top(), area.right(), area.top());
        }
        if (leftTopLines && rows.isHidden()) {
            const int col = titles.logicalIndex(left);
            if (!titles.isSectionHidden(col) && columnViewportPosition(col) == area.left())
                line(area.left(), area.top(), area.left(), area.bottom());
        }
    }
}

void THyperGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        FollowLayoutDirection();
    if (event->type() != QEvent::FontChange)
        return;
    // Rows of the default height follow the font; Qt would resize every row,
    // so the rows given a height get it back.
    const int oldDefault = FFixedColumn->defaultSectionSize();
    std::vector<std::pair<int, int>> given;
    for (int section = 0; section < FFixedColumn->count(); ++section) {
        if (FFixedColumn->sectionSize(section) != oldDefault)
            given.emplace_back(section, FFixedColumn->sectionSize(section));
    }
    FFixedColumn->setDefaultSectionSize(DefaultRowHeight(*this));
    for (const auto& [section, height] : given)
        FFixedColumn->resizeSection(section, height);
}

void THyperGrid::EditorOpened(QWidget* editor, const QModelIndex& index)
{
    // Remembers the editor and its cell, and drops any text kept from an earlier editor.
    FEditor = editor;
    FEditIndex = index;
    FPending = {};
}

void THyperGrid::ChooseItem(QComboBox* combo, int item)
{
    // A choice from a list that is not the open editor is ignored.
    if (combo != FEditor)
        return;
    // Copied before closeEditor clears FEditIndex. Being persistent, it follows its cell and goes
    // invalid if the cell is removed, which is checked below as a negative column.
    const QPersistentModelIndex index = FEditIndex;
    const QString text = combo->itemText(item);
    // The list closes before the page hears of the choice, so that a
    // message it shows does not find it open.
    closeEditor(combo, QAbstractItemDelegate::NoHint);
    const QPoint cell = FModel->CellOf(index);
    if (cell.x() < 0)
        return;
    // The chosen item's text is written without comparing it to the old one, and the choice is
    // reported by its item index.
    FModel->SetText(cell.x(), cell.y(), text);
    emit ComboSelection(cell.x(), cell.y(), item);
}

bool THyperGrid::MayMoveTo(const QPersistentModelIndex& target)
{
    // Moves the grid makes, moves to nothing and moves to the current cell pass without hooks.
    if (FPageMove || !target.isValid() || target == currentIndex())
        return true;
    // The edit is stored and ExitCell emitted before the page is asked about the new cell.
    CommitEdit();
    const QPoint from = FModel->CellOf(currentIndex());
    if (from.x() >= 0)
        emit ExitCell(from.x(), from.y());
    // The page's handlers may have rebuilt the grid meanwhile.
    if (!target.isValid())
        return false;
    const QPoint to = FModel->CellOf(target);
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(to.x(), to.y(), canSelect);
    // A handler may remove the target while deciding, so its validity is checked again.
    return canSelect && target.isValid();
}

void THyperGrid::DropEdit()
{
    // The kept text is dropped first, so closeEditor writes nothing, and RevertModelCache discards
    // the editor's contents.
    FPending = {};
    if (IsEditing())
        closeEditor(FEditor, QAbstractItemDelegate::RevertModelCache);
    FEditor = nullptr;
    FEditIndex = QPersistentModelIndex();
}

void THyperGrid::ApplyLayout()
{
    // Sets the title height, then every column's width and visibility, then which fixed parts
    // show.
    FTitles->setFixedHeight(FTitleHeight);
    for (int col = 0; col < ColCount(); ++col)
        ApplyColumnLayout(col);
    ShowFixedParts();
    updateGeometries();
}

void THyperGrid::ApplyColumnLayout(int col)
{
    if (col < 0 || col >= ColCount())
        return;
    const TGridColumn& column = Column(col);
    // Any fixed column sets the width of the single fixed-column strip.
    if (col < FixedCols()) {
        FFixedColumn->setFixedWidth(column.Width);
        updateGeometries();
    } else {
        FTitles->resizeSection(col - FixedCols(), column.Width);
        // The section number is the column minus FixedCols.
        setColumnHidden(col - FixedCols(), !column.Visible);
    }
}

void THyperGrid::ShowFixedParts()
{
    // The title strip shows only with a fixed row and at least one row. The fixed column shows
    // only with a fixed column, any columns, and column 0 visible.
    const bool titles = FixedRows() > 0 && RowCount() > 0;
    const bool fixedColumn = FixedCols() > 0 && ColCount() > 0 && Column(0).Visible;
    // Called for every row added: lay out again only when a part comes or goes.
    if (FTitles->isHidden() != titles && FFixedColumn->isHidden() != fixedColumn)
        return;
    FTitles->setVisible(titles);
    FFixedColumn->setVisible(fixedColumn);
    updateGeometries();
}

QColor THyperGrid::GridLineColor() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The same colour PaintGridLines uses, here for the corner's border.
    return QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
}
