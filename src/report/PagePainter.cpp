/*
 * Paints one Page onto a QPainter, turning the page's millimetres into device units for a chosen
 * target rectangle. paint() sets the scales, origin and font factor, then hands each primitive to
 * the painter for its kind; these map positions through deviceRect. Fonts are cached by family,
 * scaled size and style, and one QTextLayout is reused for all text items; both are rebuilt when
 * the device or its resolution changes. The painter's state is saved around the whole page so
 * hints, pens and clips set per item do not reach the caller.
 */
#include "report/PagePainter.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace report {

namespace {
constexpr double kMmPerInch = 25.4;
// Zooming creates a font per size; past this many the cache starts afresh.
constexpr qsizetype kMaxCachedFonts = 256;

// A line counts as horizontal or vertical when its ends differ by less than 1e-9 device units.
bool isAxisAligned(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}
}  // namespace

size_t qHash(const PagePainter::FontKey& key, size_t seed) noexcept
{
    // Hashes every field compared by the defaulted ==; the size is compared exactly, so each zoom
    // level gives its own entry.
    return qHashMulti(seed, key.family, key.pointSize, key.bold, key.italic, key.underline);
}

PagePainter::PagePainter() = default;
PagePainter::~PagePainter() = default;

void PagePainter::paint(QPainter& painter, const Page& page, const QRectF& target)
{
    // An inactive painter, an empty page size or an empty target paints nothing.
    if (!painter.isActive() || page.sizeMm.isEmpty() || target.isEmpty())
        return;
    // Example: a 210 mm wide page into a 2480-unit wide target gives about 11.81 units per
    // millimetre.
    m_scaleX = target.width() / page.sizeMm.width();
    m_scaleY = target.height() / page.sizeMm.height();
    m_origin = target.topLeft();
    const QPaintDevice* device = painter.device();
    const int dpi = device->logicalDpiY();
    // A style size of s points is s*25.4/72 mm, i.e. s*25.4*scaleY/72 device units; a font of p
    // points on a device of d dpi takes p*d/72 units, so p = s*25.4*scaleY/d. At 1200 dpi with the
    // page filling 1200 dpi the factor is 1; at 96 dpi with a half-size preview it is 0.5. A
    // resolution of 0 or less counts as 96.
    m_pointFactor = kMmPerInch * m_scaleY / (dpi > 0 ? dpi : 96);
    // A device at the address of an earlier one may have another resolution.
    if (!m_layout || m_layoutDevice != device || m_layoutDpi != dpi) {
        // Fonts are resolved for one device: its resolution sizes them.
        m_fonts.clear();
        // The layout is bound to the device, so its metrics are that device's.
        m_layout = std::make_unique<QTextLayout>(QString(), QFont(), device);
        m_layoutDevice = device;
        m_layoutDpi = dpi;
    }

    // Item painters change hints, pens and clips without restoring them; this save/restore
    // contains those changes.
    painter.save();
    for (const Primitive& item : page.items) {
        switch (item.kind) {
        case Primitive::Kind::Text:
            paintText(painter, item);
            break;
        case Primitive::Kind::Rect:
            paintRect(painter, item);
            break;
        case Primitive::Kind::Line:
            paintLine(painter, item);
            break;
        case Primitive::Kind::Image:
            paintImage(painter, item);
            break;
        }
    }
    painter.restore();
}

QRectF PagePainter::deviceRect(const QRectF& mm) const
{
    // Example: origin (100,50), scale 2, rectangle (10,5 20x10) gives (120,60 40x20).
    return QRectF(m_origin.x() + mm.x() * m_scaleX, m_origin.y() + mm.y() * m_scaleY, mm.width() * m_scaleX,
        mm.height() * m_scaleY);
}

const QFont& PagePainter::font(const TextStyle& style)
{
    // The key holds the scaled size, so the same style at another zoom is a separate font.
    const FontKey key{
        style.fontFamily, style.fontSizePt * m_pointFactor, style.bold, style.italic, style.underline};
    auto it = m_fonts.constFind(key);
    if (it != m_fonts.constEnd())
        return *it;
    // The whole cache is dropped at once rather than evicting single entries.
    if (m_fonts.size() >= kMaxCachedFonts)
        m_fonts.clear();
    // Built for the layout's device, whose resolution turns points into device units.
    QFont font(QFont(style.fontFamily), m_layoutDevice);
    // The size is kept positive even when the style's size or the scale is 0.
    font.setPointSizeF(std::max(key.pointSize, 0.01));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    // The same line breaks at every zoom and on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    // The stored copy is returned; paintText copies it into the layout at once.
    return *m_fonts.insert(key, font);
}

