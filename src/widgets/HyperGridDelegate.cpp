/*
 * Paints the grid's scrolling cells, its fixed column's cells and its titles, and opens one of
 * three editors chosen by the column's Editor kind. paint and the header both reach the PaintCell
 * that takes attributes; it gets them from ShownAttributes and reuses the kept fonts, pen and text
 * layouts from one cell to the next. createEditor reports each new editor to the grid through
 * EditorOpened. The combo boxes hand choices and commits to the grid's own methods, and
 * setModelData does nothing, so edited text reaches the model only through the grid.
 */
#include "widgets/HyperGridDelegate.h"

#include "widgets/HyperGrid.h"
#include "widgets/HyperGridModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

namespace {

// Room between a cell's border and its text.
constexpr int TextMargin = 3;
// How far a rotated title's origin lies from the rect's left and bottom edges.
constexpr int RotatedTitleInset = 2;

}  // namespace

THyperGridDelegate::THyperGridDelegate(THyperGrid* grid)
    : QStyledItemDelegate(grid)
    , FGrid(grid)
{
}

QWidget* THyperGridDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const
{
    // CellOf adds the fixed row and column back, so Column gets the grid's column number and not
    // the view's.
    const QPoint cell = FGrid->FModel->CellOf(index);
    // An index CellOf cannot map gives column -1, and Column then returns its default-built column
    // instead of failing.
    const TGridColumn& column = FGrid->FModel->Column(cell.x());
    QWidget* editor = nullptr;
    if (column.Editor == TGridEditor::ComboList) {
        auto* combo = new QComboBox(parent);
        combo->addItems(column.Items);
        // activated, not currentIndexChanged: choosing the item shown again
        // is a choice too.
        THyperGrid* grid = FGrid;
        // The grid is the connection's context, so the connection goes when the grid or the combo
        // is destroyed.
        connect(
            combo, &QComboBox::activated, grid, [grid, combo](int item) { grid->ChooseItem(combo, item); });
        editor = combo;
    } else if (column.Editor == TGridEditor::ComboEdit) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // Text typed and confirmed with Enter is not added to the list's items.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(column.Items);
        // A MaxLength of 0 or less leaves the line edit's own limit.
        if (column.MaxLength > 0)
            combo->lineEdit()->setMaxLength(column.MaxLength);
        // Enter in the text, or an item chosen from the list, ends the edit
        // with what the box then holds.
        THyperGrid* grid = FGrid;
        // Either way the grid commits whatever text the box holds at that moment.
        connect(combo->lineEdit(), &QLineEdit::returnPressed, grid, [grid] { grid->CommitEdit(); });
        connect(combo, &QComboBox::activated, grid, [grid] { grid->CommitEdit(); });
        editor = combo;
    } else {
        auto* line = new QLineEdit(parent);
        // Frameless, so that the text sits where the painted cell's text sat, inside the rect
        // updateEditorGeometry gives.
        line->setFrame(false);
        if (column.MaxLength > 0)
            line->setMaxLength(column.MaxLength);
        line->setAlignment(column.Alignment);
        editor = line;
    }
    // Qt keeps its editors to itself: the grid needs to know the open one.
    FGrid->EditorOpened(editor, index);
    return editor;
}

void THyperGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    // An editable combo takes the text even when no item matches it; a list-only combo selects the
    // exact match, and findText's -1 leaves no item current.
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->isEditable())
        combo->setEditText(text);
    else if (combo)
        combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(text);
}

void THyperGridDelegate::setModelData(
    QWidget* /*editor*/, QAbstractItemModel* /*model*/, const QModelIndex& /*index*/) const
{
}

void THyperGridDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const
{
    // option.rect is the cell's rectangle, so the editor covers exactly the cell.
    editor->setGeometry(option.rect);
}

void THyperGridDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QPoint cell = FGrid->FModel->CellOf(index);
    // Only the view's current index gets the selection colours, whatever else is selected.
    PaintCell(painter, option.rect, cell.x(), cell.y(), index == FGrid->currentIndex());
}

void THyperGridDelegate::PaintCell(QPainter* painter, const QRect& rect, int col, int row, bool current) const
{
    // The palette is asked here for this one cell.
    PaintCell(painter, rect, col, row, ShownAttributes(col, row, current, FGrid->palette()));
}

