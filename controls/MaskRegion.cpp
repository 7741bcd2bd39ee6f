#include "MaskRegion.h"

#include <QRect>

#include <cstddef>
#include <vector>

namespace vornik {

namespace {

constexpr QRgb kColourBits = 0x00FFFFFF;

// Inside pixels x with left <= x < right, all on one row.
struct Run {
    int left;
    int right;
    bool operator==(const Run&) const = default;
};

// Both formats hold red, green and blue in the low 24 bits and alpha (or
// nothing) above them. Anything else is converted once; premultiplied pixels
// get their true colour back.
QImage withColourInLowBits(const QImage& mask) {
    if (mask.format() == QImage::Format_RGB32 || mask.format() == QImage::Format_ARGB32)
        return mask;
    return mask.convertToFormat(QImage::Format_ARGB32);
}

// Inside runs of one row of QRgb pixels.
void findRuns(const QRgb* line, int width, std::vector<Run>& runs) {
    runs.clear();
    int x = 0;
    for (;;) {
        while (x < width && (line[x] & kColourBits) == kColourBits)
            ++x;
        if (x == width)
            return;
        const int left = x;
        while (x < width && (line[x] & kColourBits) != kColourBits)
            ++x;
        runs.push_back({left, x});
    }
}

// Inside runs of one row of blue-green-red pixels `step` bytes apart.
void findBgrRuns(const uchar* line, int width, int step, std::vector<Run>& runs) {
    const auto white = [&](int x) {
        const uchar* pixel = line + static_cast<std::ptrdiff_t>(x) * step;
        return (pixel[0] & pixel[1] & pixel[2]) == 0xFF;
    };
    runs.clear();
    int x = 0;
    for (;;) {
        while (x < width && white(x))
            ++x;
        if (x == width)
            return;
        const int left = x;
        while (x < width && !white(x))
            ++x;
        runs.push_back({left, x});
    }
}

// QRegion::setRects takes the rectangles as given, so they must already be
// what its own operations produce: sorted by top, then left; one height for
// all rectangles of a band; no two touching side by side; and neighbouring
// bands only where the runs differ, or equal regions would not compare
// equal. Maximal runs per row, with equal neighbouring rows merged into one
// band, are exactly that. `runsOf(y, runs)` fills in the runs of row y.
template <typename RunsOfRow> QRegion regionFromRows(int height, RunsOfRow runsOf) {
    std::vector<QRect> rects;
    std::vector<Run> band; // the runs of every row from bandTop on
    std::vector<Run> row;
    int bandTop = 0;
    const auto closeBand = [&](int bandEnd) {
        for (const Run& run : band)
            rects.emplace_back(run.left, bandTop, run.right - run.left, bandEnd - bandTop);
    };
    for (int y = 0; y < height; ++y) {
        runsOf(y, row);
        if (row == band)
            continue;
        closeBand(y);
        band.swap(row);
        bandTop = y;
    }
    closeBand(height);
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

} // namespace

QRegion RegionFromMask(const QImage& mask) {
    if (mask.isNull())
        return {};
    const QImage pixels = withColourInLowBits(mask);
    return regionFromRows(pixels.height(), [&](int y, std::vector<Run>& runs) {
        findRuns(reinterpret_cast<const QRgb*>(pixels.constScanLine(y)), pixels.width(), runs);
    });
}

QRegion RegionFromBgrRows(int width, int height, int pixelBytes,
                          const std::function<const uchar*(int y)>& row) {
    if (width <= 0 || height <= 0 || pixelBytes < 3)
        return {};
    return regionFromRows(height, [&](int y, std::vector<Run>& runs) {
        findBgrRuns(row(y), width, pixelBytes, runs);
    });
}

} // namespace vornik
