/*
 * Tests that PagePainter turns a page model in millimetres into pixels at the right places, sizes
 * and colours. Each test builds a Page of Primitive items and renders it onto a white RGB image at
 * ten pixels a millimetre. It then checks the colours of chosen pixels or the bounding box of the
 * non-white pixels. Shapes, images and text are covered, including scaling to the target rectangle
 * and independence from the resolution an image claims.
 */
#include "report/PagePainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace PagePainterTestFile {

using report::FillStyle;
using report::Page;
using report::Primitive;
using report::TextRun;

namespace {
// Pages are rendered at 10 pixels a millimetre, so a position in millimetres
// times ten is a pixel.
constexpr double kPxPerMm = 10.0;

// The image is sized to the page plus the offset, so a shifted page still fits. With no offset,
// the 100 x 50 mm page gives a 1000 x 500 pixel image.
QImage Render(const Page& page, QPointF offset = {})
{
    QImage image(int(page.sizeMm.width() * kPxPerMm + offset.x()),
        int(page.sizeMm.height() * kPxPerMm + offset.y()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report::PagePainter pagePainter;
    // The target rectangle alone sets the scale and position: the page's millimetres map onto it,
    // starting at the offset.
    pagePainter.paint(painter, page, QRectF(offset, page.sizeMm * kPxPerMm));
    // Ends painting before the image is copied out, so every item is on it.
    painter.end();
    return image;
}

// 100 x 50 mm, which is 1000 x 500 pixels in Render.
Page SmallPage()
{
    Page page;
    page.sizeMm = QSizeF(100, 50);
    return page;
}

// A rectangle whose fill, frame and shadow are left at their defaults; each test sets only what it
// checks.
Primitive Rect(QRectF mm)
{
    Primitive item;
    item.kind = Primitive::Kind::Rect;
    item.rect = mm;
    return item;
}

Primitive Text(QRectF mm, QList<TextRun> runs)
{
    Primitive item;
    item.kind = Primitive::Kind::Text;
    item.rect = mm;
    item.runs = std::move(runs);
    return item;
}

// The endpoints are kept as the corners of rect, from as the top left and to as the bottom right.
// A vertical or horizontal line therefore has a rectangle of zero width or zero height.
Primitive Line(QPointF from, QPointF to, QColor color, double widthMm)
{
    Primitive item;
    item.kind = Primitive::Kind::Line;
    item.rect = QRectF(from, to);
    item.lineColor = color;
    item.lineWidthMm = widthMm;
    return item;
}

// Drops the alpha byte so that colours compare on red, green and blue only.
QRgb Pixel(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xffffff;
}

// Masked the same way as Pixel so the two can be compared with EXPECT_EQ.
QRgb Rgb(Qt::GlobalColor color)
{
    return QColor(color).rgb() & 0xffffff;
}

// The smallest rectangle holding every pixel that is not white.
QRect Ink(const QImage& image, QRect within = {})
{
    // A null rectangle means the whole image.
    if (within.isNull())
        within = image.rect();
    // Sentinels: right stays -1 when no pixel is inked, and a null QRect is then returned instead
    // of an inverted one.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (Pixel(image, x, y) != 0xffffff) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Counts dark pixels (grey below 128). The bold test compares these counts because they measure
// the weight of the strokes, not just where the text lies.
int InkCount(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return count;
}
}  // namespace

TEST(PagePainterShapes, SolidFillCoversExactlyItsRectangle)
{
    Page page = SmallPage();
    Primitive fill = Rect(QRectF(10, 10, 20, 10));
    fill.fill.kind = FillStyle::Kind::Solid;
    fill.fill.color = Qt::red;
    page.items.append(fill);

    const QImage image = Render(page);
    // 10 mm to 30 mm is pixels 100 to 299. The last pixel inside is 299, and 99 and 300 are just
    // outside.
    EXPECT_EQ(Pixel(image, 100, 100), Rgb(Qt::red));
    EXPECT_EQ(Pixel(image, 299, 199), Rgb(Qt::red));
    EXPECT_EQ(Pixel(image, 99, 150), Rgb(Qt::white));
    EXPECT_EQ(Pixel(image, 300, 150), Rgb(Qt::white));
    EXPECT_EQ(Pixel(image, 150, 200), Rgb(Qt::white));
    EXPECT_EQ(Ink(image), QRect(100, 100, 200, 100));
}

TEST(PagePainterShapes, TargetRectangleScalesAndMovesThePage)
{
    Page page = SmallPage();
    Primitive fill = Rect(QRectF(10, 10, 20, 10));
    fill.fill.kind = FillStyle::Kind::Solid;
    fill.fill.color = Qt::red;
    page.items.append(fill);

    // The page painted at half size, 40 pixels right and 20 down.
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report::PagePainter pagePainter;
    // The target is half the 1000 x 500 page. The rectangle's left edge lands at 40 + 10 mm x 5 =
    // 90 and its top at 20 + 10 x 5 = 70; its size becomes 20 x 5 = 100 by 10 x 5 = 50 pixels.
    pagePainter.paint(painter, page, QRectF(40, 20, 500, 250));
    painter.end();
    EXPECT_EQ(Ink(image), QRect(90, 70, 100, 50));
}

TEST(PagePainterShapes, FrameDrawsOnlyItsSides)
{
    Page page = SmallPage();
    Primitive frame = Rect(QRectF(40, 10, 20, 10));
    frame.frame.left = true;
    frame.frame.top = true;
    frame.frame.color = Qt::blue;
    frame.frame.widthMm = 0.6;  // 6 pixels centred on the edge
    page.items.append(frame);

    const QImage image = Render(page);
    // A 6-pixel pen centred on x = 400 covers about 397 to 402, so 398 is blue as well.
    EXPECT_EQ(Pixel(image, 400, 150), Rgb(Qt::blue));  // left side
    EXPECT_EQ(Pixel(image, 398, 150), Rgb(Qt::blue));
    EXPECT_EQ(Pixel(image, 500, 100), Rgb(Qt::blue));   // top side
    EXPECT_EQ(Pixel(image, 500, 150), Rgb(Qt::white));  // inside: no fill
    EXPECT_EQ(Pixel(image, 600, 150), Rgb(Qt::white));  // no right side
    EXPECT_EQ(Pixel(image, 500, 200), Rgb(Qt::white));  // no bottom side
    const QRect ink = Ink(image);
    EXPECT_NEAR(ink.left(), 397, 1);
    EXPECT_NEAR(ink.top(), 97, 1);
    // The top side is drawn past x = 600 by half the pen width, because of the line's square ends.
    EXPECT_NEAR(ink.right(), 603, 1);
    EXPECT_NEAR(ink.bottom(), 203, 1);
}

TEST(PagePainterShapes, ShadowFallsRightAndBelowEvenWithoutFill)
{
    Page page = SmallPage();
    Primitive box = Rect(QRectF(70, 10, 10, 10));
    // 2 mm is 20 pixels. The box covers 700 to 799 by 100 to 199, so the right strip spans x 800
    // to 819 from y = 120, and the bottom strip starts at x = 720.
    box.shadowMm = 2;
    box.shadowColor = Qt::gray;
    page.items.append(box);

    const QImage image = Render(page);
    const QRgb gray = QColor(Qt::gray).rgb() & 0xffffff;
    EXPECT_EQ(Pixel(image, 810, 130), gray);            // right strip
    EXPECT_EQ(Pixel(image, 750, 210), gray);            // bottom strip
    EXPECT_EQ(Pixel(image, 750, 150), Rgb(Qt::white));  // the box stays transparent
    EXPECT_EQ(Pixel(image, 710, 210), Rgb(Qt::white));  // the strip starts at the offset
    EXPECT_EQ(Pixel(image, 810, 110), Rgb(Qt::white));
}

TEST(PagePainterShapes, GradientRunsInItsDirection)
{
    struct Case {
        Qt::Orientation orientation;
        QPoint start;
        QPoint end;
    };
    // Rectangle 10,10 20x20 mm: pixels 100..299.
    const Case cases[] = {
        {Qt::Vertical, QPoint(200, 102), QPoint(200, 297)},
        {Qt::Horizontal, QPoint(102, 200), QPoint(297, 200)},
    };
    for (const Case& c : cases) {
        Page page = SmallPage();
        Primitive box = Rect(QRectF(10, 10, 20, 20));
        box.fill.kind = FillStyle::Kind::Gradient;
        box.fill.color = Qt::black;
        box.fill.endColor = Qt::white;
        box.fill.gradient = c.orientation;
        page.items.append(box);

        const QImage image = Render(page);
        SCOPED_TRACE(c.orientation == Qt::Vertical ? "vertical" : "horizontal");
        EXPECT_LT(qGray(image.pixel(c.start)), 20);
        EXPECT_GT(qGray(image.pixel(c.end)), 235);
        // Across the gradient nothing changes.
        const QPoint across = c.orientation == Qt::Vertical ? QPoint(-80, 0) : QPoint(0, -80);
        const QPoint middle = (c.start + c.end) / 2;
        EXPECT_EQ(image.pixel(middle), image.pixel(middle + across));
    }
}

TEST(PagePainterShapes, LinesHorizontalVerticalAndDiagonal)
{
    Page page = SmallPage();
    // Widths of 0.4 mm and 0.3 mm are 4 and 3 pixels. The green line at y = 300 covers about 298
    // to 301, so 306 is white, and it starts at x = 100, so 95 is white.
    page.items.append(Line(QPointF(10, 30), QPointF(90, 30), Qt::green, 0.4));
    page.items.append(Line(QPointF(50, 35), QPointF(50, 45), Qt::blue, 0.4));
    // The diagonal runs from (600, 350) to (800, 450), so its middle is (700, 400). The point
    // (790, 360) is near the box's top-right corner, which the diagonal does not join.
    page.items.append(Line(QPointF(60, 35), QPointF(80, 45), Qt::black, 0.3));

    const QImage image = Render(page);
    EXPECT_EQ(Pixel(image, 500, 300), Rgb(Qt::green));
    EXPECT_EQ(Pixel(image, 100, 300), Rgb(Qt::green));
    EXPECT_EQ(Pixel(image, 95, 300), Rgb(Qt::white));
    EXPECT_EQ(Pixel(image, 500, 306), Rgb(Qt::white));
    EXPECT_EQ(Pixel(image, 500, 400), Rgb(Qt::blue));
    EXPECT_EQ(Pixel(image, 506, 400), Rgb(Qt::white));
    // The diagonal passes through its middle and not through the corner
    // of its box it does not join.
    EXPECT_LT(qGray(image.pixel(700, 400)), 128);
    EXPECT_EQ(Pixel(image, 790, 360), Rgb(Qt::white));
    // The search window leaves out the blue vertical line at x = 500 and the green line at y =
    // 300, so only the diagonal's ink is measured.
    const QRect diagonal = Ink(image, QRect(560, 330, 280, 140));
    EXPECT_NEAR(diagonal.left(), 600, 2);
    EXPECT_NEAR(diagonal.right(), 800, 2);
    EXPECT_NEAR(diagonal.top(), 350, 3);
    EXPECT_NEAR(diagonal.bottom(), 450, 3);
}

TEST(PagePainterImages, PlacementFollowsAspectAndCentring)
{
    // 20x10 pixels: red on the left half, blue on the right.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, QColor(Qt::red).rgb());
    }
    struct Case {
        const char* name;
        bool keepAspect;
        bool center;
        QRect placed;  // in pixels, the box being 100,100 200x200
    };
    // The 2:1 picture in a 200 x 200 box keeps its aspect as 200 x 100. Centred, it sits (200 -
    // 100) / 2 = 50 pixels lower, at y = 150; stretched, it fills the whole box.
    const Case cases[] = {
        {"keep aspect, centred", true, true, QRect(100, 150, 200, 100)},
        {"keep aspect, top left", true, false, QRect(100, 100, 200, 100)},
        {"stretched", false, true, QRect(100, 100, 200, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page = SmallPage();
        Primitive item;
        item.kind = Primitive::Kind::Image;
        item.rect = QRectF(10, 10, 20, 20);
        item.image = picture;
        item.keepAspectRatio = c.keepAspect;
        item.center = c.center;
        page.items.append(item);

        const QImage image = Render(page);
        const QRect ink = Ink(image);
        EXPECT_NEAR(ink.left(), c.placed.left(), 1);
        EXPECT_NEAR(ink.top(), c.placed.top(), 1);
        EXPECT_NEAR(ink.right(), c.placed.right(), 1);
        EXPECT_NEAR(ink.bottom(), c.placed.bottom(), 1);
        const QPoint middle = c.placed.center();
        // Looking 20 pixels in from each side finds red on the left and blue on the right, so the
        // picture is neither mirrored nor cropped to one colour.
        EXPECT_EQ(Pixel(image, c.placed.left() + 20, middle.y()), Rgb(Qt::red));
        EXPECT_EQ(Pixel(image, c.placed.right() - 20, middle.y()), Rgb(Qt::blue));
    }
}

TEST(PagePainterText, TextIsDrawnInsideItsBox)
{
    Page page = SmallPage();
    page.items.append(Text(QRectF(10, 10, 60, 10), {{QStringLiteral("Bonjour"), false}}));

    const QImage image = Render(page);
    const QRect ink = Ink(image);
    ASSERT_FALSE(ink.isNull());
    // The box covers pixels 100 to 699 by 100 to 199; 3 pixels are allowed on each side for
    // antialiasing.
    EXPECT_TRUE(QRect(97, 97, 606, 106).contains(ink)) << ink.x() << ',' << ink.y();
    EXPECT_GT(ink.width(), ink.height());
    // 10 pt is about 3.5 mm: the capitals are between 2 and 4 mm high.
    EXPECT_GT(ink.height(), 20);
    EXPECT_LT(ink.height(), 45);
}

TEST(PagePainterText, RotatedTextRunsUpwardInsideItsBox)
{
    Page page = SmallPage();
    Primitive text = Text(QRectF(10, 5, 10, 40), {{QStringLiteral("Bonjour"), false}});
    // Rotated by 90, the text runs along the box's 40 mm height; the box covers pixels 100 to 199
    // by 50 to 449.
    text.style.rotation = 90;
    page.items.append(text);

    const QImage image = Render(page);
    const QRect ink = Ink(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), ink.width());
    EXPECT_TRUE(QRect(97, 47, 106, 406).contains(ink));
    // Left-aligned, it starts at the bottom of the box and runs upwards
    // (about 13 mm of the 40), the top of the letters to the left.
    EXPECT_GT(ink.bottom(), 400);
    EXPECT_GT(ink.top(), 250);
    EXPECT_LT(ink.left(), 140);
}

TEST(PagePainterText, AlignmentPlacesTheTextInItsBox)
{
    struct Case {
        const char* name;
        Qt::Alignment alignment;
        QRect expectedHalf;  // the part of the box (in pixels) where the ink lies
    };
    // Box 10,10 80x30 mm = pixels 100..899 x 100..399.
    const Case cases[] = {
        {"left top", Qt::AlignLeft | Qt::AlignTop, QRect(100, 100, 400, 150)},
        {"right top", Qt::AlignRight | Qt::AlignTop, QRect(500, 100, 400, 150)},
        {"centre middle", Qt::AlignHCenter | Qt::AlignVCenter, QRect(300, 175, 400, 150)},
        {"right bottom", Qt::AlignRight | Qt::AlignBottom, QRect(500, 250, 400, 150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page = SmallPage();
        Primitive text = Text(QRectF(10, 10, 80, 30), {{QStringLiteral("Texte"), false}});
        text.style.alignment = c.alignment;
        page.items.append(text);
        const QRect ink = Ink(Render(page));
        ASSERT_FALSE(ink.isNull());
        // Antialiasing and the bearings of the glyphs may reach a pixel or two beyond.
        EXPECT_TRUE(c.expectedHalf.adjusted(-3, -3, 3, 3).contains(ink))
            << ink.x() << ',' << ink.y() << ' ' << ink.width() << 'x' << ink.height();
    }
}

TEST(PagePainterText, WrapBreaksLinesAndOverflowIsClipped)
{
    const QString sentence = QStringLiteral("Une phrase assez longue pour ne pas tenir sur une ligne");
    Page wrapped = SmallPage();
    wrapped.items.append(Text(QRectF(10, 5, 30, 40), {{sentence, false}}));
    Page single = SmallPage();
    Primitive noWrap = Text(QRectF(10, 5, 30, 40), {{sentence, false}});
    noWrap.style.wordWrap = false;
    single.items.append(noWrap);

    const QRect wrappedInk = Ink(Render(wrapped));
    const QRect singleInk = Ink(Render(single));
    ASSERT_FALSE(wrappedInk.isNull());
    ASSERT_FALSE(singleInk.isNull());
    // More than twice the height of one line, so at least three lines were laid out.
    EXPECT_GT(wrappedInk.height(), 2 * singleInk.height()) << "several lines";
    // Both stay inside the box: the unwrapped line is cut at its right edge.
    EXPECT_TRUE(QRect(97, 50, 303, 400).contains(wrappedInk));
    EXPECT_TRUE(QRect(97, 50, 303, 400).contains(singleInk));
    // Ink near the right edge (399) shows the unwrapped line is clipped there rather than left
    // out.
    EXPECT_GT(singleInk.right(), 390);

    // Centred lines that overflow keep their beginning: cut at the bottom only.
    Page overflowing = SmallPage();
    // Only 8 mm tall, which is pixels 50 to 129, so the wrapped lines overflow and are clipped.
    Primitive centred = Text(QRectF(10, 5, 30, 8), {{sentence, false}});
    centred.style.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    overflowing.items.append(centred);
    const QRect cut = Ink(Render(overflowing));
    ASSERT_FALSE(cut.isNull());
    // The first line starts at the top, whole: no letter is cut at the box's top edge.
    EXPECT_GT(cut.top(), 51);
    EXPECT_LT(cut.top(), 62);
    EXPECT_LE(cut.bottom(), 130) << "the rest is cut at the bottom of the box";
    EXPECT_GT(cut.bottom(), 120);

    // A line break in the text starts a new line.
    Page broken = SmallPage();
    broken.items.append(Text(QRectF(10, 5, 80, 40), {{QStringLiteral("Un\nDeux"), false}}));
    Page oneLine = SmallPage();
    oneLine.items.append(Text(QRectF(10, 5, 80, 40), {{QStringLiteral("Un Deux"), false}}));
    // Integer arithmetic: the broken text must be more than one and a half times as tall as the
    // single line.
    EXPECT_GT(Ink(Render(broken)).height(), Ink(Render(oneLine)).height() * 3 / 2);
}

TEST(PagePainterText, BoldRunsAndColour)
{
    const QString word = QStringLiteral("MMMMMM");
    Page plain = SmallPage();
    plain.items.append(Text(QRectF(5, 5, 90, 10), {{QStringLiteral("Note : "), false}, {word, false}}));
    Page bold = SmallPage();
    bold.items.append(Text(QRectF(5, 5, 90, 10), {{QStringLiteral("Note : "), false}, {word, true}}));
    // Integer arithmetic: bold must give more than 10% more dark pixels than plain.
    EXPECT_GT(InkCount(Render(bold)), InkCount(Render(plain)) * 11 / 10);

    Page red = SmallPage();
    Primitive text = Text(QRectF(5, 5, 90, 10), {{word, false}});
    text.style.color = Qt::red;
    // At 20 pt the glyphs have solid cores well over 100 pixels of pure red. Antialiased edges
    // blend red with white, which keeps red at least as strong as green and blue, so only a pixel
    // of another hue counts as other.
    text.style.fontSizePt = 20;
    red.items.append(text);
    const QImage image = Render(red);
    int redPixels = 0;
    int otherPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(Qt::red))
                ++redPixels;
            else if (c.red() < c.green() || c.red() < c.blue())
                ++otherPixels;
        }
    }
    EXPECT_GT(redPixels, 100);
    EXPECT_EQ(otherPixels, 0);
}

TEST(PagePainterText, FontSizeScalesTheText)
{
    Page small = SmallPage();
    small.items.append(Text(QRectF(5, 5, 90, 40), {{QStringLiteral("Hauteur"), false}}));
    // A copy of the small page; only the font size changes, to 20 pt against the 10 pt of the
    // small one, so the ink should be about twice as tall and twice as wide.
    Page large = small;
    large.items.first().style.fontSizePt = 20;
    const QRect smallInk = Ink(Render(small));
    const QRect largeInk = Ink(Render(large));
    EXPECT_NEAR(double(largeInk.height()) / smallInk.height(), 2.0, 0.25);
    EXPECT_NEAR(double(largeInk.width()) / smallInk.width(), 2.0, 0.25);
}

TEST(PagePainterText, SizeDependsOnTheTargetNotOnTheDeviceResolution)
{
    // The same page, 10 pixels a millimetre, on images that claim 96 and
    // 600 dots per inch, painted by one painter in turn.
    Page page = SmallPage();
    page.items.append(Text(QRectF(5, 5, 90, 40), {{QStringLiteral("Hauteur"), false}}));
    report::PagePainter pagePainter;
    QList<QRect> inks;
    // One painter paints 96, 600 and 96 dots per inch in turn, so any state kept from the 600 dpi
    // paint would show up in the third image. Dots per metre are dpi divided by 0.0254, the number
    // of metres in an inch.
    for (int dpi : {96, 600, 96}) {
        QImage image(1000, 500, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        // The target rectangle is the same on every pass, so the text size may depend only on it
        // and not on the image's resolution.
        pagePainter.paint(painter, page, QRectF(0, 0, 1000, 500));
        painter.end();
        inks.append(Ink(image));
    }
    for (const QRect& ink : inks) {
        EXPECT_NEAR(ink.height(), inks.first().height(), 2);
        EXPECT_NEAR(ink.width(), inks.first().width(), 3);
    }
}

}  // namespace PagePainterTestFile
