#include "MaskRegion.h"

#include <QRect>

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

} // namespace

QRegion RegionFromMask(const QImage& mask) {
    if (mask.isNull())
        return {};
    const QImage pixels = withColourInLowBits(mask);
    // QRegion::setRects takes the rectangles as given, so they must already
    // be what its own operations produce: sorted by top, then left; one height
    // for all rectangles of a band; no two touching side by side; and
    // neighbouring bands only where the runs differ, or equal regions would
    // not compare equal. Maximal runs per row, with equal neighbouring rows
    // merged into one band, are exactly that.
    std::vector<QRect> rects;
    std::vector<Run> band; // the runs of every row from bandTop on
    std::vector<Run> row;
    int bandTop = 0;
    const auto closeBand = [&](int bandEnd) {
        for (const Run& run : band)
            rects.emplace_back(run.left, bandTop, run.right - run.left, bandEnd - bandTop);
    };
    for (int y = 0; y < pixels.height(); ++y) {
        findRuns(reinterpret_cast<const QRgb*>(pixels.constScanLine(y)), pixels.width(), row);
        if (row == band)
            continue;
        closeBand(y);
        band.swap(row);
        bandTop = y;
    }
    closeBand(pixels.height());
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

} // namespace vornik
