#pragma once

#include "KeyGeometry.h"
#include "SkinLayout.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>

#include <array>

class QPainter;

namespace skingen {

// The face of every text drawn into the images.
[[nodiscard]] QFont skinFont(qreal pixelSize, int weight = QFont::Normal);

// The colour of a key's legend in one state; keys drawn for tinting have
// white legends, which come out in the tint.
[[nodiscard]] QColor keyLegendColour(State state, bool forTint = false);

// The outline of a shaped window, in window coordinates.
[[nodiscard]] QPainterPath windowOutline(const SkinWindow& window);

// The mask image: black inside the outline, pure white cut away.
[[nodiscard]] QImage drawMask(const SkinWindow& window);

// One full-size image of a window: backdrop and every control in `image`'s state.
[[nodiscard]] QImage drawWindowImage(const SkinWindow& window, const WindowImage& image,
                                     const std::array<KeyCap, kKeyCount>& caps,
                                     const QString& bakedMessage = {});

// The main frame while it has no page: the page's body and header, nothing
// of the page's controls.
[[nodiscard]] QImage drawEmptyFrame(const SkinWindow& page);

// The program's icon, `size` pixels square: the suite's mark on a dark tile
// with the accent's edge.
[[nodiscard]] QImage drawProgramIcon(int size);

// A glyph centred in `area`.
void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& area, const QColor& colour);

} // namespace skingen
