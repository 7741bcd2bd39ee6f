// The outline of a large skinned window from its mask, against uniting one
// rectangle per window pixel. The mask is what a frame's skin looks like: a
// big rounded rectangle with anti-aliased corners and a few notches.
#include "controls/MaskRegion.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <benchmark/benchmark.h>

namespace {

QImage windowMask() {
    QImage mask(1200, 700, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(4.5, 4.5, 1191, 691), 48, 48);
    painter.setBrush(Qt::white);
    for (const int left : {200, 520, 840})
        painter.drawRect(left, 0, 140, 18);          // tabs along the top edge
    painter.drawEllipse(QPointF(1196, 350), 30, 60); // a grip cut into the right edge
    painter.drawRect(560, 670, 80, 30);              // a notch at the bottom
    return mask;
}

QRegion naiveRegion(const QImage& mask) {
    QRegion region;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if ((mask.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                region += QRect(x, y, 1, 1);
    return region;
}

void RegionFromMask(benchmark::State& state) {
    const QImage mask = windowMask();
    int rectangles = 0;
    for (auto _ : state) {
        const QRegion region = vornik::RegionFromMask(mask);
        rectangles = region.rectCount();
        benchmark::DoNotOptimize(rectangles);
    }
    state.counters["rectangles"] = rectangles;
}
BENCHMARK(RegionFromMask)->Unit(benchmark::kMillisecond);

void NaivePixelUnion(benchmark::State& state) {
    const QImage mask = windowMask();
    int rectangles = 0;
    for (auto _ : state) {
        const QRegion region = naiveRegion(mask);
        rectangles = region.rectCount();
        benchmark::DoNotOptimize(rectangles);
    }
    state.counters["rectangles"] = rectangles;
}
BENCHMARK(NaivePixelUnion)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
