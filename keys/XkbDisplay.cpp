/*
 * Opens its own X connection to $DISPLAY and sets up the keyboard extension, returning the
 * connection, core keyboard device and event base, or an empty result when any step fails.
 */
#include "keys/XkbDisplay.h"

#include <cstdlib>

#include <xkbcommon/xkbcommon-x11.h>

namespace vornik {

XkbDisplay connectXkbDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return {};
    }
    XkbDisplay found;
    // A null name makes xcb read $DISPLAY itself.
    found.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(found.connection) == 0 &&
        xkb_x11_setup_xkb_extension(found.connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                    XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                    &found.eventBase, nullptr) != 0) {
        found.device = xkb_x11_get_core_keyboard_device_id(found.connection);
        if (found.device >= 0) {
            return found;
        }
    }
    // An errored xcb connection still needs disconnecting to free it.
    xcb_disconnect(found.connection);
    return {};
}

} // namespace vornik
