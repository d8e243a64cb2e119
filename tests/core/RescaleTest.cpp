/*
 * Tests Rescale, which brings a source to the target's size, smoothing the result or, when its
 * third argument is true, stretching it. It also tests the lower-level Resample and ResampleLine,
 * checking one against the other. The grey helpers build single-row or single-column images and
 * read their levels back. Line cases give levels that are exact to the unit, and size cases probe
 * ratios that drift in binary. The picture tests compare whole-image Resample output with
 * ResampleLine run row by row or column by column, allowing a difference of one level.
 */
#include "core/Rescale.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace RescaleTestFile {

namespace {
// An image whose row y holds the grey levels of rows[y].
QImage GreyImage(const std::vector<std::vector<int>>& rows, QImage::Format format)
{
    // The width comes from the first row, so rows must be non-empty and all of that length.
    QImage image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), format);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = rows[y][x];
            // The same level goes on all three channels; setPixel stores it in whichever format
            // the image has.
            image.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return image;
}

QImage Column(const std::vector<int>& greys, QImage::Format format)
{
    std::vector<std::vector<int>> rows;
    for (int grey : greys)
        rows.push_back({grey});
    return GreyImage(rows, format);
}

// The grey levels of a one-row or one-column image, checking that the three
// colour channels agree.
std::vector<int> Greys(const QImage& image)
{
    // Pixels are read row by row, so a one-row image and a one-column image give their levels in
    // the same order.
    std::vector<int> greys;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            EXPECT_EQ(qRed(pixel), qGreen(pixel));
            EXPECT_EQ(qRed(pixel), qBlue(pixel));
            greys.push_back(qRed(pixel));
        }
    }
    return greys;
}

// The source is taken by value, so through QImage's implicit sharing any in-place change by
// Rescale detaches onto this copy and leaves the caller's image alone. The target starts as RGB32
// at the wanted size, and callers check the format Rescale leaves it in.
QImage Resampled(QImage source, QSize size)
{
    QImage target(size, QImage::Format_RGB32);
    EXPECT_TRUE(Rescale(source, target, false));
    return target;
}

// Lines whose results are exact whatever the rounding of the ratios.
struct LineCase {
    const char* name;
    std::vector<int> source;
    std::vector<int> expected;
};

// Worked values, each average truncated. For 0 and 255 the mean is 127.5, giving 127. From three
// to two, the first target pixel covers 0 and half of 100, (0 + 50) / 1.5 = 33.3, giving 33, and
// the second covers half of 100 and 200, (50 + 200) / 1.5 = 166.7, giving 166. The eight levels
// sum to 281, and 281 / 8 = 35.1, giving 35.
const LineCase LineCases[] = {
    {"alternating black and white halved to mid-grey", {0, 255, 0, 255, 0, 255, 0, 255},
        {127, 127, 127, 127}},
    {"doubled pixels are repeated", {0, 200}, {0, 0, 200, 200}},
    {"three to two averages the covered areas", {0, 100, 200}, {33, 166}},
    {"one pixel to four", {90}, {90, 90, 90, 90}},
    {"eight to one is the mean, truncated", {0, 10, 20, 30, 40, 50, 60, 71}, {35}},
};

class ResampleLineTest : public testing::TestWithParam<QImage::Format> { };

TEST_P(ResampleLineTest, RowsAndColumnsGiveTheAveragedLevels)
{
    for (const LineCase& line : LineCases) {
        SCOPED_TRACE(line.name);
        const int n = static_cast<int>(line.source.size());
        const int m = static_cast<int>(line.expected.size());
        // Each line runs once as a row and once as a column, so both directions are checked with
        // the same numbers; the target must keep the source's format.
        const QImage row = Resampled(GreyImage({line.source}, GetParam()), QSize(m, 1));
        EXPECT_EQ(row.format(), GetParam());
        EXPECT_EQ(Greys(row), line.expected) << "row of " << n;
        const QImage column = Resampled(Column(line.source, GetParam()), QSize(1, m));
        EXPECT_EQ(column.format(), GetParam());
        EXPECT_EQ(Greys(column), line.expected) << "column of " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ResampleLineTest,
    testing::Values(QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888));

TEST(ResampleTest, BothPassesScaleEachDirection)
{
    // Doubling a 2×2 image makes each source pixel a 2×2 block, hence x / 2 and y / 2.
    const QImage source = GreyImage({{0, 200}, {100, 40}}, QImage::Format_RGB32);
    const QImage target = Resampled(source, QSize(4, 4));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.pixel(x, y), source.pixel(x / 2, y / 2)) << x << "," << y;
    }
}

