#include "core/Rescale.h"

#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {
constexpr int MaxBytesPerPixel = 4;
// Below this many source pixels a pass is not worth sharing out.
constexpr qint64 SharedPassPixels = 1'000'000;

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

// What one pass of ResampleLine does to every line of n samples brought to
// m: the weights it gives each source sample of each target sample, found by
// running its steps once, so that the lines (a camera picture has thousands)
// are not walked step by step in extended precision. Within a target sample
// the steps give whole weights to a run of samples (f = 1: the working sample
// is the pixel itself), summed exactly as integers, and fractional weights to
// at most a few samples at its ends.
struct LinePlan {
    struct Term {
        int index;
        double weight;
    };
    struct Target {
        int firstTerm;
        int termCount;
        int runStart;  // samples of weight 1: [runStart, runEnd)
        int runEnd;
    };
    std::vector<Term> terms;
    std::vector<Target> targets;
    double ratio = 0;
};

LinePlan PlanLine(int count, int targetCount)
{
    using Real = long double;
    LinePlan plan;
    plan.ratio = static_cast<double>(static_cast<Real>(targetCount) / count);
    const Real span = static_cast<Real>(count) / targetCount;
    plan.targets.reserve(static_cast<size_t>(targetCount));
    int i = 0;
    Real f = 1;
    Real r = span;
    LinePlan::Target current{0, 0, -1, -1};
    // The working sample is taken when i changes, with f just set to 1: it
    // is pixel i itself.
    auto take = [&](Real weight) {
        if (weight == 1 && i < count) {
            if (current.runStart < 0)
                current.runStart = i;
            if (current.runEnd < 0 || current.runEnd == i) {
                current.runEnd = i + 1;
                return;
            }
        }
        // Pixel `count` repeats the last one.
        plan.terms.push_back({std::min(i, count - 1), static_cast<double>(weight)});
    };
    for (int j = 0; j < targetCount;) {
        if (f < r) {
            take(f);
            r -= f;
            f = 1;
            ++i;
        } else {
            take(r);
            current.termCount = static_cast<int>(plan.terms.size()) - current.firstTerm;
            if (current.runStart < 0)
                current.runStart = current.runEnd = 0;
            plan.targets.push_back(current);
            current = {static_cast<int>(plan.terms.size()), 0, -1, -1};
            f -= r;
            r = span;
            ++j;
        }
    }
    return plan;
}

// The channels of the pixels [start, end) of a line, summed.
template <int Bpp> std::array<quint32, Bpp> SumRun(const uchar* line, int start, int end)
{
    std::array<quint32, Bpp> whole{};
    if constexpr (Bpp == 4) {
        // Four channels at once, one in each 16-bit lane of a 64-bit word,
        // emptied before a lane could overflow.
        constexpr quint64 Lanes = 0x00FF00FF00FF00FFull;
        int k = start;
#ifdef __SSE2__
        // Four pixels a step, each channel in a 16-bit lane.
        const __m128i zero = _mm_setzero_si128();
        while (end - k >= 4) {
            const int stop = k + std::min((end - k) / 4, 128) * 4;
            __m128i low = zero;
            __m128i high = zero;
            for (; k < stop; k += 4) {
                const __m128i pixels
                    = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + size_t(k) * 4));
                low = _mm_add_epi16(low, _mm_unpacklo_epi8(pixels, zero));
                high = _mm_add_epi16(high, _mm_unpackhi_epi8(pixels, zero));
            }
            // At most 256 pixels in a lane: 65280 fits; the two halves are
            // added beyond 16 bits.
            alignas(16) std::array<quint16, 16> lanes{};
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes.data()), low);
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes.data() + 8), high);
            for (int c = 0; c < 4; ++c)
                whole[c] += quint32(lanes[c]) + lanes[c + 4] + lanes[c + 8] + lanes[c + 12];
        }
#endif
        while (k < end) {
            const int stop = std::min(end, k + 256);
            quint64 lanes = 0;
            for (; k < stop; ++k) {
                quint32 pixel;
                std::memcpy(&pixel, line + static_cast<size_t>(k) * 4, 4);
                lanes += (pixel | (quint64(pixel) << 24)) & Lanes;
            }
            // Lane order: bytes 0 and 2 of the pixel in the low word, 1 and 3
            // in the high word.
            whole[0] += quint32(lanes & 0xFFFF);
            whole[2] += quint32((lanes >> 16) & 0xFFFF);
            whole[1] += quint32((lanes >> 32) & 0xFFFF);
            whole[3] += quint32((lanes >> 48) & 0xFFFF);
        }
    } else {
        for (int k = start; k < end; ++k) {
            for (int c = 0; c < Bpp; ++c)
                whole[c] += line[k * Bpp + c];
        }
    }
    return whole;
}

