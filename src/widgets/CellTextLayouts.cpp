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

}  // namespace

const TCellTextLayouts::TLaidOut& TCellTextLayouts::laidOut(const QString& text)
{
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
            entry.Height = only.ascent() + only.descent();
            entry.Layout = std::move(layout);
        }
    }
    return FTexts.emplace(text, std::move(entry)).first->second;
}

void TCellTextLayouts::Draw(QPainter& painter, const QRect& rect, int alignment, const QString& text)
{
    const QFont& font = painter.font();
    const Qt::LayoutDirection direction = painter.layoutDirection();
    const bool covered = !text.isEmpty() && direction != Qt::RightToLeft && painter.pen().style() != Qt::NoPen
        && (alignment & ~(Horizontal | Vertical)) == 0 && !font.underline() && !font.strikeOut()
        && !font.overline();
    if (!covered) {
        painter.drawText(rect, alignment | Qt::TextSingleLine, text);
        return;
    }
    if (font != FFont || direction != FDirection) {
        FTexts.clear();
        FFont = font;
        FDirection = direction;
    }
    const TLaidOut& entry = laidOut(text);
    if (!entry.Layout) {
        painter.drawText(rect, alignment | Qt::TextSingleLine, text);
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
    // A text that does not fit is clipped by drawText.
    if (!r.contains(QRectF(r.x() + xoff, r.y() + yoff, entry.Width, entry.Height))) {
        painter.drawText(rect, alignment | Qt::TextSingleLine, text);
        return;
    }
    xoff = 0;
    if (alignment & Qt::AlignRight)
        xoff = r.width() - entry.Advance;
    else if (alignment & Qt::AlignHCenter)
        xoff = (r.width() - entry.Advance) / 2;
    entry.Layout->lineAt(0).draw(&painter, QPointF(r.x() + xoff, r.y() + yoff));
}
