#pragma once

#include "widgets/CellTextLayouts.h"
#include "widgets/HyperGrid.h"

#include <QFont>
#include <QPen>
#include <QStyledItemDelegate>

// Paints a THyperGrid's cells, fixed ones included, with the attributes its
// page gives them, and opens the column's editor. It never writes to the
// model: the grid writes what was typed once the editor has closed.
class THyperGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit THyperGridDelegate(THyperGrid* grid);

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // A cell of the grid (not a title) in rect; the current cell in the
    // selection colours.
    void PaintCell(QPainter* painter, const QRect& rect, int col, int row, bool current) const;
    // The attributes the cell is painted with: the page's, or the selection
    // colours over them for the current cell. The grid's palette is passed
    // in, asked once for many cells.
    TGridCellAttributes ShownAttributes(int col, int row, bool current, const QPalette& palette) const;
    // The cell painted with those attributes; its background covers rect,
    // filled unless the grid has just painted that colour under it.
    void PaintCell(QPainter* painter, const QRect& rect, int col, int row,
        const TGridCellAttributes& attributes, bool fillBackground = true) const;
    // A column's title: rect is the part of row 0 under its heading.
    void PaintTitle(QPainter* painter, const QRect& rect, int col) const;

private:
    // The grid's font, or its bold copy. Kept between paintings: a font
    // made anew for every cell is resolved anew by the painter.
    const QFont& CellFont(bool bold) const;

    THyperGrid* FGrid;
    mutable QFont FFont;
    mutable QFont FBoldFont;
    // The cells' texts laid out once, in each of the two fonts.
    mutable TCellTextLayouts FTexts;
    mutable TCellTextLayouts FBoldTexts;
    // The rotated titles' texts.
    mutable TCellTextLayouts FTitleTexts;
    // The last cell's pen: the painter sees at once that it has it already.
    mutable QPen FPen;
};