void PagePainter::paintText(QPainter& painter, const Primitive& item)
{
    // An item without runs paints nothing.
    if (item.runs.isEmpty())
        return;
    const TextStyle& style = item.style;

    // The runs make one text; a bold run inside plain text is a format range.
    m_formats.clear();
    if (item.runs.size() == 1) {
        m_text = item.runs.constFirst().text;
    } else {
        m_text.clear();
        for (const TextRun& run : item.runs)
            m_text += run.text;
    }
    if (m_text.isEmpty())
        return;
    // A line separator breaks lines inside one paragraph, which '\n' does not do in a QTextLayout;
    // the replacement keeps the length, so run offsets still match.
    if (m_text.contains(QLatin1Char('\n')))
        m_text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // A bold style already makes the whole text bold, so no ranges are needed.
    if (!style.bold) {
        int start = 0;
        for (const TextRun& run : item.runs) {
            // Example: a plain run "Total: " then a bold "12" give one range starting at 7 with
            // length 2.
            const int length = int(run.text.size());
            if (run.bold && length > 0) {
                QTextLayout::FormatRange range;
                range.start = start;
                range.length = length;
                range.format.setFontWeight(QFont::Bold);
                m_formats.append(range);
            }
            start += length;
        }
    }

    // Normalised so a rectangle given with negative size still has positive width and height.
    const QRectF box = deviceRect(item.rect).normalized();
    const bool rotated = style.rotation == 90;
    // A rotated text runs upwards: its lines are as long as the box is tall.
    const double width = rotated ? box.height() : box.width();
    const double height = rotated ? box.width() : box.height();

    // Only the horizontal alignment goes to the layout; the vertical one is applied through `top`
    // below.
    QTextOption option(style.alignment & Qt::AlignHorizontal_Mask);
    // With wrapping, a word longer than the line is broken anywhere; without it, only forced
    // breaks start new lines.
    option.setWrapMode(style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Design metrics keep widths independent of the device's hinting.
    option.setUseDesignMetrics(true);

    QTextLayout& layout = *m_layout;
    layout.setText(m_text);
    layout.setFont(font(style));
    layout.setTextOption(option);
    layout.setFormats(m_formats);

    bool overflows = false;
    double y = 0.0;
    layout.beginLayout();
    // Lines are stacked from y 0; a line wider than the box by more than half a unit (possible
    // without wrapping) marks an overflow.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0.0, y));
        y += line.height();
        if (line.naturalTextWidth() > width + 0.5)
            overflows = true;
    }
    layout.endLayout();
    // Too tall by more than half a unit also overflows, which turns on the clip below.
    if (y > height + 0.5)
        overflows = true;

    // Lines that do not fit keep the beginning of the text and are cut at
    // the bottom; a single line stays aligned as styled.
    double top = 0.0;
    // Text of several lines taller than the box stays at the top, so its beginning shows; a single
    // line still centres or sinks, even above the box.
    const bool cutLines = y > height && layout.lineCount() > 1;
    // Example: box height 100, text height 40: middle gives top 30, bottom gives 60.
    if (!cutLines && (style.alignment & Qt::AlignVCenter))
        top = (height - y) / 2.0;
    else if (!cutLines && (style.alignment & Qt::AlignBottom))
        top = height - y;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The origin moves to the box's bottom-left and the axes turn so x runs upwards, along the
    // box's height.
    if (rotated) {
        painter.translate(box.left(), box.bottom());
        painter.rotate(-90.0);
    } else {
        painter.translate(box.topLeft());
    }
    // Clipping only when something overflows; the clip is intersected with any the caller set and
    // lies in the turned coordinates.
    if (overflows)
        painter.setClipRect(QRectF(0.0, 0.0, width, height), Qt::IntersectClip);
    // The layout draws its text with the painter's pen colour.
    painter.setPen(style.color);
    layout.draw(&painter, QPointF(0.0, top));
    painter.restore();
}

