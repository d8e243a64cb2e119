#pragma once

// The page model: what the layout pass of the report engine produces and
// what the renderers (preview, printer, PDF) paint. Pure data, no layout
// logic: every position is final. Units are millimetres from the top-left
// corner of the page; font sizes are points.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace report {

// A piece of text with its own weight (the inline <b> of templates).
struct TextRun {
    QString text;
    bool bold = false;
};

struct TextStyle {
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSizePt = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    int rotation = 0;  // degrees counter-clockwise: 0 or 90
};

// The sides of a rectangle's frame.
struct FrameStyle {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    QColor color = Qt::black;
    double widthMm = 0.2;

    bool any() const { return left || top || right || bottom; }
};

struct FillStyle {
    enum class Kind { None, Solid, Gradient };
    Kind kind = Kind::None;
    QColor color = Qt::white;
    QColor endColor = Qt::white;              // gradient only
    Qt::Orientation gradient = Qt::Vertical;  // direction of the gradient
};

struct Primitive {
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;

    // Text: the box the text is laid out in (already clipped or stretched
    // by the layout). Rect: the rectangle. Image: the box of the picture.
    // Line: from rect.topLeft() to rect.bottomRight().
    QRectF rect;

    // Text
    QList<TextRun> runs;
    TextStyle style;

    // Rect
    FillStyle fill;
    FrameStyle frame;
    double shadowMm = 0.0;  // a shadow offset to the bottom right, 0 = none
    QColor shadowColor = Qt::gray;

    // Line
    QColor lineColor = Qt::black;
    double lineWidthMm = 0.2;

    // Image
    QImage image;
    bool keepAspectRatio = true;  // else stretched to the box
    bool center = true;

    QString plainText() const;
};

struct Page {
    QSizeF sizeMm{210.0, 297.0};
    QList<Primitive> items;
};

struct Document {
    QString title;
    QList<Page> pages;
    QString author;  // carried into a PDF; none when empty
};

// The page model written as text, one primitive a line, with values rounded
// to 0.1 mm: what the golden files of the tests compare.
QString DumpDocument(const Document& document);

}  // namespace report

// Made of Qt's shared values and plain data: a page's list of primitives
// grows by moving its memory, not by copying each one.
Q_DECLARE_TYPEINFO(report::TextRun, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(report::Primitive, Q_RELOCATABLE_TYPE);
