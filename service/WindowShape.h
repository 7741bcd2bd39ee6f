#pragma once

#include <QImage>
#include <QRegion>

namespace vornik {

// A window's outline from its mask image: every pixel that is not pure white
// belongs to the window. Empty for a null or all-white image.
[[nodiscard]] QRegion regionFromMask(const QImage& mask);

} // namespace vornik
