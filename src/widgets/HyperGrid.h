#pragma once

#include <QColor>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <memory>

class QComboBox;
class QKeyEvent;
class QMouseEvent;
class TBaseObject;
class THyperGridDelegate;
class THyperGridHeader;
class THyperGridModel;

// How a cell of an editable column is typed into.
enum class TGridEditor {
    Edit,       // a line editor holding at most the column's MaxLength characters
    ComboList,  // a drop-down list of the column's Items; only those can be chosen
    ComboEdit,  // a drop-down list of the column's Items that also takes a typed text (CellEdited)
};

// One column of a THyperGrid. Its Name is how the pages know it (they test
// its prefix), never its position.
struct TGridColumn {
    QString Name;
    QString Title;  // the text of row 0
    int Width = 64;
    bool ReadOnly = false;
    bool Visible = true;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool Bold = false;
    QColor Color;                 // background of its cells; invalid: the grid's base colour
    QColor FontColor;             // text of its cells; invalid: the grid's text colour
    QColor TitleColor;            // background of its title (row 0); invalid: the header's colour
    QColor TitleFontColor;        // invalid: the header's text colour
    bool EllipsisTitles = false;  // texts too long end with "…" instead of wrapping
    // The title reads from bottom to top on one line, from 2 pixels inside
    // the cell's left and bottom edges: narrow columns under a tall title row.
    bool RotatedTitle = false;
    int TitleFontSize = 0;  // points; 0: the grid's font
    TGridEditor Editor = TGridEditor::Edit;
    int MaxLength = 0;  // 0: no limit
    QStringList Items;  // the choices of a ComboList column
};

// What a cell looks like, as the grid's OnChangeCellAttributes sees and
// changes it before the cell is painted. The grid fills it from its column
// first.
struct TGridCellAttributes {
    QColor Background;
    QColor FontColor;
    bool Bold = false;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// A group heading drawn above the titles of a run of columns.
struct TGridHeading {
    QString Caption;
    int FirstCol = 0;
    int LastCol = 0;
    QColor Color;
    QColor FontColor;  // invalid: the header's text colour
    bool Bold = false;
};

// The working pages' grid: texts in cells addressed (column, row) like a
// spreadsheet, with an optional fixed first row (the column titles, under
// group headings) and fixed first column that stay in view while the rest
// scrolls. Each cell holds a text and may point to the record it shows (not
// owned). Columns and single cells may be read-only; the page decides the
// colours, bold and image of each cell when it is painted, and may refuse
// the selection of a cell.
//
// Editing: a key typed on an editable cell, a double click or F2 opens the
// column's editor. What was typed is written to the cell when the editor is
// left (Enter, another cell, the focus going elsewhere, CommitEdit) and
// CellEdited follows when the text changed; Escape gives the old text back.
// Choosing an item of a drop-down list writes it at once and emits
// ComboSelection (not CellEdited).
//
// Coordinates always count the fixed row and column: row 0 is the title
// row when there is a fixed row, column 0 the fixed column when there is
// one.
class THyperGrid : public QTableView {
    Q_OBJECT
public:
    explicit THyperGrid(QWidget* parent = nullptr);
    ~THyperGrid() override;

    using QTableView::edit;

    // Removes every column, row, heading, cell text and object, and the
    // current cell; the fixed row and column counts stay.
    void Clear();
    // Empties every cell (text, object, read-only mark) and leaves no
    // current cell, scrolled back to the first cells, like Clear; the
    // columns, rows, headings and sizes stay, so that a page filling the
    // same shape again does not lay the grid out anew.
    void ClearCells();
    // Between the two (nested or not), texts, objects and columns set are
    // shown at the end, all at once, rather than one by one: for a page
    // filling the whole grid. Rows and columns added or removed lay out at
    // once.
    void BeginUpdate();
    void EndUpdate();

    void SetFixedRows(int count);  // 0 or 1
    int FixedRows() const;
    void SetFixedCols(int count);  // 0 or 1
    int FixedCols() const;

    // Columns.
    int ColCount() const;
    // Cells of new columns are empty; columns beyond the count go with their
    // cells.
    void SetColCount(int count);
    // Appends the column and answers its index.
    int AddColumn(const TGridColumn& column);
    void RemoveColumn(int col);
    const TGridColumn& Column(int col) const;
    void SetColumn(int col, const TGridColumn& column);
    // The first column of that name; -1 when none.
    int ColumnByName(const QString& name) const;
    void SetColWidth(int col, int width);
    int ColWidth(int col) const;
    void SetColumnReadOnly(int col, bool readOnly);
    void SetColumnVisible(int col, bool visible);

    // Rows.
    int RowCount() const;
    void SetRowCount(int count);
    // Appends an empty row and answers its index.
    int AddRow();
    // Row 0's height, when it is the fixed row, is the whole title area:
    // group headings are drawn in a band at its top, over the titles of
    // their columns.
    void SetRowHeight(int row, int height);
    int RowHeight(int row) const;

    // Group headings over the titles; drawn only while there is a fixed row.
    int AddHeading(const TGridHeading& heading);
    TGridHeading Heading(int index) const;
    void SetHeadingLastCol(int index, int lastCol);
    int HeadingCount() const;
    void ClearHeadings();

