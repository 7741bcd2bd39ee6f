#pragma once

#include <cstdint>

// Function codes of key assignments that the code acts on by name.
namespace vornik::fn {

inline constexpr std::uint32_t None = 0x000;
inline constexpr std::uint32_t LaunchProgram = 0x180;
inline constexpr std::uint32_t SingleKey = 0x1D1;
inline constexpr std::uint32_t Combination = 0x1D2;
inline constexpr std::uint32_t Disable = 0x1D3;
inline constexpr std::uint32_t WindowsDesktop = 0x1E1;
inline constexpr std::uint32_t WindowsZoomIn = 0x1E3;
inline constexpr std::uint32_t WindowsZoomOut = 0x1E4;
inline constexpr std::uint32_t Macro = 0x200;
// Every code from Macro to this one counts as a macro for the keyboard.
inline constexpr std::uint32_t LastMacro = 0xFFFF;

[[nodiscard]] constexpr bool isMacro(std::uint32_t code) {
    return code >= Macro && code <= LastMacro;
}

} // namespace vornik::fn
