#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <unordered_map>

class QPainter;
class QRect;

// Draws a line of text in a rectangle exactly as QPainter::drawText(rect,
// alignment | Qt::TextSingleLine, text) does, keeping each text's layout
// for the painter's font between paints: a grid paints the same texts
// again and again, and shaping them costs more than drawing them. What the
// kept layouts do not cover (control or separator characters, spaces at an
// end, a text that does not fit, a decorated font, right to left, other
// alignments) is left to drawText itself.
class TCellTextLayouts {
public:
    void Draw(QPainter& painter, const QRect& rect, int alignment, const QString& text);

private:
    // One text laid out once; no layout when drawText must draw it.
    struct TLaidOut {
        std::unique_ptr<QTextLayout> Layout;
        qreal Width = 0;    // the natural width, which places the bounds
        qreal Advance = 0;  // the line's advance, which places the glyphs
        qreal Height = 0;
    };
    const TLaidOut& laidOut(const QString& text);

    QFont FFont;
    Qt::LayoutDirection FDirection = Qt::LayoutDirectionAuto;
    std::unordered_map<QString, TLaidOut> FTexts;
};
