#pragma once

#include <QImage>
#include <QRegion>

namespace vornik {

// A window's outline from its mask image. A pixel whose red, green and blue
// are all 255 lies outside; every other pixel, near-white included, lies
// inside. Alpha is ignored. Empty for a null or all-white image.
[[nodiscard]] QRegion RegionFromMask(const QImage& mask);

} // namespace vornik
