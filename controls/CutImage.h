#pragma once

#include <QImage>

namespace vornik {

// Cuts the rectangle from (left, top) up to, not including, (right, bottom)
// out of `source`: `target` becomes a new surface (see CreateSurface) of
// that size holding the source's pixels one to one. Where the rectangle
// leaves the source the pixels are transparent black; an empty, inverted or
// oversized rectangle gives a null image. A null source leaves `target` as it is.
void CutImage(QImage& target, const QImage& source, int left, int top, int right, int bottom);

} // namespace vornik
