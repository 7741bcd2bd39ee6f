#pragma once

#include "base/WindowMessages.h"

#include <cstdint>

// The numbered messages the main page takes from the service, from its
// editors and from itself, beside the shared ones of base/WindowMessages.h.
namespace vornik::page::msg {

using vornik::msg::kBrightnessChanged;   // 0x65D, lParam brightness
using vornik::msg::kDeviceOption;        // 0x659, passed on to the service
using vornik::msg::kEffectChanged;       // 0x65A, lParam effect
using vornik::msg::kKeyboardStateReport; // 0x460, ignored
using vornik::msg::kOptionChanged;       // 0x65C, lParam option
using vornik::msg::kSelectProfile;       // 0x658, lParam profile

inline constexpr std::uint32_t kRestoreKey = 0x65B;       // wParam profile; lParam key | flag << 16
inline constexpr std::uint32_t kLockFrameButtons = 0x664; // wParam 0 lock, 1 unlock
inline constexpr std::uint32_t kAssignFunction = 0x665;   // wParam code; lParam kResetEvents
inline constexpr std::uint32_t kDefaultLightColour = 0x667;
inline constexpr std::uint32_t kLightSaved = 0x668; // from the lighting editor
inline constexpr std::uint32_t kSelectProfileLight =
    0x669; // wParam light value or 2; lParam profile

// lParam of kAssignFunction: give the key its events back to nothing.
inline constexpr std::int64_t kResetEvents = 32;
// wParam of kSelectProfileLight that leaves the light value alone.
inline constexpr std::int64_t kKeepLightValue = 2;

} // namespace vornik::page::msg
