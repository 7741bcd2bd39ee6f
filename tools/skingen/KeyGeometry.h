#pragma once

#include <QRect>
#include <QString>

#include <array>

namespace skingen {

// Which printed layout a keyboard picture shows.
enum class KeyLayout { Us, Uk };

// One key of the picture: where it sits in key units (a 1 x 1 key is one
// unit; the function row stands half a unit above the rest) and what its cap
// says. A key the layout does not have is absent; it gets an empty rectangle.
struct KeyCap {
    bool present = false;
    double x = 0;      // units from the left edge of the main block
    double row = 0;    // 0 function row, 1..5 the others
    double width = 1;  // units
    double height = 1; // rows
    bool isoEnter = false;
    QString legend;  // main legend (bottom left on two-legend keys)
    QString shifted; // upper legend, empty on one-legend keys
};

inline constexpr int kKeyCount = 111;

// The caps of one layout in key-index order.
[[nodiscard]] std::array<KeyCap, kKeyCount> keyCaps(KeyLayout layout);

// Pixel geometry of the picture.
inline constexpr int kKeyUnit = 46;          // pixels per key unit
inline constexpr int kKeyGap = 5;            // space between two caps
inline constexpr QPoint kKeyOrigin{72, 132}; // top-left of the Escape key's cell

// The key's button rectangle in window coordinates (empty when absent).
[[nodiscard]] QRect keyRect(const KeyCap& cap);

} // namespace skingen
