#pragma once

#include <cstdint>

// Windows virtual-key numbers that the code names; the rest appear only in
// the tables.
namespace vornik::vk {

inline constexpr std::uint32_t Shift = 0x10;
inline constexpr std::uint32_t Control = 0x11;
inline constexpr std::uint32_t Menu = 0x12;
inline constexpr std::uint32_t Clear = 0x0C;
inline constexpr std::uint32_t LeftShift = 0xA0;
inline constexpr std::uint32_t RightShift = 0xA1;
inline constexpr std::uint32_t LeftControl = 0xA2;
inline constexpr std::uint32_t RightControl = 0xA3;
inline constexpr std::uint32_t LeftMenu = 0xA4;
inline constexpr std::uint32_t RightMenu = 0xA5;

// The modifier without its side, as scan-code mappings name it: left and
// right Shift are both Shift, and so on.
[[nodiscard]] constexpr std::uint32_t withoutSide(std::uint32_t virtualKey) {
    switch (virtualKey) {
    case LeftShift:
    case RightShift:
        return Shift;
    case LeftControl:
    case RightControl:
        return Control;
    case LeftMenu:
    case RightMenu:
        return Menu;
    default:
        return virtualKey;
    }
}

} // namespace vornik::vk
