/*
 * Shows a report's pages in a scroll area. TReportPageBox keeps the document, fits the first page
 * into the viewport, and passes page indexes and a scale in pixels per millimetre to
 * TReportPageView. The view lays the pages out in a row, each with a shadow, and paints each one
 * through m_painter. A page is drawn from a cached image made at first paint, or straight into the
 * window when that image would be too large. Every setPages clears the cache, so a resize redraws
 * pages at their new size.
 */
#include "widgets/ReportPageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {
// Pages larger than this many pixels are painted straight into the window
// instead of being kept as an image.
constexpr qint64 kMaxCachedPixels = 12'000'000;
}  // namespace

TReportPageView::TReportPageView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pagesView"));
}

void TReportPageView::setPages(const report::Document* document, const QList<int>& pages, double scale)
{
    m_document = document;
    m_pages = pages;
    m_rects.clear();
    m_cache.clear();
    // Pages sit Margin from the top and left with Gap between them. Two 420 x 594 px pages give a
    // width of Margin + 420 + Gap + 420 + Margin.
    int x = Margin;
    int height = 0;
    for (int index : pages) {
        const QSizeF mm = document->pages.at(index).sizeMm;
        // Rounded, and at least one pixel each way.
        const QSize size(std::max(1, int(std::lround(mm.width() * scale))),
            std::max(1, int(std::lround(mm.height() * scale))));
        m_rects.append(QRect(QPoint(x, Margin), size));
        x += size.width() + Gap;
        height = std::max(height, size.height());
    }
    // With no pages, the view is just its margins.
    const int width = pages.isEmpty() ? 2 * Margin : x - Gap + Margin;
    setFixedSize(width, height + 2 * Margin);
    update();
}

void TReportPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        const QRect rect = m_rects.at(i);
        // The 4-pixel widening covers the shadow drawn offset by 4 pixels.
        if (!event->rect().intersects(rect.adjusted(0, 0, 4, 4)))
            continue;
        painter.fillRect(rect.translated(4, 4), palette().color(QPalette::Shadow));
        const report::Page& page = m_document->pages.at(m_pages.at(i));
        const qreal ratio = devicePixelRatioF();
        // Counted in device pixels: a 3000 x 2000 page at ratio 2 is 24,000,000 pixels, above the
        // limit, so it is painted directly.
        if (qint64(rect.width() * ratio) * qint64(rect.height() * ratio) > kMaxCachedPixels) {
            painter.save();
            // Keeps the direct painting inside the page and the exposed area.
            painter.setClipRect(rect.intersected(event->rect()));
            painter.fillRect(rect, Qt::white);
            m_painter.paint(painter, page, QRectF(rect));
            painter.restore();
            continue;
        }
        painter.drawImage(rect.topLeft(), rendered(i, page, rect.size(), ratio));
    }
}

const QImage& TReportPageView::rendered(qsizetype slot, const report::Page& page, QSize size, qreal ratio)
{
    // The cache is indexed by position in m_pages and grows on demand; an empty slot is rendered
    // on first use.
    if (m_cache.size() <= slot)
        m_cache.resize(slot + 1);
    QImage& image = m_cache[slot];
    if (image.isNull()) {
        // Sized in device pixels so the image stays sharp on high-density screens. The page is
        // filled white because the format has no transparency.
        image = QImage(size * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_painter.paint(painter, page, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}

TReportPageBox::TReportPageBox(QWidget* parent)
    : QScrollArea(parent)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    m_view = new TReportPageView(this);
    setWidget(m_view);
    relayout();
}

void TReportPageBox::SetDocument(report::Document document)
{
    m_document = std::move(document);
    relayout();
}

void TReportPageBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void TReportPageBox::relayout()
{
    // An empty document still calls setPages, so the view shrinks to its margins and old page
    // rects are dropped.
    if (m_document.pages.isEmpty()) {
        m_view->setPages(&m_document, {}, m_scale);
        return;
    }
    const QSizeF mm = m_document.pages.constFirst().sizeMm;
    // The size the viewport would have without scroll bars, so the scale does not depend on
    // whether they are shown.
    const QSize viewport = maximumViewportSize();
    // Pixels per millimetre that fit each way. Inner space of 840 x 594 px for a 210 x 297 mm page
    // gives 4 by width and 2 by height, so the scale is 2. A zero size counts as 1 mm.
    const double byWidth = (viewport.width() - 2.0 * TReportPageView::Margin) / std::max(1.0, mm.width());
    const double byHeight = (viewport.height() - 2.0 * TReportPageView::Margin) / std::max(1.0, mm.height());
    // The floor keeps the scale positive when the viewport is smaller than its margins.
    m_scale = std::max(0.05, std::min(byWidth, byHeight));
    // Only the first page is shown.
    m_view->setPages(&m_document, {0}, m_scale);
}
