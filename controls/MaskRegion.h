#pragma once

#include <QImage>
#include <QRegion>

#include <functional>

namespace vornik {

// A window's outline from its mask image. A pixel whose red, green and blue
// are all 255 lies outside; every other pixel, near-white included, lies
// inside. Alpha is ignored. Empty for a null or all-white image.
[[nodiscard]] QRegion RegionFromMask(const QImage& mask);

// The same outline from undecoded rows, as an uncompressed bitmap file holds
// them: `row(y)` gives row y (0 at the top) of `width` pixels of
// `pixelBytes` bytes each (3 or 4), blue, green and red first.
[[nodiscard]] QRegion RegionFromBgrRows(int width, int height, int pixelBytes,
                                        const std::function<const uchar*(int y)>& row);

} // namespace vornik
