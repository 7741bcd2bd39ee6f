#pragma once

#include <QImage>

namespace vornik {

// A fully transparent 32-bit surface to draw a skinned control on, in
// Format_ARGB32_Premultiplied: it keeps the skins' transparency, which RGB32
// cannot, and it is the format QPainter draws fastest. When `target` is
// given it receives the surface too. Null for a side that is not positive or
// an image beyond the limits of ImageLimits.h.
QImage CreateSurface(int width, int height, QImage* target = nullptr);

} // namespace vornik
