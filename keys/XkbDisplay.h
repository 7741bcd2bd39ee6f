#pragma once

#include <cstdint>

#include <xcb/xcb.h>

namespace vornik {

// A connection of its own to the X server of $DISPLAY with its keyboard
// extension set up: the core keyboard's device and the extension's first
// event number.
struct XkbDisplay {
    xcb_connection_t* connection = nullptr; // null: no display, or no extension
    std::int32_t device = -1;
    std::uint8_t eventBase = 0;
};

// Connects; a connection that cannot serve is closed again and left null.
[[nodiscard]] XkbDisplay connectXkbDisplay();

} // namespace vornik
