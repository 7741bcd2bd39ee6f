#include "controls/TintImage.h"

#include <algorithm>
#include <cstdint>

namespace vornik {

QImage TintImage(const QImage& source, int red, int green, int blue) {
    if (source.isNull())
        return {};
    QImage tinted = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto channel = [](int value) {
        return static_cast<std::uint32_t>(std::clamp(value, 0, 255));
    };
    const std::uint32_t r = channel(red);
    const std::uint32_t g = channel(green);
    const std::uint32_t b = channel(blue);
    for (int y = 0; y < tinted.height(); ++y) {
        auto* pixel = reinterpret_cast<std::uint32_t*>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x) {
            const std::uint32_t h = pixel[x] & 0xFF; // the blue byte
            if (h == 0)
                continue;
            // Each scaled channel stays at or below h, so the pixel remains
            // a valid premultiplied one.
            pixel[x] = h << 24 | (r * h / 255) << 16 | (g * h / 255) << 8 | (b * h / 255);
        }
    }
    return tinted;
}

} // namespace vornik
