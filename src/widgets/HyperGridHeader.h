#pragma once

#include <QColor>
#include <QHeaderView>

class THyperGrid;
struct TGridHeading;

// A fixed part of a THyperGrid: horizontally the title row, with the group
// headings drawn in a band at the top of the titles under them; vertically
// the fixed column. Its sections are the grid's cells, painted like the
// others, and clicking them selects nothing.
class THyperGridHeader : public QHeaderView {
    Q_OBJECT
public:
    THyperGridHeader(Qt::Orientation orientation, THyperGrid* grid);

    // The height of the band of group headings: two lines when a caption
    // does not fit its columns on one; 0 without headings.
    int HeadingHeight() const;
    // Whether a heading lies over the column's title.
    bool IsUnderHeading(int col) const;
    // Where the part of the header over columns first to last lies; empty
    // when none of them is shown.
    QRect ColumnsRect(int firstCol, int lastCol) const;

    // The depth the grid gave the header (the title row's height, the fixed
    // column's width): the table view takes nothing else from the hint,
    // and measuring the text of every section for it at each layout is
    // wasted.
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    // A heading's tooltip is its whole caption.
    bool viewportEvent(QEvent* event) override;

private:
    void PaintHeadings(QPainter* painter) const;
    QFont HeadingFont(const TGridHeading& heading) const;

    THyperGrid* FGrid;
    // The grid's line colour, asked of the style once per painting.
    QColor FLineColor;
};

// The fixed cells' border, like the grid's lines between the others.
void DrawFixedCellBorder(QPainter* painter, const QRect& rect, const QColor& color);