TEST(ResampleTest, ChannelsAreAveragedSeparatelyWithAlpha)
{
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(10, 20, 30, 0));
    source.setPixel(1, 0, qRgba(110, 220, 31, 255));
    const QImage target = Resampled(source, QSize(1, 1));
    EXPECT_EQ(target.format(), QImage::Format_ARGB32);
    // Each channel is averaged on its own, without weighting by alpha. Red is (10 + 110) / 2 = 60
    // even though the first pixel is transparent, blue is (30 + 31) / 2 = 30.5, giving 30, and
    // alpha is (0 + 255) / 2 = 127.5, giving 127.
    EXPECT_EQ(target.pixel(0, 0), qRgba(60, 120, 30, 127));
}

struct SizeCase {
    QSize source;
    QSize target;
};

void PrintTo(const SizeCase& size, std::ostream* os)
{
    *os << size.source.width() << "x" << size.source.height() << " to " << size.target.width() << "x"
        << size.target.height();
}

// Ratios that are not exact in binary (3 to 7, 1000 to 999...) make the
// running sums drift; the resampler must still read only its line and fill
// every target pixel.
class RescaleSizeTest : public testing::TestWithParam<SizeCase> { };

TEST_P(RescaleSizeTest, UniformColourKeepsItsLevelsUpToTruncation)
{
    const QRgb colour = qRgb(255, 128, 0);
    // Each pass truncates once, losing at most one level.
    const int passes = int(GetParam().source.width() != GetParam().target.width())
        + int(GetParam().source.height() != GetParam().target.height());
    // passes counts the directions whose size changes, from 0 to 2. For example, 3×7 to 7×3 makes
    // 2, so red may fall to 253 and green to 126; blue at 0 cannot drop and must stay 0.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        QImage source(GetParam().source, format);
        source.fill(QColor(colour));
        const QImage target = Resampled(source, GetParam().target);
        ASSERT_EQ(target.size(), GetParam().target);
        ASSERT_EQ(target.format(), format);
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                const QRgb pixel = target.pixel(x, y);
                ASSERT_GE(qRed(pixel), 255 - passes) << x << "," << y;
                ASSERT_GE(qGreen(pixel), 128 - passes) << x << "," << y;
                ASSERT_LE(qGreen(pixel), 128) << x << "," << y;
                ASSERT_EQ(qBlue(pixel), 0) << x << "," << y;
                if (format == QImage::Format_RGB32) {
                    // In RGB32 each pixel is read as one 32-bit word 0xffRRGGBB, so the resampler
                    // must write 0xFF into the top byte, which carries no colour.
                    const auto raw = reinterpret_cast<const quint32*>(target.constScanLine(y))[x];
                    ASSERT_EQ(raw >> 24, 0xFFu) << "padding byte at " << x << "," << y;
                }
            }
        }
    }
}

TEST_P(RescaleSizeTest, StretchingFillsTheExactSize)
{
    QImage source(GetParam().source, QImage::Format_RGB32);
    source.fill(QColor(40, 50, 60));
    QImage target(GetParam().target, QImage::Format_RGB32);
    // Pre-filling with white makes any target pixel that the stretch leaves unwritten show up as
    // white.
    target.fill(Qt::white);
    EXPECT_TRUE(Rescale(source, target, true));
    ASSERT_EQ(target.size(), GetParam().target);
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x)
            ASSERT_EQ(target.pixel(x, y), qRgb(40, 50, 60)) << x << "," << y;
    }
}

// Enlarging, shrinking and 1000 to 999 in each direction, then mixed sizes in which one direction
// grows while the other shrinks.
INSTANTIATE_TEST_SUITE_P(Sizes, RescaleSizeTest,
    testing::Values(SizeCase{{3, 1}, {7, 1}}, SizeCase{{7, 1}, {3, 1}}, SizeCase{{1000, 1}, {999, 1}},
        SizeCase{{1, 3}, {1, 7}}, SizeCase{{1, 7}, {1, 3}}, SizeCase{{1, 1000}, {1, 999}},
        SizeCase{{1, 1}, {5, 9}}, SizeCase{{3, 7}, {7, 3}}, SizeCase{{1000, 2}, {3, 5}},
        SizeCase{{2, 500}, {40, 3}}, SizeCase{{640, 480}, {238, 317}}, SizeCase{{17, 23}, {238, 317}}));

