/*
 * Serves the wlr foreign-toplevel protocol from an in-process libwayland display. The constructor
 * binds the test's socket, creates the manager global at version 3 unless told not to, and lets a
 * QSocketNotifier dispatch client requests whenever Qt's loop runs. managers_ holds each client's
 * bound manager, and each entry in toplevels_ holds one handle per manager. announce() makes that
 * handle, either when a toplevel opens or when a client binds later. Each method the test calls
 * sends its events to every matching handle and flushes at once. Closing a toplevel clears its
 * handles' user data, which their destroy callbacks check before touching toplevels_.
 */
#pragma once

// A stand-in for a wlroots compositor on the tests' thread: a real Wayland
// server on a socket of the test's choosing that offers (or withholds) the
// foreign-toplevel manager and tells its clients of the toplevels the test
// opens, activates and closes. Its event loop runs in Qt's.
#include "wlr-foreign-toplevel-management-unstable-v1-server-protocol.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server-core.h>

namespace vornik::test {

class FakeWlrCompositor {
public:
    // Binding the socket by hand lets the test pick any path, which the display then serves
    // through wl_display_add_socket_fd.
    explicit FakeWlrCompositor(std::filesystem::path path, bool offersManager = true)
        : path_(std::move(path)) {
        display_ = wl_display_create();
        std::filesystem::remove(path_);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.string().copy(address.sun_path, sizeof address.sun_path - 1);
        ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(listener, 4);
        wl_display_add_socket_fd(display_, listener); // the display owns it now
        // Without the global, clients find no manager to bind and managers() stays 0.
        if (offersManager)
            wl_global_create(display_, &zwlr_foreign_toplevel_manager_v1_interface, 3, this,
                             bindManager);
        wl_event_loop* loop = wl_display_get_event_loop(display_);
        notifier_ =
            std::make_unique<QSocketNotifier>(wl_event_loop_get_fd(loop), QSocketNotifier::Read);
        // Dispatching with no timeout handles only what is ready; the flush then sends events the
        // handlers queued, such as finished from a stop request.
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, loop] {
            wl_event_loop_dispatch(loop, 0);
            wl_display_flush_clients(display_);
        });
    }
    // Gone with all its clients' connections, as a compositor that exits.
    ~FakeWlrCompositor() {
        // The notifier goes first so no dispatch runs on a destroyed display; clients are
        // destroyed while this object's maps still exist, since their resources' destroy callbacks
        // edit them.
        notifier_.reset();
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
        std::filesystem::remove(path_);
    }
    FakeWlrCompositor(const FakeWlrCompositor&) = delete;
    FakeWlrCompositor& operator=(const FakeWlrCompositor&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // How many clients hold the manager now.
    [[nodiscard]] std::size_t managers() const { return managers_.size(); }

    // Ids start at 1 and are never reused; a new toplevel goes to every current manager, and
    // managers bound later get it in bindManager.
    int open(const std::string& appId, const std::string& title) {
        const int id = ++lastId_;
        toplevels_[id] = {appId, title, false, {}};
        for (wl_resource* manager : managers_)
            announce(id, manager);
        wl_display_flush_clients(display_);
        return id;
    }
    // The focus moves to `id`: the toplevel that had it is told first.
    void activate(int id) {
        // Activating the toplevel that already has the focus only resends its activated state; an
        // unknown id makes at() throw.
        for (auto& [other, toplevel] : toplevels_)
            if (other != id && toplevel.activated)
                setActivated(toplevel, false);
        setActivated(toplevels_.at(id), true);
        wl_display_flush_clients(display_);
    }
    void retitle(int id, const std::string& appId, const std::string& title) {
        Toplevel& toplevel = toplevels_.at(id);
        toplevel.appId = appId;
        toplevel.title = title;
        for (wl_resource* handle : toplevel.handles) {
            zwlr_foreign_toplevel_handle_v1_send_app_id(handle, appId.c_str());
            zwlr_foreign_toplevel_handle_v1_send_title(handle, title.c_str());
            // Sending done after both properties lets the client take the app id and title as one
            // change.
            zwlr_foreign_toplevel_handle_v1_send_done(handle);
        }
        wl_display_flush_clients(display_);
    }
    void close(int id) {
        // The handles stay alive until each client destroys them; only their link to this toplevel
        // is cut, so their destroy callbacks return early.
        for (wl_resource* handle : toplevels_.at(id).handles) {
            zwlr_foreign_toplevel_handle_v1_send_closed(handle);
            wl_resource_set_user_data(handle, nullptr);
        }
        toplevels_.erase(id);
        wl_display_flush_clients(display_);
    }
    // The compositor is done with every client's manager; the connections stay.
    void finish() {
        // Destroying a manager runs its destroy callback, which erases it from managers_, so the
        // loop walks a copy; afterwards managers() is 0 while toplevel handles remain.
        for (wl_resource* manager : std::vector(managers_)) {
            zwlr_foreign_toplevel_manager_v1_send_finished(manager);
            wl_resource_destroy(manager);
        }
        wl_display_flush_clients(display_);
    }

private:
    struct Toplevel {
        std::string appId;
        std::string title;
        bool activated = false;
        // Entries leave this list when the client destroys a handle or when the toplevel closes
        // and its entry is erased.
        std::vector<wl_resource*> handles; // one for each client's manager
    };

    // Valid only for resources whose user data is this compositor; a closed toplevel's handles
    // hold nullptr.
    static FakeWlrCompositor& self(wl_resource* resource) {
        return *static_cast<FakeWlrCompositor*>(wl_resource_get_user_data(resource));
    }

    // version is what the client asked for, at most the global's 3; each toplevel already open is
    // replayed to the new manager in id order.
    static void bindManager(wl_client* client, void* data, std::uint32_t version,
                            std::uint32_t id) {
        auto& compositor = *static_cast<FakeWlrCompositor*>(data);
        wl_resource* manager = wl_resource_create(
            client, &zwlr_foreign_toplevel_manager_v1_interface, static_cast<int>(version), id);
        wl_resource_set_implementation(manager, &kManagerRequests, &compositor, [](wl_resource* r) {
            auto& managers = self(r).managers_;
            managers.erase(std::ranges::find(managers, r));
        });
        compositor.managers_.push_back(manager);
        for (const auto& [toplevel, unused] : compositor.toplevels_)
            compositor.announce(toplevel, manager);
    }

    // The handle gets id 0 because the server creates it, and takes the manager's version; the
    // toplevel event comes before the handle's properties, and done closes the batch.
    void announce(int id, wl_resource* manager) {
        Toplevel& toplevel = toplevels_.at(id);
        wl_resource* handle = wl_resource_create(wl_resource_get_client(manager),
                                                 &zwlr_foreign_toplevel_handle_v1_interface,
                                                 wl_resource_get_version(manager), 0);
        // A handle does not record its toplevel, so its destroy callback removes it from every
        // toplevel's list.
        wl_resource_set_implementation(handle, &kHandleRequests, this, [](wl_resource* r) {
            if (wl_resource_get_user_data(r) == nullptr)
                return; // its toplevel is closed
            for (auto& [unused, toplevel] : self(r).toplevels_)
                std::erase(toplevel.handles, r);
        });
        toplevel.handles.push_back(handle);
        zwlr_foreign_toplevel_manager_v1_send_toplevel(manager, handle);
        zwlr_foreign_toplevel_handle_v1_send_app_id(handle, toplevel.appId.c_str());
        zwlr_foreign_toplevel_handle_v1_send_title(handle, toplevel.title.c_str());
        sendState(handle, toplevel.activated);
        zwlr_foreign_toplevel_handle_v1_send_done(handle);
    }

    void setActivated(Toplevel& toplevel, bool activated) {
        toplevel.activated = activated;
        for (wl_resource* handle : toplevel.handles) {
            sendState(handle, activated);
            zwlr_foreign_toplevel_handle_v1_send_done(handle);
        }
    }

    // The array holds ACTIVATED or is empty, and an empty array tells the client the toplevel is
    // not activated.
    static void sendState(wl_resource* handle, bool activated) {
        wl_array states;
        wl_array_init(&states);
        if (activated)
            *static_cast<std::uint32_t*>(wl_array_add(&states, sizeof(std::uint32_t))) =
                ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
        zwlr_foreign_toplevel_handle_v1_send_state(handle, &states);
        wl_array_release(&states);
    }

    // The manager's stop request is answered with finished, and destroying the resource removes it
    // from managers_ through its destroy callback.
    static void stop(wl_client*, wl_resource* manager) {
        zwlr_foreign_toplevel_manager_v1_send_finished(manager);
        wl_resource_destroy(manager);
    }
    static void destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }
    static void ignore(wl_client*, wl_resource*) {}
    static void ignoreObject(wl_client*, wl_resource*, wl_resource*) {}
    static void ignoreRectangle(wl_client*, wl_resource*, wl_resource*, std::int32_t, std::int32_t,
                                std::int32_t, std::int32_t) {}

    static constexpr struct zwlr_foreign_toplevel_manager_v1_interface kManagerRequests { stop };
    // set/unset maximized, set/unset minimized, activate, close, set_rectangle,
    // destroy, set/unset fullscreen.
    static constexpr struct zwlr_foreign_toplevel_handle_v1_interface kHandleRequests {
        // Positions follow the protocol's request order: ignoreObject fills activate (a seat) and
        // set_fullscreen (an output), and ignoreRectangle fills set_rectangle.
        ignore, ignore, ignore, ignore, ignoreObject, ignore, ignoreRectangle, destroy,
            ignoreObject, ignore
    };

    std::filesystem::path path_;
    wl_display* display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    // Ordered by id, so a newly bound manager learns the toplevels in the order they opened.
    std::map<int, Toplevel> toplevels_;
    std::vector<wl_resource*> managers_;
    int lastId_ = 0;
};

} // namespace vornik::test
