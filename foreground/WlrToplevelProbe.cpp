/*
 * Checks for the foreign-toplevel manager over a throwaway connection. A registry listener marks
 * whether the manager's interface is among the globals, and a sync callback marks the end of that
 * list. dispatchOnce turns the queue until that end, a failure or the deadline.
 */
#include "WlrToplevelProbe.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <wayland-client.h>

namespace vornik {

namespace {

struct Listing {
    bool manager = false;
    bool complete = false;
};

void global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0)
        static_cast<Listing*>(data)->manager = true;
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{global, globalRemove};

void synced(void* data, wl_callback*, std::uint32_t) {
    static_cast<Listing*>(data)->complete = true;
}

constexpr wl_callback_listener kSyncListener{synced};

// One event-queue turn that waits at most until `deadline`; false when the
// connection failed or the time is up.
bool dispatchOnce(wl_display* display, const QDeadlineTimer& deadline) {
    // prepare_read fails while events are still queued, so those are dispatched first.
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        // Every prepared read is either read or cancelled; these early exits cancel it.
        wl_display_cancel_read(display);
        return false;
    }
    pollfd watched{wl_display_get_fd(display), POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(deadline.remainingTime()));
    if (ready <= 0) {
        wl_display_cancel_read(display);
        return false;
    }
    // A failed read with no error on the display only means nothing was ready; the dispatch still
    // runs.
    if (wl_display_read_events(display) < 0 && wl_display_get_error(display) != 0)
        return false;
    return wl_display_dispatch_pending(display) >= 0;
}

} // namespace

bool WlrToplevelManagerAnswers(const std::filesystem::path& socket,
                               std::chrono::milliseconds limit) {
    wl_display* display = wl_display_connect(socket.c_str());
    if (display == nullptr)
        return false;
    Listing listing;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &listing);
    wl_callback* sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &kSyncListener, &listing);
    const QDeadlineTimer deadline(limit);
    // The loop body is empty: dispatchOnce does the work and the listeners set the flags.
    while (!listing.complete && !deadline.hasExpired() && dispatchOnce(display, deadline)) {
    }
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // The manager flag is final only once the sync reply has come, since every global arrives
    // before it; a timeout therefore reads as no manager.
    return listing.complete && listing.manager;
}

} // namespace vornik
