#include "widgets/CellTextLayouts.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* text;
    int alignment;
    QRect rect;
    bool bold;
};

// The rectangle painted through `paint` with the case's font and pen.
template <class Paint> QImage Painted(const TextCase& c, Paint paint)
{
    QImage image(90, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setBold(c.bold);
    painter.setFont(font);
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
    for (int pass = 0; pass < 2; ++pass) {
        const QImage drawn = Painted(c, [&](QPainter& p) { layouts.Draw(p, c.rect, c.alignment, text); });
        EXPECT_TRUE(drawn == expected) << c.text << " pass " << pass;
    }
}

constexpr int Center = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int Right = Qt::AlignRight | Qt::AlignVCenter;

INSTANTIATE_TEST_SUITE_P(Texts, CellTextLayoutsTest,
    ::testing::Values(TextCase{"12,5", Center, QRect(3, 2, 29, 17), false},
        TextCase{"12,5", Center, QRect(4, 3, 30, 18), true}, TextCase{"7", Right, QRect(1, 1, 33, 19), false},
        TextCase{"45%", Left, QRect(2, 5, 40, 21), false},
        TextCase{"Dupont Jean", Qt::AlignLeft | Qt::AlignTop, QRect(0, 0, 85, 25), false},
        TextCase{"Dupont Jean", Qt::AlignRight | Qt::AlignBottom, QRect(2, 3, 85, 27), true},
        TextCase{"Élève ïö", Center, QRect(1, 2, 70, 19), false},
        // Wider than its cell: clipped.
        TextCase{"Mathématiques", Center, QRect(3, 2, 29, 17), false},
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
