#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vornik {

// Scan codes from a key with this prefix are extended (PC set 1, 0xE0 xx).
inline constexpr std::uint32_t kExtendedPrefix = 0xE0;

// One key code with its Windows virtual key and its PC set-1 scan code.
struct KeyCodeEntry {
    std::uint32_t code = 0;
    std::uint32_t virtualKey = 0;
    std::uint32_t scanCode = 0;
    std::uint32_t prefix = 0; // 0 or kExtendedPrefix
};

inline constexpr std::size_t kKeyCodeTableSize = 181;

// The conversion table between key codes, virtual keys and scan codes. Its
// order matters: searches take the first (or, for extended keys, the second)
// match, and codes 0x35 and 0x39 appear twice on purpose.
extern const std::array<KeyCodeEntry, kKeyCodeTableSize> KeyCodeTable;

} // namespace vornik
