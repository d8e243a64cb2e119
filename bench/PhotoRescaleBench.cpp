// A 4000 x 3000 picture (a camera's) brought to the stored photo's 238 x 317
// by the photo page's area-averaging resampler, against Qt's own smooth
// scaling of the same picture. Goal: the resampler under three times Qt's.
#include "core/Rescale.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {
// Varied pixels, so that no pass is helped by uniform lines.
QImage CameraPicture()
{
    QImage picture(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xFF, (y * 5 + x / 3) & 0xFF, (x ^ y) & 0xFF);
    }
    return picture;
}

const QImage& Picture()
{
    static const QImage picture = CameraPicture();
    return picture;
}
}  // namespace

static void BM_PhotoResample(benchmark::State& state)
{
    QImage source = Picture();
    for (auto _ : state) {
        QImage photo(238, 317, QImage::Format_RGB32);
        Rescale(source, photo, false);
        benchmark::DoNotOptimize(photo.constBits());
    }
}
BENCHMARK(BM_PhotoResample)->Unit(benchmark::kMillisecond);

static void BM_PhotoQtSmoothScale(benchmark::State& state)
{
    const QImage& source = Picture();
    for (auto _ : state) {
        QImage photo = source.scaled(238, 317, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(photo.constBits());
    }
}
BENCHMARK(BM_PhotoQtSmoothScale)->Unit(benchmark::kMillisecond);