TEST(ResampleTest, UniformWhiteStaysWhiteWhereTheRatioIsExact)
{
    // Ratios of 4, 8, 1/4, 1/2 and 2, all exact in binary, so 255 must come back as 255 with no
    // truncation loss.
    for (const SizeCase& size :
        {SizeCase{{1, 1}, {4, 8}}, SizeCase{{8, 8}, {2, 4}}, SizeCase{{6, 3}, {12, 3}}}) {
        SCOPED_TRACE(::testing::PrintToString(size));
        QImage source(size.source, QImage::Format_RGB32);
        source.fill(Qt::white);
        const QImage target = Resampled(source, size.target);
        ASSERT_EQ(target.size(), size.target);
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x)
                ASSERT_EQ(target.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
        }
    }
}

TEST(ResampleTest, SourceOfTheTargetSizeIsCopiedUnchanged)
{
    QImage source(238, 317, QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgba(x, y % 256, (x * y) % 256, (x + y) % 256));
    }
    // The target starts as RGB888 at the same size; Rescale must give it the source's ARGB32
    // format and every pixel, alpha included.
    QImage target(238, 317, QImage::Format_RGB888);
    EXPECT_TRUE(Rescale(source, target, false));
    EXPECT_EQ(target.format(), QImage::Format_ARGB32);
    EXPECT_EQ(target, source);
}

TEST(ResampleTest, PaletteSourceIsConvertedToThirtyTwoBits)
{
    // A two-colour palette image filled with index 1; Rescale converts the source itself to RGB32,
    // so the caller's image changes.
    QImage source(4, 2, QImage::Format_Indexed8);
    source.setColorTable({qRgb(0, 0, 0), qRgb(200, 100, 50)});
    source.fill(1);
    QImage target(2, 1, QImage::Format_Indexed8);
    EXPECT_TRUE(Rescale(source, target, false));
    EXPECT_EQ(source.format(), QImage::Format_RGB32);
    EXPECT_EQ(source.pixel(3, 1), qRgb(200, 100, 50));
    EXPECT_EQ(target.format(), QImage::Format_RGB32);
    EXPECT_EQ(target.pixel(0, 0), qRgb(200, 100, 50));
    EXPECT_EQ(target.pixel(1, 0), qRgb(200, 100, 50));
}

TEST(StretchRescaleTest, StretchesWithoutSmoothing)
{
    QImage source = GreyImage({{0, 255}}, QImage::Format_RGB32);
    QImage target(4, 1, QImage::Format_RGB32);
    EXPECT_TRUE(Rescale(source, target, true));
    // Without smoothing, each of the two pixels is repeated and no intermediate level appears
    // between them.
    EXPECT_EQ(Greys(target), (std::vector<int>{0, 0, 255, 255}));
}

TEST(StretchRescaleTest, PaletteTargetBecomesThirtyTwoBits)
{
    QImage source(3, 3, QImage::Format_RGB32);
    source.fill(QColor(1, 2, 3));
    QImage target(5, 2, QImage::Format_Indexed8);
    // The stretch also gives a palette target the RGB32 format, keeping its 5×2 size.
    EXPECT_TRUE(Rescale(source, target, true));
    EXPECT_EQ(target.format(), QImage::Format_RGB32);
    ASSERT_EQ(target.size(), QSize(5, 2));
    EXPECT_EQ(target.pixel(4, 1), qRgb(1, 2, 3));
}
}  // namespace

