/*
 * Sends fake key and button events to the X server through the XTest extension, on an xcb
 * connection of its own, flushing after each one. The root window id found at connect time doubles
 * as the success flag and stays 0 when the connection fails. sync waits for the server to catch
 * up.
 */
#include "tests/integration/editors/XTestInput.h"

#include <cstdlib>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace vornik::test {

XTestInput::XTestInput()
    : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_) == 0)
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

XTestInput::~XTestInput() {
    xcb_disconnect(connection_);
}

bool XTestInput::ok() const {
    return root_ != 0;
}

void XTestInput::key(std::uint8_t keycode, bool down) {
    send(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode);
}

void XTestInput::tap(std::uint8_t keycode) {
    key(keycode, true);
    key(keycode, false);
}

void XTestInput::button(std::uint8_t button, bool down) {
    send(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button);
}

void XTestInput::click(std::uint8_t number) {
    button(number, true);
    button(number, false);
}

void XTestInput::sync() {
    // A get-input-focus round trip: its reply comes only after the server has handled every
    // earlier request, and it is freed unread.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void XTestInput::send(std::uint8_t type, std::uint8_t detail) {
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root_, 0, 0, XCB_NONE);
    xcb_flush(connection_);
}

} // namespace vornik::test
