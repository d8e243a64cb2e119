#include "core/Rescale.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {
constexpr int MaxBytesPerPixel = 4;

int BytesPerPixel(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return 4;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return 3;
    default:
        return 0;  // other layouts cannot be averaged byte by byte
    }
}

// Byte-wise averaging with truncation can leave 0xFE in the padding byte of an
// opaque format, which Qt expects to be 0xFF.
void SealOpaquePadding(QImage& image)
{
    if (image.format() == QImage::Format_RGB32) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] |= 0xFF000000u;
        }
    } else if (image.format() == QImage::Format_RGBX8888) {
        for (int y = 0; y < image.height(); ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                line[x * 4 + 3] = 0xFF;
        }
    }
}

void ResampleHorizontal(const QImage& source, QImage& target)
{
    const int bpp = BytesPerPixel(source.format());
    const int n = source.width();
    const int m = target.width();
    std::vector<uchar> buffer(static_cast<size_t>(n + 1) * bpp);
    for (int y = 0; y < source.height(); ++y) {
        std::memcpy(buffer.data(), source.constScanLine(y), static_cast<size_t>(n) * bpp);
        std::memcpy(buffer.data() + static_cast<size_t>(n) * bpp,
            buffer.data() + static_cast<size_t>(n - 1) * bpp, bpp);
        ResampleLine(buffer.data(), n, target.scanLine(y), bpp, m);
    }
}

void ResampleVertical(const QImage& source, QImage& target)
{
    const int bpp = BytesPerPixel(source.format());
    const int n = source.height();
    const int m = target.height();
    std::vector<uchar> column(static_cast<size_t>(n + 1) * bpp);
    std::vector<uchar> result(static_cast<size_t>(m) * bpp);
    const uchar* from = source.constBits();
    uchar* to = target.bits();
    const qsizetype fromStride = source.bytesPerLine();
    const qsizetype toStride = target.bytesPerLine();
    for (int x = 0; x < source.width(); ++x) {
        const size_t offset = static_cast<size_t>(x) * bpp;
        for (int y = 0; y < n; ++y)
            std::memcpy(&column[static_cast<size_t>(y) * bpp], from + y * fromStride + offset, bpp);
        std::memcpy(&column[static_cast<size_t>(n) * bpp], &column[static_cast<size_t>(n - 1) * bpp], bpp);
        ResampleLine(column.data(), n, result.data(), bpp, m);
        for (int y = 0; y < m; ++y)
            std::memcpy(to + y * toStride + offset, &result[static_cast<size_t>(y) * bpp], bpp);
    }
}

void ResampleBoth(const QImage& source, QImage& target)
{
    QImage temporary(target.width(), source.height(), source.format());
    ResampleHorizontal(source, temporary);
    ResampleVertical(temporary, target);
}
}  // namespace

bool Rescale(QImage& source, QImage& target, bool fast)
{
    if (fast)
        StretchRescale(source, target);
    else
        Resample(source, target);
    return true;
}

void StretchRescale(const QImage& source, QImage& target)
{
    if (target.isNull())
        return;
    switch (target.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        target = QImage(target.size(), QImage::Format_RGB32);  // QPainter refuses these
        break;
    default:
        break;
    }
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target.rect(), source);
}

void Resample(QImage& source, QImage& target)
{
    if (source.isNull() || target.isNull())
        return;
    if (source.size() == target.size()) {
        target = source;
        return;
    }
    if (BytesPerPixel(source.format()) == 0) {
        source.convertTo(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    target = QImage(target.size(), source.format());
    if (source.width() == target.width())
        ResampleVertical(source, target);
    else if (source.height() == target.height())
        ResampleHorizontal(source, target);
    else
        ResampleBoth(source, target);
    SealOpaquePadding(target);
}

void ResampleLine(const uchar* source, int count, uchar* target, int bytesPerPixel, int targetCount)
{
    Q_ASSERT(count > 0 && bytesPerPixel > 0 && bytesPerPixel <= MaxBytesPerPixel);
    // Extended precision: through truncation, the last bit can change a level.
    using Real = long double;
    const Real ratio = static_cast<Real>(targetCount) / count;
    const Real span = static_cast<Real>(count) / targetCount;
    // Rounding drift can step one pixel past the last one; the repeated pixel
    // at the end of the source is the furthest that may be read.
    auto pixel = [&](int index) { return source + std::min(index, count) * bytesPerPixel; };

    std::array<Real, MaxBytesPerPixel> sample{};
    std::array<Real, MaxBytesPerPixel> sum{};
    int i = 0;
    Real f = 1;
    Real r = span;
    auto takeSample = [&] {
        const uchar* current = pixel(i);
        const uchar* next = pixel(i + 1);
        for (int c = 0; c < bytesPerPixel; ++c)
            sample[c] = f * current[c] + (1 - f) * next[c];
    };
    takeSample();
    for (int j = 0; j < targetCount;) {
        if (f < r) {
            for (int c = 0; c < bytesPerPixel; ++c)
                sum[c] += sample[c] * f;
            r -= f;
            f = 1;
            ++i;
            takeSample();
        } else {
            uchar* out = target + j * bytesPerPixel;
            for (int c = 0; c < bytesPerPixel; ++c) {
                // Truncated, not rounded; the bound only guards against drift.
                const Real value = (sum[c] + sample[c] * r) * ratio;
                out[c] = static_cast<uchar>(std::clamp(static_cast<int>(value), 0, 255));
                sum[c] = 0;
            }
            f -= r;
            r = span;
            ++j;
        }
    }
}
