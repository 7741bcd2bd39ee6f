#pragma once

#include <cstdint>

class QEvent;
class QObject;
class QWidget;

// The whole contract between the main frame and the settings page library
// Setting.so: the frame opens the library with dlopen, resolves these six
// functions by name and drives the page through them on its GUI thread.
//
// The holder (the widget given to InitialPageInfo) should take numbered
// messages (controls/MessageWindow.h): the page asks it to close with
// kHolderClose and to show a neighbouring device with kHolderSwitchDevice.

// One event the frame's application event filter saw, offered to the page
// before the frame handles it.
struct PageMessage {
    QObject* receiver = nullptr;
    QEvent* event = nullptr;
};

// Messages the page posts to its holder.
inline constexpr std::uint32_t kHolderClose = 0x0010;        // close through the normal path
inline constexpr std::uint32_t kHolderSwitchDevice = 0x5400; // lParam -1 previous, 1 next
// ProcessFunction: the keyboard arrived (wParam 1) or went (wParam 0).
inline constexpr std::uint32_t kPageDevicePlug = 0x5401;

// Non-zero when one of the page's windows consumed the event.
using DllPreTranslateMessageFn = int (*)(const PageMessage* message);
// Creates and shows the page as a child of `parent` at (0, 0); always 1.
using InitialPageInfoFn = int (*)(QWidget* parent);
// 0 for kPageDevicePlug while a page exists (wParam 0 closes the holder), else 1.
using ProcessFunctionFn = int (*)(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);
// Always 1.
using ProcessParentDefFn = int (*)(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);
// The names shown on the previous and next buttons (null: none); 1 when a
// page exists and shows them, 0 when they wait for the next page.
using SetPreAndNextDevFn = int (*)(const char16_t* previous, const char16_t* next);
// Destroys the page and everything the library set up for it.
using UnIntialPageInfoFn = void (*)();
