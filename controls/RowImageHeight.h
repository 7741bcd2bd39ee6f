#pragma once

#include <QImage>

namespace vornik {

// A menu's row image made `height` pixels tall, so one skin image serves any
// number of rows: the top and bottom bands of `rowHeight` are kept as drawn.
// A shorter result keeps the source's first rows down to where the bottom
// band starts; a taller one repeats the middle band (between the two bands,
// the whole source when there is none) as often as needed. The width stays.
// Null for a null source or a height that gives no surface.
[[nodiscard]] QImage FitRowImageHeight(const QImage& source, int height, int rowHeight);

} // namespace vornik
