/*
 * Keeps the XKB keymap text and layout group that a Wayland compositor sends for the first seat's
 * keyboard. Impl's static callbacks get Impl through the listener data pointer and update keymap,
 * group and the changed flag. The constructor connects only when WAYLAND_DISPLAY is set, then
 * makes up to three blocking roundtrips to reach the keymap. After that, takeChanges reads
 * whatever has arrived without waiting and reports once any change of keymap or group. Without a
 * connection, the accessors answer with an empty keymap, group 0, descriptor -1 and no changes.
 */
#include "keys/WaylandKeymap.h"

#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace vornik {

namespace {

// A keymap larger than this is no keymap a compositor sends.
constexpr std::uint32_t kLargestKeymap = 4 * 1024 * 1024;

} // namespace

// Owns the connection and its objects; the destructor releases them in reverse order of creation.
struct WaylandKeymap::Impl {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    std::string keymap;
    std::uint32_t group = 0;
    bool changed = false;

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto& self = *static_cast<Impl*>(data);
        // Binds only the first seat that is announced, at the offered version but no higher than
        // 5.
        if (self.seat == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0) {
            self.seat = static_cast<wl_seat*>(
                wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5));
            wl_seat_add_listener(self.seat, &seatListener, &self);
        }
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}

    static void capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
        auto& self = *static_cast<Impl*>(data);
        // Takes a keyboard once the seat reports the capability; later capability events do not
        // create a second one.
        if (self.keyboard == nullptr && (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0) {
            self.keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(self.keyboard, &keyboardListener, &self);
        }
    }
    static void seatName(void*, wl_seat*, const char*) {}

    static void keymapEvent(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                            std::uint32_t size) {
        auto& self = *static_cast<Impl*>(data);
        // Maps only XKB text keymaps of a plausible size; other keymaps and failed maps leave the
        // stored text unchanged. The descriptor belongs to the client and is closed in every case.
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 1 && size <= kLargestKeymap) {
            void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (text != MAP_FAILED) {
                // The text ends with a NUL within `size`.
                self.keymap.assign(static_cast<const char*>(text),
                                   strnlen(static_cast<const char*>(text), size));
                self.changed = true;
                munmap(text, size);
            }
        }
        close(fd);
    }
    static void enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    static void leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
    static void key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                    std::uint32_t) {}
    static void modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                          std::uint32_t, std::uint32_t group) {
        auto& self = *static_cast<Impl*>(data);
        // A modifiers event that repeats the current group does not mark a change; a change
        // already marked stays until takeChanges clears it.
        self.changed = self.changed || group != self.group;
        self.group = group;
    }
    static void repeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

    static constexpr wl_registry_listener registryListener{global, globalRemove};
    static constexpr wl_seat_listener seatListener{capabilities, seatName};
    static constexpr wl_keyboard_listener keyboardListener{keymapEvent, enter,     leave,
                                                           key,         modifiers, repeatInfo};

    Impl() {
        const char* socket = std::getenv("WAYLAND_DISPLAY");
        if (socket == nullptr || *socket == '\0') {
            return;
        }
        // With nullptr, libwayland picks the socket from WAYLAND_DISPLAY itself.
        display = wl_display_connect(nullptr);
        if (display == nullptr) {
            return;
        }
        registry = wl_display_get_registry(display);
        wl_registry_add_listener(registry, &registryListener, this);
        // The globals, then the seat's capabilities, then the keyboard's keymap.
        for (int round = 0; round < 3 && keymap.empty(); ++round) {
            if (wl_display_roundtrip(display) < 0) {
                break;
            }
        }
        // The keymap received while connecting is not reported as a change; only later events are.
        changed = false;
    }

    ~Impl() {
        if (keyboard != nullptr) {
            wl_keyboard_destroy(keyboard);
        }
        if (seat != nullptr) {
            wl_seat_destroy(seat);
        }
        if (registry != nullptr) {
            wl_registry_destroy(registry);
        }
        if (display != nullptr) {
            wl_display_disconnect(display);
        }
    }

    // Follows libwayland's reading order. prepare_read succeeds only once the queue is empty, so
    // pending events are dispatched first. The outgoing requests are then flushed and the socket
    // is polled with no timeout. read_events or cancel_read must follow a successful prepare. A
    // final dispatch runs the callbacks for whatever was read.
    void readWithoutWaiting() {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                return; // the connection broke: nothing more comes
            }
        }
        wl_display_flush(display);
        pollfd socket{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&socket, 1, 0) > 0) {
            wl_display_read_events(display);
        } else {
            wl_display_cancel_read(display);
        }
        wl_display_dispatch_pending(display);
    }
};

WaylandKeymap::WaylandKeymap()
    : impl_(std::make_unique<Impl>()) {}

WaylandKeymap::~WaylandKeymap() = default;

bool WaylandKeymap::hasKeymap() const {
    return !impl_->keymap.empty();
}

const std::string& WaylandKeymap::keymapText() const {
    return impl_->keymap;
}

std::uint32_t WaylandKeymap::group() const {
    return impl_->group;
}

int WaylandKeymap::fileDescriptor() const {
    // Lets an event loop wait on the connection; -1 when there is none.
    return impl_->display != nullptr ? wl_display_get_fd(impl_->display) : -1;
}

bool WaylandKeymap::takeChanges() {
    if (impl_->display == nullptr) {
        return false;
    }
    impl_->readWithoutWaiting();
    // Read after dispatching and then cleared, so each change is reported once.
    const bool changed = impl_->changed;
    impl_->changed = false;
    return changed;
}

} // namespace vornik
