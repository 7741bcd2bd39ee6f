#pragma once

#include <QImage>

namespace vornik {

// The skins draw the tintable parts of a button in shades of blue: a
// pixel's blue byte h is how strongly it takes the lighting colour. Every
// pixel with h > 0 becomes the colour (each channel 0..255) scaled by h / 255
// with integer division, with h as its fourth byte; pixels with h = 0 keep
// their value. The result is 32-bit premultiplied; a null source gives null.
[[nodiscard]] QImage TintImage(const QImage& source, int red, int green, int blue);

} // namespace vornik
