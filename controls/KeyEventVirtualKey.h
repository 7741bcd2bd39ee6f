#pragma once

#include <cstdint>

class QKeyEvent;

namespace vornik {

class KeyboardLayout;

// The Windows virtual key of a Qt key event, as the native key messages
// carry it (Shift, Ctrl and Alt without their side); 0 when it has none.
//
// An event from the window system carries the X key code of the physical
// key, which `layout` turns into the virtual key the way the rest of the
// suite does. Events without one (synthesised, or from a platform without
// key codes) are read by their Qt key: letters, digits and punctuation by the
// US key that types them, the named keys (Enter, Escape, arrows, F1 ...) by
// name.
[[nodiscard]] std::uint32_t VirtualKeyOfKeyEvent(const QKeyEvent& event, KeyboardLayout& layout);

// The same in the session's keyboard layout, which is only opened for events
// that carry a key code.
[[nodiscard]] std::uint32_t VirtualKeyOfKeyEvent(const QKeyEvent& event);

} // namespace vornik
