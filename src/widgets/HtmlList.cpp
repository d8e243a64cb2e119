/*
 * Lays out and paints a vertical list of items written in the HtmlListMarkup dialect. Each item's
 * markup is kept in FItems, and its layout, parsed into runs and placed in item coordinates, is
 * kept in FLayout at the same index. A change that can move runs lays items out again: new items,
 * word wrap, pictures, or a width change under wrap. relayout then sets the scroll range from the
 * summed item heights and repaints. Painting, hit-testing and the queries all read FLayout,
 * shifted by the scroll bar value, and a left click on a run with an href emits AnchorClicked.
 */
#include "widgets/HtmlList.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int Margin = 2;
}

THtmlList::THtmlList(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // Mouse tracking lets mouseMoveEvent switch the cursor over links without a button held.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // Lines that are too wide are cut at the viewport edge; only vertical scrolling exists.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void THtmlList::Clear()
{
    FItems.clear();
    FLayout.clear();
    // Clear, AddItem and SetItems keep FItems and FLayout the same length, index for index.
    relayout();
}

void THtmlList::AddItem(const QString& markup)
{
    FItems.append(markup);
    FLayout.append(layoutItem(markup));
    relayout();
}

void THtmlList::SetItems(const QStringList& items)
{
    FItems = items;
    FLayout.clear();
    for (const QString& item : items)
        FLayout.append(layoutItem(item));
    relayout();
}

void THtmlList::SetWordWrap(bool wrap)
{
    FWordWrap = wrap;
    // The layout depends on wrapping, so every item is laid out again from its markup.
    SetItems(FItems);
}

void THtmlList::AddPicture(const QString& name, const QPixmap& picture)
{
    FPictures.insert(name, picture);
    // A new picture may change the size of items that already name it, so all items are laid out
    // again.
    SetItems(FItems);
}

QString THtmlList::PlainText(int index) const
{
    QString text;
    // Parses the markup again rather than reading the layout, so the text is the same with or
    // without wrap. An index out of range gives empty markup and an empty string, and pictures and
    // indents add nothing.
    for (const THtmlRun& run : ParseHtmlListMarkup(FItems.value(index))) {
        if (run.kind == THtmlRun::Text)
            text += run.text;
        else if (run.kind == THtmlRun::LineBreak)
            text += u'\n';
    }
    return text;
}

int THtmlList::ItemHeight(int index) const
{
    return index >= 0 && index < FLayout.size() ? FLayout[index].height : 0;
}

int THtmlList::ItemRight(int index) const
{
    int right = 0;
    if (index >= 0 && index < FLayout.size()) {
        // A rectangle's right() is its last pixel, hence the +1. An item with no runs gives 0.
        for (const TPlaced& placed : FLayout[index].placed)
            right = std::max(right, placed.rect.right() + 1);
    }
    return right;
}

QStringList THtmlList::ItemLines(int index) const
{
    QStringList lines;
    if (index >= 0 && index < FLayout.size()) {
        for (const TPlaced& placed : FLayout[index].placed) {
            if (placed.run.kind != THtmlRun::Text)
                continue;
            // Pads with empty lines, so a line holding only pictures still keeps the later lines
            // at their numbers.
            while (lines.size() <= placed.line)
                lines.append(QString());
            lines[placed.line] += placed.run.text;
        }
    }
    return lines;
}

QFont THtmlList::runFont(const THtmlRun& run) const
{
    // Every run uses the widget's font; only bold and underline vary.
    QFont runFont = font();
    runFont.setBold(run.bold);
    runFont.setUnderline(run.underline);
    return runFont;
}

THtmlList::TItem THtmlList::layoutItem(const QString& markup) const
{
    TItem item;
    // Lines without runs, or whose runs are all lower than the font, are one font line high.
    const int lineHeight = QFontMetrics(font()).height();
    // Runs of the line being built; placed once its height is known.
    QList<TPlaced> line;
    int x = Margin;
    int top = 0;
    int lineNumber = 0;
    // Wrapping measures against the viewport's current width, so a layout made before the widget
    // has its size is redone in resizeEvent.
    const int right = viewport()->width() - Margin;
    auto endLine = [&] {
        // A line is as tall as its tallest run, and each run sits on the line's bottom, so a tall
        // picture pushes the text of its line down to its foot. The baseline comes from the
        // descent of each run's font.
        int height = lineHeight;
        for (const TPlaced& placed : line)
            height = std::max(height, placed.rect.height());
        for (TPlaced& placed : line) {
            placed.rect.moveTop(top + height - placed.rect.height());
            placed.baseline = top + height - QFontMetrics(runFont(placed.run)).descent();
            placed.line = lineNumber;
            item.placed.append(placed);
        }
        ++lineNumber;
        line.clear();
        top += height;
        x = Margin;
    };
    const QList<THtmlRun> runs = ParseHtmlListMarkup(markup);
    for (const THtmlRun& run : runs) {
        switch (run.kind) {
        case THtmlRun::LineBreak:
            endLine();
            break;
        case THtmlRun::Indent:
            // A text wider than the indent is not overwritten: the pen
            // only ever moves right.
            x = std::max(x, Margin + run.indent);
            break;
        case THtmlRun::Image: {
            // A picture name missing from FPictures places nothing and takes no room.
            const QPixmap picture = FPictures.value(run.text);
            if (picture.isNull())
                break;
            // The device-independent size keeps high-DPI pixmaps at their logical size.
            const QSize size = picture.deviceIndependentSize().toSize();
            line.append({run, QRect(QPoint(x, 0), size), 0, 0});
            x += size.width();
            break;
        }
        case THtmlRun::Text: {
            const QFontMetrics metrics(runFont(run));
            QString rest = run.text;
            for (;;) {
                const int width = metrics.horizontalAdvance(rest);
                const int room = right - x;
                // Without wrap, the whole text goes on this line even past the right edge, and
                // painting cuts it.
                if (!FWordWrap || width <= room) {
                    THtmlRun piece = run;
                    piece.text = rest;
                    line.append({piece, QRect(x, 0, width, metrics.height()), 0, 0});
                    x += width;
                    break;
                }
                // The longest head that fits, then the last blank in it.
                qsizetype fit = 0;
                // Binary search for the longest prefix whose advance fits in room; fit stays 0
                // when not even one character fits. The middle rounds up, so the loop always ends.
                for (qsizetype high = rest.size(); fit < high;) {
                    const qsizetype middle = (fit + high + 1) / 2;
                    if (metrics.horizontalAdvance(rest.left(middle)) <= room)
                        fit = middle;
                    else
                        high = middle - 1;
                }
                qsizetype cut = 0;
                // The cut goes at a blank just after the fitting head, else at the last blank
                // within it. Example: if "hello wor" of "hello world" fits (fit 9), the character
                // at 9 is not a blank, the last blank is at 5, so "hello" stays on this line and
                // "world" goes on.
                if (fit > 0)
                    cut = rest.at(fit) == u' ' ? fit : rest.lastIndexOf(u' ', fit - 1);
                // With no blank to cut at, a line that already holds something is closed and the
                // text retries on a fresh line. On an empty line, a word too long for it is cut at
                // fit, at least one character, so the loop always advances.
                if (cut <= 0) {
                    if (!line.isEmpty() || x > Margin) {
                        endLine();
                        continue;
                    }
                    cut = std::max<qsizetype>(fit, 1);
                }
                THtmlRun piece = run;
                piece.text = rest.left(cut);
                const int pieceWidth = metrics.horizontalAdvance(piece.text);
                line.append({piece, QRect(x, 0, pieceWidth, metrics.height()), 0, 0});
                endLine();
                rest = rest.mid(cut);
                // Blanks at the cut are dropped, so the next line starts with the next word.
                while (rest.startsWith(u' '))
                    rest.remove(0, 1);
                if (rest.isEmpty())
                    break;
            }
            break;
        }
        }
    }
    // A line still open, or an empty item, gets its line. A trailing BR has already closed its
    // line, so "a<BR>" is one line high, not two.
    if (!line.isEmpty() || runs.isEmpty() || runs.last().kind != THtmlRun::LineBreak)
        endLine();
    item.height = top;
    return item;
}

void THtmlList::relayout()
{
    int total = 0;
    for (const TItem& item : std::as_const(FLayout))
        total += item.height;
    // The range lets the last item's bottom reach the viewport's bottom; when everything fits it
    // is 0..0.
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(QFontMetrics(font()).height());
    viewport()->update();
}

void THtmlList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only a width change under wrap can move runs; a height change only alters the scroll range.
    if (FWordWrap && event->size().width() != event->oldSize().width())
        SetItems(FItems);
    else
        relayout();
}

