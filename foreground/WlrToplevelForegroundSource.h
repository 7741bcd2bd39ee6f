#pragma once

#include "foreground/ForegroundSource.h"
#include "foreground/WlrToplevels.h"

#include <QObject>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

class QSocketNotifier;
class QTimer;

struct wl_callback;
struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace vornik {

// The focus as a wlroots compositor tells it through its foreign-toplevel
// manager, on a Wayland connection of the source's own: the active toplevel's
// app id and title, no pid. The connection's fd is watched by the event loop
// of the thread that made the source. When the compositor goes away, breaks
// the connection or finishes the manager, the source says so once in the
// trace, drops everything and connects again after a delay that grows up to a
// bound, never in a loop.
class WlrToplevelForegroundSource final : public QObject, public ForegroundSource {
    Q_OBJECT

public:
    // `socket` is the compositor's Wayland socket, an absolute path.
    explicit WlrToplevelForegroundSource(std::filesystem::path socket);
    ~WlrToplevelForegroundSource() override;

    [[nodiscard]] std::string_view name() const override { return "wlr"; }
    [[nodiscard]] std::optional<ForegroundWindow> current() override { return active_; }
    [[nodiscard]] bool pushesChanges() const override { return true; }

    // True once the manager is bound, until the connection is lost.
    [[nodiscard]] bool connected() const { return manager_ != nullptr && listed_; }

private:
    struct Events;

    void connectNow();
    void readAvailable();
    void listed();
    void addToplevel(zwlr_foreign_toplevel_handle_v1* handle);
    void closeToplevel(zwlr_foreign_toplevel_handle_v1* handle);
    void update();
    void lose(const char* why);
    void disconnect();

    std::filesystem::path socket_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_callback* sync_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    std::map<WlrToplevels::Id, zwlr_foreign_toplevel_handle_v1*> handles_;
    WlrToplevels toplevels_;
    std::optional<ForegroundWindow> active_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> retry_;
    bool listed_ = false;           // the registry's globals have all arrived
    const char* failure_ = nullptr; // what a listener found wrong, acted on after dispatching
    int failures_ = 0;
    bool toldLost_ = false; // the loss is in the trace once until the compositor is back
};

} // namespace vornik
