#pragma once

#include "keys/KeyboardLayout.h"

#include <cstdint>

namespace vornik {

// Key code (HID usage or the keyboard's own code) to Windows virtual key, in
// the given layout; 0 when the code has none. Codes above 0xFF have none.
[[nodiscard]] std::uint32_t KeyCodeToVirtualKey(std::uint32_t code, KeyboardLayout& layout);

// Windows virtual key to key code, in the given layout; 0 when none. Virtual
// keys above 0xFF, and 0 itself, have none.
[[nodiscard]] std::uint32_t VirtualKeyToKeyCode(std::uint32_t virtualKey, KeyboardLayout& layout);

} // namespace vornik