// One line of `count` pixels (the last one repeated after them) resampled
// by the plan.
template <int Bpp> void ApplyPlan(const LinePlan& plan, const uchar* line, uchar* out)
{
    for (const LinePlan::Target& target : plan.targets) {
        const std::array<quint32, Bpp> whole = SumRun<Bpp>(line, target.runStart, target.runEnd);
        std::array<double, Bpp> sum{};
        for (int c = 0; c < Bpp; ++c)
            sum[c] = whole[c];
        const LinePlan::Term* term = plan.terms.data() + target.firstTerm;
        for (int t = 0; t < target.termCount; ++t, ++term) {
            for (int c = 0; c < Bpp; ++c)
                sum[c] += term->weight * line[term->index * Bpp + c];
        }
        for (int c = 0; c < Bpp; ++c)
            out[c] = static_cast<uchar>(std::clamp(static_cast<int>(sum[c] * plan.ratio), 0, 255));
        out += Bpp;
    }
}

// Runs work(first, last) over [0, count): a large pass in slices on the
// global thread pool, the calling thread taking the first, as Qt's own
// smooth scaling does; a small one (or one asked from a pool thread, which
// could wait on itself) here at once.
template <class TWork> void InSlices(int count, qint64 pixels, const TWork& work)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int slices = pixels < SharedPassPixels || pool->contains(QThread::currentThread())
        ? 1
        : std::clamp(QThread::idealThreadCount(), 1, count);
    if (slices <= 1) {
        work(0, count);
        return;
    }
    const int chunk = (count + slices - 1) / slices;
    QSemaphore done;
    int started = 0;
    for (int first = chunk; first < count; first += chunk) {
        const int last = std::min(count, first + chunk);
        pool->start([&work, &done, first, last] {
            work(first, last);
            done.release();
        });
        ++started;
    }
    work(0, std::min(count, chunk));
    done.acquire(started);
}

// The rows are independent.
template <int Bpp> void ResampleRows(const QImage& source, QImage& target)
{
    const LinePlan plan = PlanLine(source.width(), target.width());
    const uchar* from = source.constBits();
    uchar* to = target.bits();
    const qsizetype fromStride = source.bytesPerLine();
    const qsizetype toStride = target.bytesPerLine();
    InSlices(source.height(), qint64(source.width()) * source.height(), [&](int first, int last) {
        for (int y = first; y < last; ++y)
            ApplyPlan<Bpp>(plan, from + y * fromStride, to + y * toStride);
    });
}

// The columns, all at once: each target row sums the source rows its plan
// names, line by line, which reads the picture in its memory order. The
// target rows are independent.
template <int Bpp> void ResampleColumns(const QImage& source, QImage& target)
{
    const int n = source.height();
    const LinePlan plan = PlanLine(n, target.height());
    const size_t width = static_cast<size_t>(source.width()) * Bpp;
    // Row n repeats the bottom row, as the padded column would.
    auto row = [&](int index) { return source.constScanLine(std::min(index, n - 1)); };
    // Bits taken once, before the slices: no slice may detach the target.
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    InSlices(target.height(), qint64(source.width()) * n, [&](int firstRow, int lastRow) {
        std::vector<quint32> whole(width);
        std::vector<double> sum(width);
        for (int j = firstRow; j < lastRow; ++j) {
            const LinePlan::Target& t = plan.targets[static_cast<size_t>(j)];
            std::fill(whole.begin(), whole.end(), 0u);
            for (int k = t.runStart; k < t.runEnd; ++k) {
                const uchar* from = row(k);
                for (size_t x = 0; x < width; ++x)
                    whole[x] += from[x];
            }
            for (size_t x = 0; x < width; ++x)
                sum[x] = whole[x];
            for (int k = 0; k < t.termCount; ++k) {
                const LinePlan::Term& term = plan.terms[static_cast<size_t>(t.firstTerm + k)];
                const uchar* from = row(term.index);
                for (size_t x = 0; x < width; ++x)
                    sum[x] += term.weight * from[x];
            }
            uchar* to = bits + j * stride;
            for (size_t x = 0; x < width; ++x)
                to[x] = static_cast<uchar>(std::clamp(static_cast<int>(sum[x] * plan.ratio), 0, 255));
        }
    });
}

void ResampleHorizontal(const QImage& source, QImage& target)
{
    if (BytesPerPixel(source.format()) == 4)
        ResampleRows<4>(source, target);
    else
        ResampleRows<3>(source, target);
}

void ResampleVertical(const QImage& source, QImage& target)
{
    if (BytesPerPixel(source.format()) == 4)
        ResampleColumns<4>(source, target);
    else
        ResampleColumns<3>(source, target);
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