void PagePainter::paintRect(QPainter& painter, const Primitive& item)
{
    // Antialiasing is turned off here without restoring; paint()'s save/restore bounds it.
    const QRectF r = deviceRect(item.rect).normalized();
    // Crisp edges: fills and frames are snapped to the device's grid.
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Two bands outside the rectangle form the shadow: one along the right edge shifted down, one
    // along the bottom shifted right. The right band also covers the corner square.
    if (item.shadowMm > 0.0) {
        // The shadow shows on the right and below, also under a transparent rectangle.
        const double sx = item.shadowMm * m_scaleX;
        const double sy = item.shadowMm * m_scaleY;
        painter.fillRect(QRectF(r.right(), r.top() + sy, sx, r.height()), item.shadowColor);
        painter.fillRect(QRectF(r.left() + sx, r.bottom(), r.width() - sx, sy), item.shadowColor);
    }

    switch (item.fill.kind) {
    case FillStyle::Kind::None:
        break;
    case FillStyle::Kind::Solid:
        painter.fillRect(r, item.fill.color);
        break;
    case FillStyle::Kind::Gradient: {
        // The gradient runs from the top-left to the bottom-left (vertical) or to the top-right
        // (horizontal), from color to endColor.
        QLinearGradient gradient(
            r.topLeft(), item.fill.gradient == Qt::Vertical ? r.bottomLeft() : r.topRight());
        gradient.setColorAt(0.0, item.fill.color);
        gradient.setColorAt(1.0, item.fill.endColor);
        painter.fillRect(r, QBrush(gradient));
        break;
    }
    }

    const FrameStyle& frame = item.frame;
    if (!frame.any())
        return;
    // Each side is a band centred on the edge, long enough to close the corners.
    const double w = std::max(frame.widthMm * m_scaleX, 1.0);
    const double h = std::max(frame.widthMm * m_scaleY, 1.0);
    if (frame.left)
        painter.fillRect(QRectF(r.left() - w / 2, r.top() - h / 2, w, r.height() + h), frame.color);
    if (frame.right)
        painter.fillRect(QRectF(r.right() - w / 2, r.top() - h / 2, w, r.height() + h), frame.color);
    if (frame.top)
        painter.fillRect(QRectF(r.left() - w / 2, r.top() - h / 2, r.width() + w, h), frame.color);
    if (frame.bottom)
        painter.fillRect(QRectF(r.left() - w / 2, r.bottom() - h / 2, r.width() + w, h), frame.color);
}

void PagePainter::paintLine(QPainter& painter, const Primitive& item)
{
    const QRectF r = deviceRect(item.rect);
    const QPointF from = r.topLeft();
    const QPointF to = r.bottomRight();
    // Horizontal and vertical lines are filled bands; any other line is drawn with a pen.
    if (isAxisAligned(from.y(), to.y()) || isAxisAligned(from.x(), to.x())) {
        // Rules of tables: a band like the frames, crisp on screen.
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (isAxisAligned(from.y(), to.y())) {
            const double h = std::max(item.lineWidthMm * m_scaleY, 1.0);
            const double left = std::min(from.x(), to.x());
            // The smaller x is the left edge, so a line drawn right to left still gets a positive
            // width.
            painter.fillRect(QRectF(left, from.y() - h / 2, std::abs(to.x() - from.x()), h), item.lineColor);
        } else {
            const double w = std::max(item.lineWidthMm * m_scaleX, 1.0);
            const double top = std::min(from.y(), to.y());
            painter.fillRect(QRectF(from.x() - w / 2, top, w, std::abs(to.y() - from.y())), item.lineColor);
        }
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The pen's width uses the horizontal scale only; flat caps end the line at its two points.
    painter.setPen(
        QPen(item.lineColor, std::max(item.lineWidthMm * m_scaleX, 1.0), Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(from, to);
}

void PagePainter::paintImage(QPainter& painter, const Primitive& item)
{
    if (item.image.isNull())
        return;
    const QRectF box = deviceRect(item.rect).normalized();
    QRectF placed = box;
    if (item.keepAspectRatio) {
        // Example: a 400x200 image in a 100x100 box becomes 100x50; without centring it stays at
        // the box's top-left.
        const QSizeF size = QSizeF(item.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        placed.setSize(size);
        if (item.center)
            placed.moveCenter(box.center());
    }
    // Scaled images are smoothed instead of sampled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(placed, item.image);
}

}  // namespace report
