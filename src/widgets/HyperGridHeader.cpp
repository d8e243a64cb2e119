/*
 * Shows the grid's fixed row and fixed column as header views whose sections the grid's delegate
 * paints, and adds a band of group headings at the top of the title row. A section becomes a grid
 * column or row by adding the model's fixed count. paintEvent takes the line colour before the
 * base class calls paintSection for each section, then paints the headings over the sections.
 * HeadingHeight, ColumnsRect and IsUnderHeading are worked out anew on each call from the model's
 * headings and the sections' current positions, and serve painting, layout and tooltips alike.
 */
#include "widgets/HyperGridHeader.h"

#include "widgets/HyperGrid.h"
#include "widgets/HyperGridDelegate.h"
#include "widgets/HyperGridModel.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <qdrawutil.h>

#include <algorithm>

THyperGridHeader::THyperGridHeader(Qt::Orientation orientation, THyperGrid* grid)
    : QHeaderView(orientation, grid)
    , FGrid(grid)
{
    // Sections can't be clicked, highlighted or resized by the user; a minimum of 1 lets the grid
    // make a section one pixel deep.
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(1);
}

int THyperGridHeader::HeadingHeight() const
{
    // Only the horizontal header carries headings.
    if (orientation() != Qt::Horizontal || FGrid->FModel->Headings().empty())
        return 0;
    const QFontMetrics metrics(FGrid->font());
    int lines = 1;
    for (const TGridHeading& heading : FGrid->FModel->Headings()) {
        const QRect rect = ColumnsRect(heading.FirstCol, heading.LastCol);
        const QFontMetrics own(HeadingFont(heading));
        // The 6 is the 3-pixel margin on each side used in PaintHeadings: a caption 47 pixels wide
        // over a 50-pixel column needs two lines. Headings whose columns are all hidden or
        // scrolled out do not count.
        if (!rect.isEmpty() && own.horizontalAdvance(heading.Caption) > rect.width() - 6)
            lines = 2;
    }
    // Measured in the grid's own font: with a line height of 16, one line gives 22 and two give
    // 38.
    return lines * metrics.height() + 6;
}

QFont THyperGridHeader::HeadingFont(const TGridHeading& heading) const
{
    QFont font = FGrid->font();
    font.setBold(heading.Bold);
    return font;
}

bool THyperGridHeader::IsUnderHeading(int col) const
{
    if (orientation() != Qt::Horizontal)
        return false;
    for (const TGridHeading& heading : FGrid->FModel->Headings()) {
        if (col >= heading.FirstCol && col <= heading.LastCol)
            return true;
    }
    return false;
}

QRect THyperGridHeader::ColumnsRect(int firstCol, int lastCol) const
{
    // Sections are numbered after the fixed ones: with one fixed column, grid column 3 is section
    // 2.
    const int offset
        = orientation() == Qt::Horizontal ? FGrid->FModel->FixedCols() : FGrid->FModel->FixedRows();
    QRect area;
    // The start is clamped to 0, so a heading that begins at the fixed column begins at the first
    // section; the end stops at the last section.
    for (int section = std::max(firstCol - offset, 0); section <= lastCol - offset && section < count();
         ++section) {
        if (isSectionHidden(section))
            continue;
        // The viewport position follows scrolling, so the rect moves with the columns and may lie
        // partly outside the header.
        const int position = sectionViewportPosition(section);
        // Shown sections are joined into one rect; joining with the empty start just gives the
        // section.
        area |= orientation() == Qt::Horizontal ? QRect(position, 0, sectionSize(section), height())
                                                : QRect(0, position, width(), sectionSize(section));
    }
    return area;
}

QSize THyperGridHeader::sizeHint() const
{
    // The title row's height, also while a new one is being fixed (the
    // minimum set, not yet the maximum): the view would otherwise measure
    // every title to lay out a row whose height is given.
    if (orientation() == Qt::Horizontal)
        return {defaultSectionSize(), FGrid->FTitleHeight};
    // A fixed-width column header reports that width.
    if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
        return {maximumWidth(), defaultSectionSize()};
    return QHeaderView::sizeHint();
}

void THyperGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const THyperGridModel& model = *FGrid->FModel;
    if (orientation() == Qt::Horizontal) {
        // The title of the grid's column, past the fixed one.
        const int col = logicalIndex + model.FixedCols();
        // Titles under a heading start below the band, so band and title share the section's
        // height.
        const int top = IsUnderHeading(col) ? HeadingHeight() : 0;
        FGrid->FDelegate->PaintTitle(painter, rect.adjusted(0, top, 0, 0), col);
        DrawFixedCellBorder(painter, rect.adjusted(0, top, 0, 0), FLineColor);
    } else {
        // The fixed column is grid column 0 and is never painted as the current cell.
        FGrid->FDelegate->PaintCell(painter, rect, 0, logicalIndex + model.FixedRows(), false);
        DrawFixedCellBorder(painter, rect, FLineColor);
    }
}

void THyperGridHeader::paintEvent(QPaintEvent* event)
{
    // paintSection is const and reads this colour, so it has to be set before the base class
    // paints.
    FLineColor = FGrid->GridLineColor();
    QHeaderView::paintEvent(event);
    // The headings are painted after the sections, over the top of their titles.
    if (HeadingHeight() > 0) {
        QPainter painter(viewport());
        PaintHeadings(&painter);
    }
}

void THyperGridHeader::PaintHeadings(QPainter* painter) const
{
    const int height = HeadingHeight();
    for (const TGridHeading& heading : FGrid->FModel->Headings()) {
        QRect rect = ColumnsRect(heading.FirstCol, heading.LastCol);
        if (rect.isEmpty())
            continue;
        // The band always starts at the header's top and is HeadingHeight deep, whatever the
        // sections' height.
        rect.setTop(0);
        rect.setHeight(height);
        const QColor background = heading.Color.isValid() ? heading.Color : palette().color(QPalette::Button);
        painter->fillRect(rect, background);
        QPalette bevel = palette();
        bevel.setColor(QPalette::Button, background);
        qDrawShadePanel(painter, rect, bevel, false, 1);
        painter->setFont(HeadingFont(heading));
        painter->setPen(
            heading.FontColor.isValid() ? heading.FontColor : palette().color(QPalette::ButtonText));
        const QRect textRect = rect.adjusted(3, 0, -3, 0);
        painter->drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, heading.Caption);
    }
}

bool THyperGridHeader::viewportEvent(QEvent* event)
{
    // Only the horizontal header has headings to explain; the first heading whose band holds the
    // point shows its caption, and the event is taken.
    if (event->type() == QEvent::ToolTip && orientation() == Qt::Horizontal) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const TGridHeading& heading : FGrid->FModel->Headings()) {
            QRect rect = ColumnsRect(heading.FirstCol, heading.LastCol);
            rect.setTop(0);
            rect.setHeight(HeadingHeight());
            if (rect.contains(help->pos())) {
                // Given the band's rect, the tooltip hides once the mouse leaves that heading.
                QToolTip::showText(help->globalPos(), heading.Caption, viewport(), rect);
                return true;
            }
        }
    }
    return QHeaderView::viewportEvent(event);
}

void DrawFixedCellBorder(QPainter* painter, const QRect& rect, const QColor& color)
{
    // An invalid colour draws no border.
    if (!color.isValid())
        return;
    // The pixels a one-pixel pen would draw from corner to corner, filled:
    // stroking costs more, and the painter's pen stays.
    painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), color);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
}
