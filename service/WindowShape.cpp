#include "WindowShape.h"

#include <QRect>

#include <vector>

namespace vornik {

namespace {

constexpr QRgb kCutOut = 0xFFFFFF;

// The runs of window pixels of one row, as [left, right) pairs.
std::vector<std::pair<int, int>> rowRuns(const QImage& image, int y) {
    std::vector<std::pair<int, int>> runs;
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int x = 0;
    while (x < image.width()) {
        while (x < image.width() && (line[x] & 0xFFFFFF) == kCutOut)
            ++x;
        const int left = x;
        while (x < image.width() && (line[x] & 0xFFFFFF) != kCutOut)
            ++x;
        if (x > left)
            runs.emplace_back(left, x);
    }
    return runs;
}

} // namespace

QRegion regionFromMask(const QImage& mask) {
    if (mask.isNull())
        return {};
    const QImage image = mask.convertToFormat(QImage::Format_RGB32);
    // Rows become bands of rectangles; equal neighbouring rows share one band,
    // which keeps the region small for the usual rounded outlines.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> previous;
    std::size_t bandStart = 0;
    for (int y = 0; y < image.height(); ++y) {
        auto runs = rowRuns(image, y);
        if (y > 0 && runs == previous && !runs.empty()) {
            for (std::size_t i = bandStart; i < rects.size(); ++i)
                rects[i].setBottom(y);
            continue;
        }
        bandStart = rects.size();
        for (const auto& [left, right] : runs)
            rects.emplace_back(left, y, right - left, 1);
        previous = std::move(runs);
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

} // namespace vornik
