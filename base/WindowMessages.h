#pragma once

#include <cstdint>

// The numbered messages that cross between the suite's programs. Each carries
// two integers (wParam, lParam); their meaning is fixed by the receiver.
namespace vornik::msg {

// Standard window messages that keep their platform numbers across processes.
inline constexpr std::uint32_t kDestroy = 0x0002;
inline constexpr std::uint32_t kClose = 0x0010;

// Handled by the service window "VORNIK_Hid".
// The keyboard arrived or went: from the link lParam 1 or 0 (an arrival
// carries the number of the interface that opened in wParam); from the
// service to the frame and the tray, wParam 1 or 0.
inline constexpr std::uint32_t kDevicePlug = 0x5401;
inline constexpr std::uint32_t kUploadProfile = 0x650; // lParam: send command 0F after a reset
inline constexpr std::uint32_t kLoadSettings = 0x651;
inline constexpr std::uint32_t kDeviceEvent = 0x656;      // wParam value, lParam code
inline constexpr std::uint32_t kSelectProfile = 0x658;    // wParam slot
inline constexpr std::uint32_t kDeviceOption = 0x659;     // wParam 0 report rate, 1 key mode
inline constexpr std::uint32_t kLaunchKeyProgram = 0x660; // lParam key index
inline constexpr std::uint32_t kSwitchProfile = 0x668;    // wParam slot
inline constexpr std::uint32_t kNoAction = 0x669;         // accepted, nothing done
inline constexpr std::uint32_t kKeyboardToggleReport =
    0x5567; // keyboard report 00 07 00 03 D6 with 0 or 1
inline constexpr std::uint32_t kShowLoading = 0x670;
inline constexpr std::uint32_t kReinitialiseLink = 0x900;

// Handled by the configurator's frame "VORNIK": come to the front (a second
// start of the configurator posts it before it ends).
inline constexpr std::uint32_t kRaiseFrame = 0x5402;

// Posted by the service to the page window and others.
inline constexpr std::uint32_t kEffectChanged = 0x65A;       // lParam effect 0..9
inline constexpr std::uint32_t kOptionChanged = 0x65C;       // lParam option 0 or 1
inline constexpr std::uint32_t kBrightnessChanged = 0x65D;   // lParam brightness 1..5
inline constexpr std::uint32_t kKeyboardStateReport = 0x460; // wParam 1 or 0 (08 FE 06 / 05)

} // namespace vornik::msg