    // Cells. Out-of-range coordinates read as empty and are not written.
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    TBaseObject* CellObject(int col, int row) const;
    void SetCellObject(int col, int row, TBaseObject* object);
    void SetCellReadOnly(int col, int row, bool readOnly);
    // Whether the cell can be edited: not fixed, its column and the cell not
    // read-only, and OnGetReadOnly (when set) not refusing it.
    bool IsCellEditable(int col, int row) const;

    // The current cell; -1, -1 when none.
    int Col() const;
    int Row() const;
    // Makes the cell current without asking OnSelectCell and without
    // emitting ExitCell: the page's own moves.
    void FocusCell(int col, int row);
    // The same move as a click: OnSelectCell decides, ExitCell is emitted
    // for the cell left. Answers whether the cell became current.
    bool SelectCell(int col, int row);

    // Writes a text being typed to its cell (CellEdited follows when it
    // changed) and closes the editor. Nothing when no editor is open.
    void CommitEdit();
    bool IsEditing() const;
    // The open editor (a QLineEdit or a QComboBox); null when none.
    QWidget* Editor() const;
    // Opens the editor of the current cell, as F2 does.
    bool EditCurrentCell();

    // The colours of the current cell.
    void SetSelectionColors(const QColor& background, const QColor& text);

    // The attributes the cell is painted with; the current cell shows the
    // selection colours over them.
    TGridCellAttributes CellAttributes(int col, int row) const;
    // Where the cell lies in the grid widget's coordinates (for a click);
    // an empty rectangle when it is not in view.
    QRect CellRect(int col, int row) const;
    // The cell at a point of the grid widget; -1, -1 outside the cells.
    QPoint CellAt(const QPoint& point) const;

    // The page's hooks. Each may stay unset.
    // Before a cell becomes current by the user (a click, the arrow keys,
    // SelectCell): canSelect starts true; false keeps the current cell.
    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
    // Before a cell is painted.
    std::function<void(int col, int row, TGridCellAttributes& attributes)> OnChangeCellAttributes;
    // An image drawn centred in the cell; a null pixmap for none.
    std::function<QPixmap(int col, int row)> OnGetCellImage;
    // Refuses editing a cell the column allows.
    std::function<bool(int col, int row)> OnGetReadOnly;

signals:
    // A key pressed while the grid (not its editor) has the focus, before
    // the grid acts on it; accepting the event stops the grid's own action.
    void KeyDown(QKeyEvent* event);
    void MouseDown(QMouseEvent* event, int col, int row);
    // The current cell is left for another one.
    void ExitCell(int col, int row);
    void CellEdited(int col, int row);
    void ComboSelection(int col, int row, int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Qt's editing, bent to the grid's rules: only the current cell opens an
    // editor, and what was typed is written once the editor has closed.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Typing never moves the current cell (Qt's type-ahead would, unasked).
    void keyboardSearch(const QString& search) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The delegate's reports.
    void EditorOpened(QWidget* editor, const QModelIndex& index);
    void ChooseItem(QComboBox* combo, int item);

    // Every change of the current cell asks here first; a move by the user
    // stores the edit, emits ExitCell and lets OnSelectCell decide.
    bool MayMoveTo(const QPersistentModelIndex& target);
    // Closes an open editor without writing what it holds.
    void DropEdit();
    // Left to right, the grid draws its lines itself, where and as Qt's
    // solid pen would (Qt's pen draws none); right to left, Qt does.
    void FollowLayoutDirection();
    // The cells of the region as QTableView paints them, without a style
    // option for each: the style's panel under a cell shows only through a
    // background that is not opaque, and only then is it drawn.
    void PaintCells(const QRegion& region);
    // CellAttributes with the widget's palette, asked once per painting.
    TGridCellAttributes CellAttributes(int col, int row, const QPalette& palette) const;
    void PaintGridLines(const QRegion& region);
    void ApplyLayout();
    void ApplyColumnLayout(int col);
    void ShowFixedParts();
    QColor GridLineColor() const;
    QRect AreaRect(const QWidget* area, const QRect& rect) const;

    std::unique_ptr<THyperGridModel> FModel;
    friend class THyperGridDelegate;
    friend class THyperGridHeader;

    THyperGridDelegate* FDelegate = nullptr;
    THyperGridHeader* FTitles = nullptr;       // the fixed row
    THyperGridHeader* FFixedColumn = nullptr;  // the fixed column
    QPointer<QWidget> FCorner;                 // cell (0, 0) when both are fixed
    int FTitleHeight = 0;
    QColor FSelectionBackground;
    QColor FSelectionText;
    // A move made by the grid or its page rather than by the user.
    bool FPageMove = false;
    // BeginUpdate calls not ended yet; an object set meanwhile.
    int FUpdates = 0;
    bool FObjectsChanged = false;

    QPointer<QWidget> FEditor;
    QPersistentModelIndex FEditIndex;
    // What an editor held when Qt asked for its data, written when it closes.
    struct TPendingEdit {
        QPointer<QWidget> Editor;
        QPersistentModelIndex Index;
        QString Text;
    };
    TPendingEdit FPending;
};