// A picture's rows are resampled with the weights ResampleLine's steps give,
// whole pixels summed as integers: the levels agree with ResampleLine's
// within the one level by which a truncated sum of another rounding may
// differ (levels whose exact value is a whole number: most of them when
// enlarging). 1200 x 1000 is large
// enough for the rows to be shared among threads.
TEST(ResampleTest, PictureRowsAgreeWithTheLineResamplerWithinOneLevel)
{
    struct Case {
        QSize source;
        int targetWidth;
        QImage::Format format;
    };
    // A fixed seed keeps the random levels the same on every run.
    std::mt19937 random(7);
    // Only the width changes in these cases. The formats cover 4 and 3 bytes per pixel, and 999 to
    // 1000 and 1000 to 999 drift in both directions.
    for (const Case& c : {Case{{1200, 1000}, 238, QImage::Format_RGB32},
             Case{{7, 3}, 3, QImage::Format_ARGB32}, Case{{3, 2}, 7, QImage::Format_RGB888},
             Case{{999, 4}, 1000, QImage::Format_RGB888}, Case{{1000, 4}, 999, QImage::Format_ARGB32}}) {
        SCOPED_TRACE(std::to_string(c.source.width()) + " to " + std::to_string(c.targetWidth));
        QImage source(c.source, c.format);
        // 4 for RGB32 and ARGB32, 3 for RGB888.
        const int bpp = source.depth() / 8;
        for (int y = 0; y < source.height(); ++y) {
            // Random bytes fill every byte of each row, RGB32's padding byte included.
            for (int x = 0; x < source.width() * bpp; ++x)
                source.scanLine(y)[x] = static_cast<uchar>(random());
        }
        QImage target(c.targetWidth, source.height(), c.format);
        Resample(source, target);
        const int n = source.width();
        // The buffer holds one pixel more than the row; a copy of the last pixel goes there, so a
        // read one past the end sees the edge colour.
        std::vector<uchar> line(static_cast<size_t>(n + 1) * bpp);
        std::vector<uchar> expected(static_cast<size_t>(c.targetWidth) * bpp);
        for (int y = 0; y < source.height(); ++y) {
            std::memcpy(line.data(), source.constScanLine(y), static_cast<size_t>(n) * bpp);
            std::memcpy(line.data() + static_cast<size_t>(n) * bpp,
                line.data() + static_cast<size_t>(n - 1) * bpp, bpp);
            // Arguments are the source pixels and their count, the output, the bytes per pixel and
            // the output count.
            ResampleLine(line.data(), n, expected.data(), bpp, c.targetWidth);
            for (size_t i = 0; i < expected.size(); ++i) {
                if (c.format == QImage::Format_RGB32 && i % 4 == 3)
                    continue;  // the padding byte, sealed to 0xFF
                // Byte i of the expected line is compared with byte i of the target row, and a
                // difference of 2 or more fails.
                const int difference = std::abs(int(expected[i]) - int(target.constScanLine(y)[i]));
                ASSERT_LE(difference, 1) << "row " << y << ", byte " << i;
            }
        }
    }
}

// The columns likewise: 800 x 1500 is large enough for the target rows to
// be shared among threads; every column agrees with the line resampler.
TEST(ResampleTest, PictureColumnsAgreeWithTheLineResamplerWithinOneLevel)
{
    // Another fixed seed; ARGB32 has no padding byte, so all four channels are compared.
    std::mt19937 random(11);
    QImage source(800, 1500, QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width() * 4; ++x)
            source.scanLine(y)[x] = static_cast<uchar>(random());
    }
    const int n = source.height();
    const int m = 317;
    // Only the height changes here, from 1500 to 317.
    QImage target(source.width(), m, source.format());
    Resample(source, target);
    ASSERT_EQ(target.size(), QSize(source.width(), m));
    std::vector<uchar> column(static_cast<size_t>(n + 1) * 4);
    std::vector<uchar> expected(static_cast<size_t>(m) * 4);
    for (int x = 0; x < source.width(); ++x) {
        // Gathers column x into a line of n + 1 pixels; for y = n, std::min reuses the last row,
        // the same edge padding as in the row test.
        for (int y = 0; y <= n; ++y)
            std::memcpy(column.data() + static_cast<size_t>(y) * 4,
                source.constScanLine(std::min(y, n - 1)) + x * 4, 4);
        // The column is resampled as a line of n pixels of 4 bytes into m pixels.
        ResampleLine(column.data(), n, expected.data(), 4, m);
        for (int j = 0; j < m; ++j) {
            for (int c = 0; c < 4; ++c) {
                const int difference
                    = std::abs(int(expected[size_t(j) * 4 + c]) - int(target.constScanLine(j)[x * 4 + c]));
                ASSERT_LE(difference, 1) << "column " << x << ", row " << j << ", channel " << c;
            }
        }
    }
}

}  // namespace RescaleTestFile
