#pragma once

#include <cstdint>

class QWidget;

// The whole contract between a window that wants the user's keyboard and
// mouse input, wherever the focus is, and the input hook library Ulvane.so:
// the host opens the library with dlopen from the page library's folder,
// resolves these functions by name and calls them on the window's thread.
// Calls may come in any order; one that has nothing to act on does nothing.
//
// The window given to installhook or installmousehook should take numbered
// messages (controls/MessageWindow.h). It gets one kHookReport per key or
// button event, on its own thread and in the order the events happened.

// File name of the library in the page library's folder.
inline constexpr char kHookLibraryFile[] = "Ulvane.so";

// The report message.
inline constexpr std::uint32_t kHookReport = 0x40A;

// Keyboard report: wParam is the Windows virtual key, lParam these flags. A
// key held down is reported again with the same pair where the input source
// repeats it.
inline constexpr std::int64_t kHookKeyExtended = 0x01; // the key's scan code has the E0 prefix
inline constexpr std::int64_t kHookKeyReleased = 0x80;

// Mouse report: wParam is one of these, lParam 0.
inline constexpr std::int64_t kHookLeftButtonDown = 0x201;
inline constexpr std::int64_t kHookLeftButtonUp = 0x202;
inline constexpr std::int64_t kHookRightButtonDown = 0x204;
inline constexpr std::int64_t kHookRightButtonUp = 0x205;
inline constexpr std::int64_t kHookMiddleButtonDown = 0x207;
inline constexpr std::int64_t kHookMiddleButtonUp = 0x208;

// installhook, installmousehook: start reporting keys (buttons) to `window`,
// replacing an earlier window; null installs nothing.
using InstallHookFn = void (*)(QWidget* window);
// enablehook, enablemousehook: 1 delivers the input that follows the call,
// 0 holds it back without tearing anything down. The setting outlives
// removing and installing again; it starts at 1.
using EnableHookFn = void (*)(int on);
// removehook, removemousehook: stop reporting and release everything the
// install took; no report arrives after the call returns.
using RemoveHookFn = void (*)();
