// A plain X client for the foreground tests: opens one window, labels it with
// its pid and machine as toolkits do, and asks the window manager to activate
// it until it has been active once. Runs until its connection closes or it is
// ended.
//
//   foreground-test-window [--no-pid] [--machine NAME]
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <limits.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Set as WM_NAME; the tests compare the found window's title with it.
constexpr std::string_view kTitle = "foreground test window";
// Source indication "pager" in the activation request: a request on the
// user's behalf, which window managers obey at once.
constexpr std::uint32_t kSourcePager = 2;
// How long each pass waits before asking again to be activated while not yet active.
constexpr int kRequestIntervalMs = 200;

// only_if_exists is 0, so the atom is created when missing. A failed request gives NONE.
xcb_atom_t atom(xcb_connection_t* c, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
}

// Reads the first 32-bit value of _NET_ACTIVE_WINDOW on the root. An unset or short property, or
// one of another format, gives NONE.
xcb_window_t activeWindow(xcb_connection_t* c, xcb_window_t root, xcb_atom_t netActive) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, netActive, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t window = XCB_WINDOW_NONE;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&window, xcb_get_property_value(reply), sizeof window);
    std::free(reply);
    return window;
}

} // namespace

int main(int argc, char** argv) {
    bool setPid = true;
    char host[HOST_NAME_MAX + 1] = {};
    // Passing one byte less keeps the zeroed last byte as a terminator even if the name is cut
    // short.
    gethostname(host, sizeof host - 1);
    std::string machine = host;
    // Unknown arguments are ignored, as is --machine with no value after it.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--no-pid")
            setPid = false;
        else if (arg == "--machine" && i + 1 < argc)
            machine = argv[++i];
    }

    int screenNumber = 0;
    // screenNumber receives the screen named in DISPLAY, and the iterator is then advanced to it.
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c) != 0)
        return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;

    const xcb_window_t window = xcb_generate_id(c);
    // The values follow the order of the mask bits: background pixel first, then event mask.
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        kTitle.size(), kTitle.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLIENT_MACHINE,
                        XCB_ATOM_STRING, 8, machine.size(), machine.data());
    if (setPid) {
        // One 32-bit CARDINAL. With --no-pid it is left out, so the pid can only come from the
        // server.
        const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
    }
    xcb_map_window(c, window);
    xcb_flush(c);

    const xcb_atom_t netActive = atom(c, "_NET_ACTIVE_WINDOW");
    bool wasActive = false;
    while (xcb_connection_has_error(c) == 0) {
        // Events are drained and freed unread, so the queue does not grow.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            std::free(event);
        if (!wasActive) {
            // Once active it never asks again, even after losing focus, so a later window can keep
            // the focus.
            wasActive = activeWindow(c, screen->root, netActive) == window;
            if (!wasActive) {
                xcb_client_message_event_t request{};
                request.response_type = XCB_CLIENT_MESSAGE;
                request.format = 32;
                request.window = window;
                request.type = netActive;
                request.data.data32[0] = kSourcePager;
                request.data.data32[1] = XCB_CURRENT_TIME;
                // Sent to the root with the substructure masks, so the window manager receives the
                // activation request.
                xcb_send_event(c, 0, screen->root,
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                               reinterpret_cast<const char*>(&request));
                xcb_flush(c);
            }
        }
        pollfd socket{xcb_get_file_descriptor(c), POLLIN, 0};
        // Waits up to kRequestIntervalMs. It also wakes when the connection closes, so the loop's
        // error check can end it.
        poll(&socket, 1, kRequestIntervalMs);
    }
    xcb_disconnect(c);
    return 0;
}
