#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <unordered_map>

class QPainter;
class QRect;

// Draws a line of text in a rectangle exactly as QPainter::drawText(rect,
// alignment | Qt::TextSingleLine, text) does, keeping each text's layout
// and glyphs for the font between paints: a grid paints the same texts
// again and again, and shaping them costs more than drawing them. What the
// kept layouts do not cover (control or separator characters, spaces at an
// end, a decorated font, right to left, other alignments) is left to
// drawText itself.
class TCellTextLayouts {
public:
    void Draw(QPainter& painter, const QRect& rect, int alignment, const QString& text);
    // As QPainter::drawText(point, text) draws it, the baseline at the
    // point's height, in the painter's font and under its transformation.
    void DrawAt(QPainter& painter, const QPointF& point, const QString& text);

private:
    // One text laid out once; no layout when drawText must draw it.
    struct TLaidOut {
        std::unique_ptr<QTextLayout> Layout;
        // The line's glyphs placed from the layout's origin.
        QList<QGlyphRun> Glyphs;
        qreal Width = 0;    // the natural width, which places the bounds
        qreal Advance = 0;  // the line's advance, which places the glyphs
        qreal Ascent = 0;
        qreal Height = 0;
    };
    // The text's entry in that font and direction; a change of either
    // starts afresh.
    const TLaidOut& laidOut(const QFont& font, Qt::LayoutDirection direction, const QString& text);

    QFont FFont;
    Qt::LayoutDirection FDirection = Qt::LayoutDirectionAuto;
    std::unordered_map<QString, TLaidOut> FTexts;
};
