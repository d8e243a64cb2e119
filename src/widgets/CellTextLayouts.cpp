#include "widgets/CellTextLayouts.h"

#include <QPainter>
#include <QRect>
#include <QTextLine>

namespace {

// The texts a grid keeps at most; past that it starts afresh.
constexpr std::size_t MaxTexts = 4096;
// drawText's line width for a text that is not wrapped.
constexpr qreal Unbounded = 0x01000000;
constexpr int Horizontal = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter;
constexpr int Vertical = Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter;

// Below the first right-to-left script.
constexpr char16_t LeftToRightScripts = 0x0590;

// A text drawText lays out as it stands, left to right: no character it
// would replace or break a line at, none of a right-to-left script, and no
// space at an end, whose width it counts its own way.
bool IsPlain(const QString& text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u >= LeftToRightScripts)
            return false;
    }
    return true;
}

// Whether the kept layouts draw in that font and direction what drawText
// would.
bool IsCovered(const QPainter& painter, const QFont& font, const QString& text)
{
    return !text.isEmpty() && painter.layoutDirection() != Qt::RightToLeft
        && painter.pen().style() != Qt::NoPen && !font.underline() && !font.strikeOut() && !font.overline();
}

}  // namespace

const TCellTextLayouts::TLaidOut& TCellTextLayouts::laidOut(
    const QFont& font, Qt::LayoutDirection direction, const QString& text)
{
    if (font != FFont || direction != FDirection) {
        FTexts.clear();
        FFont = font;
        FDirection = direction;
    }
    if (const auto found = FTexts.find(text); found != FTexts.end())
        return found->second;
    if (FTexts.size() >= MaxTexts)
        FTexts.clear();
    TLaidOut entry;
    if (IsPlain(text)) {
        auto layout = std::make_unique<QTextLayout>(text, FFont);
        QTextOption option;
        option.setTextDirection(FDirection);
        option.setAlignment(Qt::AlignLeft);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        if (line.isValid()) {
            line.setLineWidth(Unbounded);
            line.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        if (layout->lineCount() == 1) {
            const QTextLine only = layout->lineAt(0);
            entry.Width = only.naturalTextWidth();
            entry.Advance = only.horizontalAdvance();
            entry.Ascent = only.ascent();
            entry.Height = only.ascent() + only.descent();
            entry.Glyphs = layout->glyphRuns();
            entry.Layout = std::move(layout);
        }
    }
    return FTexts.emplace(text, std::move(entry)).first->second;
}

void TCellTextLayouts::Draw(QPainter& painter, const QRect& rect, int alignment, const QString& text)
{
    const auto drawText = [&] { painter.drawText(rect, alignment | Qt::TextSingleLine, text); };
    const QFont& font = painter.font();
    if (!IsCovered(painter, font, text) || (alignment & ~(Horizontal | Vertical)) != 0) {
        drawText();
        return;
    }
    const TLaidOut& entry = laidOut(font, painter.layoutDirection(), text);
    if (!entry.Layout) {
        drawText();
        return;
    }
    // Placed as drawText places it: the bounds by the natural width, the
    // glyphs by the line's advance.
    const QRectF r(rect);
    qreal yoff = 0;
    if (alignment & Qt::AlignBottom)
        yoff = r.height() - entry.Height;
    else if (alignment & Qt::AlignVCenter)
        yoff = (r.height() - entry.Height) / 2;
    qreal xoff = 0;
    if (alignment & Qt::AlignRight)
        xoff = r.width() - entry.Width;
    else if (alignment & Qt::AlignHCenter)
        xoff = (r.width() - entry.Width) / 2;
    const bool fits = r.contains(QRectF(r.x() + xoff, r.y() + yoff, entry.Width, entry.Height));
    xoff = 0;
    if (alignment & Qt::AlignRight)
        xoff = r.width() - entry.Advance;
    else if (alignment & Qt::AlignHCenter)
        xoff = (r.width() - entry.Advance) / 2;
    const QPointF origin(r.x() + xoff, r.y() + yoff);
    if (!fits) {
        // Clipped to the rectangle, as drawText clips it.
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        entry.Layout->lineAt(0).draw(&painter, origin);
        painter.restore();
        return;
    }
    // The kept glyphs land where the line would put them while the painter
    // only moves: scaled or turned, glyphs are placed otherwise.
    if (painter.deviceTransform().type() > QTransform::TxTranslate) {
        entry.Layout->lineAt(0).draw(&painter, origin);
        return;
    }
    for (const QGlyphRun& glyphs : entry.Glyphs)
        painter.drawGlyphRun(origin, glyphs);
}

void TCellTextLayouts::DrawAt(QPainter& painter, const QPointF& point, const QString& text)
{
    const QFont font = painter.font();
    if (!IsCovered(painter, font, text)) {
        painter.drawText(point, text);
        return;
    }
    const TLaidOut& entry = laidOut(font, painter.layoutDirection(), text);
    if (!entry.Layout) {
        painter.drawText(point, text);
        return;
    }
    // The line draws from its top; drawText from the baseline.
    entry.Layout->lineAt(0).draw(&painter, QPointF(point.x(), point.y() - entry.Ascent));
}
