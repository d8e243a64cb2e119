/*
 * Tests TCellTextLayouts by comparing pixels. Each check paints the same text once with
 * QPainter::drawText and once through the layouts into identical white 180×80 images, and the two
 * images must be equal. The parameterised cases cover alignments, clipping, spaces, a tab, a line
 * break, right-to-left and empty text, and they draw twice with one layouts object, so a kept
 * layout must match as well. The other tests vary fractional positions, scale, a substituted
 * family and point size. They also change the painter's font between paints.
 */
#include "widgets/CellTextLayouts.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <gtest/gtest.h>

namespace CellTextLayoutsTestFile {

namespace {

// Only bold is set on the font; family and size stay the QFont defaults unless a test sets them.
struct TextCase {
    const char* text;
    int alignment;
    QRect rect;
    bool bold;
};

constexpr int Center = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int Right = Qt::AlignRight | Qt::AlignVCenter;

QFont CaseFont(const TextCase& c)
{
    QFont font;
    font.setBold(c.bold);
    return font;
}

// The rectangle painted through `paint` with the case's font and pen,
// the painter scaled by `scale`.
template <class Paint> QImage Painted(const TextCase& c, Paint paint, qreal scale = 1)
{
    // The same size, format and white fill for both images, so operator== compares only what was
    // painted.
    QImage image(180, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.setFont(CaseFont(c));
    painter.setPen(Qt::black);
    paint(painter);
    return image;
}

class CellTextLayoutsTest : public ::testing::TestWithParam<TextCase> { };

// Every text, laid out afresh and kept, lands on the pixels drawText gives
// it: placed, clipped or left out alike.
TEST_P(CellTextLayoutsTest, DrawsWhatDrawTextDraws)
{
    const TextCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const QImage expected
        = Painted(c, [&](QPainter& p) { p.drawText(c.rect, c.alignment | Qt::TextSingleLine, text); });
    TCellTextLayouts layouts;
    // Pass 0 lays the text out; pass 1 draws from what the first pass kept.
    for (int pass = 0; pass < 2; ++pass) {
        const QImage drawn = Painted(c, [&](QPainter& p) { layouts.Draw(p, c.rect, c.alignment, text); });
        EXPECT_TRUE(drawn == expected) << c.text << " pass " << pass;
    }
}

// Wherever the text falls between pixels, in a family the font database
// stands another one in for, and scaled, the glyphs are placed as drawText
// places them.
TEST(CellTextLayouts, DrawsWhatDrawTextDrawsBetweenPixels)
{
    struct Text {
        const char* text;
        int width;  // the narrowest rectangle tried
    };
    // Scales of 1.5 and 1.25 put glyph edges between device pixels.
    for (const qreal scale : {1.0, 2.0, 1.5, 1.25}) {
        // An empty family keeps the default; the unknown one makes the font database substitute
        // another family.
        for (const char* family : {"", "No Such Family"}) {
            for (const int size : {8, 9, 10}) {
                for (const bool bold : {false, true}) {
                    for (const Text& t :
                        {Text{"100", 26}, Text{"12,5", 26}, Text{"54,2%", 30}, Text{"NOM01 Prénom", 90}}) {
                        // One layouts object serves all ten widths of a text, for example 26 to 35
                        // for "100". With centring, each extra pixel of width moves the centre by
                        // half a pixel, so a kept layout must still land where drawText puts the
                        // text.
                        TCellTextLayouts layouts;
                        const QString shown = QString::fromUtf8(t.text);
                        for (int width = t.width; width < t.width + 10; ++width) {
                            const TextCase c{t.text, Center, QRect(3, 2, width, 17), bold};
                            // draw is captured by value because it is a parameter of this call and
                            // the returned lambda outlives it. Both images get the same family and
                            // size on top of CaseFont's weight.
                            const auto styled = [&](auto draw) {
                                return [&, draw](QPainter& p) {
                                    QFont font = p.font();
                                    if (*family)
                                        font.setFamily(QString::fromUtf8(family));
                                    font.setPointSize(size);
                                    p.setFont(font);
                                    draw(p);
                                };
                            };
                            const QImage expected = Painted(c, styled([&](QPainter& p) {
                                p.drawText(c.rect, Center | Qt::TextSingleLine, shown);
                            }),
                                scale);
                            const QImage drawn = Painted(c,
                                styled([&](QPainter& p) { layouts.Draw(p, c.rect, Center, shown); }), scale);
                            EXPECT_TRUE(drawn == expected)
                                << t.text << " in '" << family << "' size " << size << " bold " << bold
                                << " width " << width << " scale " << scale;
                        }
                    }
                }
            }
        }
    }
}

// From a point, upright or turned as a rotated title is: where drawText
// puts the baseline.
TEST_P(CellTextLayoutsTest, DrawsAtAPointWhatDrawTextDraws)
{
    const TextCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    TCellTextLayouts layouts;
    // At −90 the text runs upward, as a rotated title does; the origin at y = 70 keeps it inside
    // the 80 px image.
    for (const int angle : {0, -90}) {
        const auto turned = [&](auto draw) {
            return [&, draw](QPainter& p) {
                p.translate(c.rect.left(), 70);
                p.rotate(angle);
                // The baseline sits one ascent below the origin, so the top of the text starts at
                // the origin.
                draw(p, QPointF(0, p.fontMetrics().ascent()));
            };
        };
        // The layouts object is kept across both angles, so a layout made upright must also draw
        // correctly when turned.
        const QImage expected
            = Painted(c, turned([&](QPainter& p, const QPointF& at) { p.drawText(at, text); }));
        for (int pass = 0; pass < 2; ++pass) {
            const QImage drawn
                = Painted(c, turned([&](QPainter& p, const QPointF& at) { layouts.DrawAt(p, at, text); }));
            EXPECT_TRUE(drawn == expected) << c.text << " angle " << angle << " pass " << pass;
        }
    }
}

// The rectangles start at odd offsets and sizes, so centring falls on half pixels in some cases.
INSTANTIATE_TEST_SUITE_P(Texts, CellTextLayoutsTest,
    ::testing::Values(TextCase{"12,5", Center, QRect(3, 2, 29, 17), false},
        TextCase{"12,5", Center, QRect(4, 3, 30, 18), true}, TextCase{"7", Right, QRect(1, 1, 33, 19), false},
        TextCase{"45%", Left, QRect(2, 5, 40, 21), false},
        TextCase{"Dupont Jean", Qt::AlignLeft | Qt::AlignTop, QRect(0, 0, 85, 25), false},
        TextCase{"Dupont Jean", Qt::AlignRight | Qt::AlignBottom, QRect(2, 3, 85, 27), true},
        TextCase{"Élève ïö", Center, QRect(1, 2, 70, 19), false},
        // Wider than its cell: clipped, on either side.
        TextCase{"Mathématiques", Center, QRect(3, 2, 29, 17), false},
        TextCase{"54,2%", Right, QRect(3, 2, 28, 17), true},
        TextCase{"54,2%", Left, QRect(3, 2, 28, 17), false},
        // Spaces at an end, a tab, a line break, right to left, an empty
        // text.
        TextCase{"12 ", Right, QRect(3, 2, 40, 17), false},
        TextCase{" 12", Center, QRect(3, 2, 40, 17), false},
        TextCase{"a\tb", Left, QRect(3, 2, 60, 17), false},
        TextCase{"a\nb", Left, QRect(3, 2, 60, 17), false},
        TextCase{"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 12", Left, QRect(3, 2, 80, 17), false},
        TextCase{"", Center, QRect(3, 2, 40, 17), false}));

// A font changed between paints lays the text out again in the new one.
TEST(CellTextLayouts, FollowsThePaintersFont)
{
    // A single layouts object is used for both sizes, so a layout made at 9 points must not be
    // drawn at 14.
    TCellTextLayouts layouts;
    const QString text = QStringLiteral("15,5");
    const QRect rect(2, 2, 60, 20);
    for (const int size : {9, 14}) {
        const TextCase c{"15,5", Center, rect, false};
        const auto sized = [&](QPainter& p, auto draw) {
            QFont font = p.font();
            font.setPointSize(size);
            p.setFont(font);
            draw(p);
        };
        const QImage expected = Painted(c, [&](QPainter& p) {
            sized(p, [&](QPainter& q) { q.drawText(rect, Center | Qt::TextSingleLine, text); });
        });
        const QImage drawn = Painted(
            c, [&](QPainter& p) { sized(p, [&](QPainter& q) { layouts.Draw(q, rect, Center, text); }); });
        EXPECT_TRUE(drawn == expected) << size;
    }
}

}  // namespace

}  // namespace CellTextLayoutsTestFile