TGridCellAttributes THyperGridDelegate::ShownAttributes(
    int col, int row, bool current, const QPalette& palette) const
{
    TGridCellAttributes attributes = FGrid->CellAttributes(col, row, palette);
    if (current) {
        // Only the two colours are replaced; boldness and alignment stay as the page gave them.
        attributes.Background = FGrid->FSelectionBackground;
        attributes.FontColor = FGrid->FSelectionText;
    }
    return attributes;
}

void THyperGridDelegate::PaintCell(QPainter* painter, const QRect& rect, int col, int row,
    const TGridCellAttributes& attributes, bool fillBackground) const
{
    // The pen and the font are left to the next cell, which sets its own:
    // the painter keeps a font it already has, unresolved again, and a pen
    // it already has, which setting a colour would make anew.
    if (fillBackground)
        painter->fillRect(rect, attributes.Background);
    const QFont& font = CellFont(attributes.Bold);
    if (painter->font() != font)
        painter->setFont(font);
    // An invalid font colour, one never set, is painted black.
    const QColor penColor = attributes.FontColor.isValid() ? attributes.FontColor : QColor(Qt::black);
    // The pen is rebuilt only when the colour changes, so a run of cells in one colour hands the
    // painter the same pen object.
    if (FPen.color() != penColor)
        FPen = QPen(penColor);
    painter->setPen(FPen);
    (attributes.Bold ? FBoldTexts : FTexts)
        .Draw(*painter, rect.adjusted(TextMargin, 0, -TextMargin, 0), int(attributes.Alignment),
            FGrid->FModel->Text(col, row));
    // The image is drawn over the text, centred in the cell.
    if (FGrid->OnGetCellImage) {
        const QPixmap image = FGrid->OnGetCellImage(col, row);
        if (!image.isNull()) {
            // Device-independent size: a 32×32 pixmap with a pixel ratio of 2 takes 16×16 of the
            // cell.
            QRect target(QPoint(), image.deviceIndependentSize().toSize());
            target.moveCenter(rect.center());
            painter->drawPixmap(target, image);
        }
    }
}

const QFont& THyperGridDelegate::CellFont(bool bold) const
{
    // Both fonts are rebuilt only when the grid's font differs from the kept one; otherwise the
    // same objects are returned.
    if (FFont != FGrid->font()) {
        FFont = FGrid->font();
        FBoldFont = FFont;
        FBoldFont.setBold(true);
    }
    return bold ? FBoldFont : FFont;
}

void THyperGridDelegate::PaintTitle(QPainter* painter, const QRect& rect, int col) const
{
    const TGridColumn& column = FGrid->FModel->Column(col);
    const TGridCellAttributes attributes = FGrid->CellAttributes(col, 0);
    // Font, pen, clip and transform are all changed below, and each way out restores them.
    painter->save();
    painter->fillRect(rect, attributes.Background);
    QFont font = FGrid->font();
    font.setBold(attributes.Bold);
    // A TitleFontSize of 0 or less keeps the grid's font size.
    if (column.TitleFontSize > 0)
        font.setPointSize(column.TitleFontSize);
    painter->setFont(font);
    painter->setPen(attributes.FontColor);
    if (column.RotatedTitle) {
        // The turned text can run past its column, so it is clipped to the title's rect.
        painter->setClipRect(rect, Qt::IntersectClip);
        // Turned as TextOutRotated turns it, the layout kept.
        painter->translate(rect.left() + RotatedTitleInset, rect.bottom() - RotatedTitleInset);
        // Turned counterclockwise: x now runs up from the bottom-left corner and y to the right,
        // so the text reads bottom to top.
        painter->rotate(-90);
        // A baseline at y = ascent puts the tops of the glyphs on the left inset line.
        FTitleTexts.DrawAt(*painter, QPointF(0, painter->fontMetrics().ascent()), column.Title);
        // The early return still restores the painter's state.
        painter->restore();
        return;
    }
    const QRect textRect = rect.adjusted(TextMargin, 0, -TextMargin, 0);
    if (column.EllipsisTitles) {
        // Cut to one line within the margins, ending in an ellipsis when too wide; otherwise the
        // title wraps over as many lines as the rect holds.
        const QString shown = QFontMetrics(font).elidedText(column.Title, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, int(attributes.Alignment) | Qt::TextSingleLine, shown);
    } else {
        painter->drawText(textRect, int(attributes.Alignment) | Qt::TextWordWrap, column.Title);
    }
    painter->restore();
}
