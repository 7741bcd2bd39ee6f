#pragma once

#include "KeyGeometry.h"

#include <QImage>

namespace skingen {

// Small images that are not cut from a window: menu rows, the slider, the
// scroll bar skin, the scroll frame's arrows, the drag image and the outline
// of the Enter key's button.

// Three bands of one row height: top cap, middle, bottom cap.
[[nodiscard]] QImage drawMenuRows(bool hover);

enum class SliderPart { Back, Fill, Thumb, ThumbOver, ThumbDisabled };
[[nodiscard]] QImage drawSliderPart(SliderPart part);

// Nine cells across (up, down, thumb, track for vertical bars, then the same
// for horizontal bars, then a spare cell), one row per state: normal, hover,
// pressed, disabled.
[[nodiscard]] QImage drawScrollBarSkin();

[[nodiscard]] QImage drawScrollArrow(bool pressed);

[[nodiscard]] QImage drawDragImage();

// The outline of the Enter key's button, white outside.
[[nodiscard]] QImage drawEnterMask(const KeyCap& enter);

} // namespace skingen