void THtmlList::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    int top = -verticalScrollBar()->value();
    const QColor text = palette().color(QPalette::Text);
    for (const TItem& item : std::as_const(FLayout)) {
        // Items are stacked from the scrolled top. Those wholly above the viewport are skipped,
        // and painting stops at the first item that starts below it.
        if (top > viewport()->height())
            break;
        if (top + item.height >= 0) {
            for (const TPlaced& placed : item.placed) {
                const QRect rect = placed.rect.translated(0, top);
                if (placed.run.kind == THtmlRun::Image) {
                    painter.drawPixmap(rect.topLeft(), FPictures.value(placed.run.text));
                    continue;
                }
                // The background fills the run's own rectangle, its text's advance by its font
                // height.
                if (placed.run.background.isValid())
                    painter.fillRect(rect, placed.run.background);
                painter.setFont(runFont(placed.run));
                painter.setPen(placed.run.color.isValid() ? placed.run.color : text);
                // Text is drawn at the baseline worked out in layoutItem rather than at the
                // rectangle's top.
                painter.drawText(QPoint(rect.left(), placed.baseline + top), placed.run.text);
            }
        }
        top += item.height;
    }
}

QString THtmlList::anchorAt(const QPoint& viewportPoint) const
{
    int top = -verticalScrollBar()->value();
    for (const TItem& item : FLayout) {
        for (const TPlaced& placed : item.placed) {
            // Returns the first run, in layout order, that has an href and whose shifted rectangle
            // holds the point. Pictures inside a link carry its href too.
            if (!placed.run.href.isEmpty() && placed.rect.translated(0, top).contains(viewportPoint))
                return placed.run.href;
        }
        top += item.height;
    }
    return QString();
}

QRect THtmlList::AnchorRect(const QString& href) const
{
    int top = -verticalScrollBar()->value();
    for (const TItem& item : FLayout) {
        QRect found;
        for (const TPlaced& placed : item.placed) {
            // The union covers every run of that href in the first item holding one, such as a
            // link wrapped over two lines; later items are not searched.
            if (placed.run.href == href)
                found |= placed.rect.translated(0, top);
        }
        if (!found.isNull())
            return found;
        top += item.height;
    }
    return QRect();
}

void THtmlList::mouseMoveEvent(QMouseEvent* event)
{
    viewport()->setCursor(
        anchorAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void THtmlList::mousePressEvent(QMouseEvent* event)
{
    // A press on a link is the start of its click.
    if (event->button() == Qt::LeftButton && !anchorAt(event->position().toPoint()).isEmpty()) {
        // Accepted here, the press goes no further to the base; the link is reported on release.
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void THtmlList::mouseReleaseEvent(QMouseEvent* event)
{
    // A left release over a link emits its href and stops there; any other release goes to the
    // base.
    if (event->button() == Qt::LeftButton) {
        const QString href = anchorAt(event->position().toPoint());
        if (!href.isEmpty()) {
            emit AnchorClicked(href);
            return;
        }
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}
