#include "keys/XkbLayoutEvents.h"

#include "keys/WaylandKeymap.h"
#include "keys/XkbDisplay.h"

#include <cstdlib>

// The XKB protocol header names a structure member `explicit`, which C++
// reserves; rename it while the header is read.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace vornik {

struct XkbLayoutEvents::Impl {
    xcb_connection_t* connection = nullptr;
    std::uint8_t xkbEventBase = 0;
    std::unique_ptr<WaylandKeymap> compositor; // without an X server

    Impl() {
        const XkbDisplay display = connectXkbDisplay();
        if (display.connection == nullptr) {
            compositor = std::make_unique<WaylandKeymap>();
            return;
        }
        connection = display.connection;
        xkbEventBase = display.eventBase;
        const std::int32_t device = display.device;
        // Of the state, only the group matters: modifiers come and go with
        // every key press and change no legend.
        constexpr std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                         XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                         XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
        constexpr std::uint16_t mapParts =
            XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
        xcb_xkb_select_events_details_t details{};
        details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
        details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
        details.affectState = XCB_XKB_STATE_PART_GROUP_STATE;
        details.stateDetails = XCB_XKB_STATE_PART_GROUP_STATE;
        xcb_xkb_select_events_aux(connection, static_cast<xcb_xkb_device_spec_t>(device), events, 0,
                                  0, mapParts, mapParts, &details);
        xcb_flush(connection);
    }

    ~Impl() { disconnect(); }

    void disconnect() {
        if (connection != nullptr) {
            xcb_disconnect(connection);
            connection = nullptr;
        }
    }
};

XkbLayoutEvents::XkbLayoutEvents()
    : impl_(std::make_unique<Impl>()) {}

XkbLayoutEvents::~XkbLayoutEvents() = default;

int XkbLayoutEvents::fileDescriptor() const {
    if (impl_->connection != nullptr) {
        return xcb_get_file_descriptor(impl_->connection);
    }
    return impl_->compositor ? impl_->compositor->fileDescriptor() : -1;
}

bool XkbLayoutEvents::takeChanges() {
    if (impl_->connection == nullptr) {
        return impl_->compositor && impl_->compositor->takeChanges();
    }
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(impl_->connection)) {
        changed = changed || (event->response_type & 0x7F) == impl_->xkbEventBase;
        std::free(event);
    }
    if (xcb_connection_has_error(impl_->connection) != 0) {
        // The server went away; so did its layout news.
        impl_->disconnect();
    }
    return changed;
}

} // namespace vornik
