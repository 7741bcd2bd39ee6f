#pragma once

#include <QColor>

#include <cstdint>

namespace vornik {

// Colours in the skins and the controls' settings are 0x00BBGGRR values:
// red in the low byte.
[[nodiscard]] inline QColor skinColour(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                  static_cast<int>(value >> 16 & 0xFF));
}

} // namespace vornik
