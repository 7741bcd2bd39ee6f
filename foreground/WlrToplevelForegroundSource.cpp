/*
 * Follows the active toplevel of a wlroots compositor. connectNow opens a display and asks for the
 * registry plus a sync; the Events listeners bind the manager and feed each handle's events into
 * toplevels_. Each handle's done or closed calls update, which notifies only when the active
 * window changed. Listeners never disconnect; they leave a reason in failure_, which readAvailable
 * acts on after dispatching. lose then tears everything down and arms the single-shot retry timer
 * with a delay from RetryDelay.
 */
#include "WlrToplevelForegroundSource.h"

#include "foreground/RetryDelay.h"
#include "platform/Trace.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include <wayland-client.h>

namespace vornik {

namespace {

// The version whose events the listeners below handle.
constexpr std::uint32_t kManagerVersion = 3;

// Handles are keyed by their Wayland object id, so WlrToplevels never sees a libwayland pointer.
WlrToplevels::Id idOf(zwlr_foreign_toplevel_handle_v1* handle) {
    return wl_proxy_get_id(reinterpret_cast<wl_proxy*>(handle));
}

// The state event carries an array of 32-bit state values; only the activated one matters here.
bool statesHoldActivated(const wl_array* states) {
    const std::span values(static_cast<const std::uint32_t*>(states->data),
                           states->size / sizeof(std::uint32_t));
    return std::ranges::find(values, ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) !=
           values.end();
}

} // namespace

// libwayland's listeners: plain functions that find the source in their data.
struct WlrToplevelForegroundSource::Events {
    using Source = WlrToplevelForegroundSource;
    using Handle = zwlr_foreign_toplevel_handle_v1;

    static Source& source(void* data) { return *static_cast<Source*>(data); }

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        Source& self = source(data);
        // Only the first manager global is bound; later ones and other interfaces are ignored.
        if (self.manager_ != nullptr ||
            std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0)
            return;
        // Binding no newer than kManagerVersion keeps the compositor from sending events the
        // listener table does not have.
        self.manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface,
                             std::min(version, kManagerVersion)));
        zwlr_foreign_toplevel_manager_v1_add_listener(self.manager_, &kManager, data);
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}

    static void synced(void* data, wl_callback*, std::uint32_t) { source(data).listed(); }

    static void toplevel(void* data, zwlr_foreign_toplevel_manager_v1*, Handle* handle) {
        source(data).addToplevel(handle);
    }
    static void finished(void* data, zwlr_foreign_toplevel_manager_v1*) {
        // Recorded instead of acted on, because disconnecting inside a listener would destroy the
        // display that is still dispatching.
        source(data).failure_ = "finished its toplevel list";
    }

    static void title(void* data, Handle* handle, const char* text) {
        source(data).toplevels_.setTitle(idOf(handle), text != nullptr ? text : "");
    }
    static void appId(void* data, Handle* handle, const char* text) {
        source(data).toplevels_.setAppId(idOf(handle), text != nullptr ? text : "");
    }
    static void outputEnter(void*, Handle*, wl_output*) {}
    static void outputLeave(void*, Handle*, wl_output*) {}
    static void state(void* data, Handle* handle, wl_array* states) {
        source(data).toplevels_.setActivated(idOf(handle), statesHoldActivated(states));
    }
    static void done(void* data, Handle* handle) {
        source(data).toplevels_.done(idOf(handle));
        // The handle's events count only from here, so this is where the active window can change.
        source(data).update();
    }
    static void closed(void* data, Handle* handle) { source(data).closeToplevel(handle); }
    static void parent(void*, Handle*, Handle*) {}

    static constexpr wl_registry_listener kRegistry{global, globalRemove};
    static constexpr wl_callback_listener kSync{synced};
    static constexpr zwlr_foreign_toplevel_manager_v1_listener kManager{toplevel, finished};
    static constexpr zwlr_foreign_toplevel_handle_v1_listener kHandle{
        title, appId, outputEnter, outputLeave, state, done, closed, parent};
};

WlrToplevelForegroundSource::WlrToplevelForegroundSource(std::filesystem::path socket)
    : socket_(std::move(socket))
    , retry_(std::make_unique<QTimer>()) {
    // Single-shot, so each loss schedules one new attempt.
    retry_->setSingleShot(true);
    QObject::connect(retry_.get(), &QTimer::timeout, this, [this] { connectNow(); });
    connectNow();
}

WlrToplevelForegroundSource::~WlrToplevelForegroundSource() {
    disconnect();
}

void WlrToplevelForegroundSource::connectNow() {
    display_ = wl_display_connect(socket_.c_str());
    if (display_ == nullptr) {
        lose("cannot be reached");
        return;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &Events::kRegistry, this);
    // The globals all arrive before the reply to this.
    sync_ = wl_display_sync(display_);
    wl_callback_add_listener(sync_, &Events::kSync, this);
    // EAGAIN only means the send buffer is full for now; the rest goes out on a later flush.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        lose("broke the connection");
        return;
    }
    // From here on, each time the connection's fd is readable, readAvailable runs on this thread's
    // event loop.
    notifier_ =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this,
                     [this] { readAvailable(); });
}

void WlrToplevelForegroundSource::readAvailable() {
    // libwayland's sequence for a loop of one's own: take what is queued,
    // read the socket, dispatch, and send what the listeners asked.
    while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0 || failure_) {
            // A listener's reason wins over the generic one when both apply.
            lose(failure_ ? failure_ : "broke the connection");
            return;
        }
    // Without an error, a failed read only found nothing to read yet.
    if ((wl_display_read_events(display_) < 0 && wl_display_get_error(display_) != 0) ||
        wl_display_dispatch_pending(display_) < 0) {
        lose("broke the connection");
        return;
    }
    // A failure_ set during the last dispatch, such as a finished manager or a registry without
    // one, is acted on only here, outside libwayland.
    if (failure_) {
        lose(failure_);
        return;
    }
    if (wl_display_flush(display_) < 0 && errno != EAGAIN)
        lose("broke the connection");
}

void WlrToplevelForegroundSource::listed() {
    // The sync callback fires once; destroying it here also keeps disconnect from destroying it a
    // second time.
    wl_callback_destroy(sync_);
    sync_ = nullptr;
    if (manager_ == nullptr) {
        failure_ = "offers no foreign-toplevel manager";
        return;
    }
    listed_ = true;
    // A recovery is traced only when a loss was traced or counted before. Both are reset, so the
    // next loss is traced again and its delay count starts over.
    if (failures_ > 0 || toldLost_)
        qCInfo(lcForeground) << "the Wayland compositor answers again on" << socket_.c_str();
    failures_ = 0;
    toldLost_ = false;
}

void WlrToplevelForegroundSource::addToplevel(zwlr_foreign_toplevel_handle_v1* handle) {
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &Events::kHandle, this);
    handles_[idOf(handle)] = handle;
    toplevels_.add(idOf(handle));
}

void WlrToplevelForegroundSource::closeToplevel(zwlr_foreign_toplevel_handle_v1* handle) {
    const WlrToplevels::Id id = idOf(handle);
    handles_.erase(id);
    toplevels_.close(id);
    // The handle leaves both maps before its proxy is destroyed, so no pointer to it stays behind.
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    update();
}

void WlrToplevelForegroundSource::update() {
    auto now = toplevels_.active();
    // Repeated done events with no change in the active window stay silent.
    if (now == active_)
        return;
    active_ = std::move(now);
    notifyChanged();
}

void WlrToplevelForegroundSource::lose(const char* why) {
    // Everything is torn down first, so current() reads empty while the retry waits.
    disconnect();
    if (!toldLost_) {
        qCWarning(lcForeground) << "the Wayland compositor on" << socket_.c_str() << why
                                << "(trying again)";
        toldLost_ = true;
    }
    ++failures_;
    // failures_ counts the losses in a row and is reset in listed(), so RetryDelay gets how long
    // the compositor has been gone.
    retry_->start(RetryDelay(failures_));
}

void WlrToplevelForegroundSource::disconnect() {
    // The notifier goes first, so the fd that libwayland is about to close is no longer watched.
    notifier_.reset();
    // Children go before parents: the handles and the manager, then the callback and the registry,
    // and the display last, since every proxy belongs to it.
    for (const auto& [id, handle] : handles_)
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    handles_.clear();
    toplevels_.clear();
    active_.reset();
    if (manager_ != nullptr)
        zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    manager_ = nullptr;
    if (sync_ != nullptr)
        wl_callback_destroy(sync_);
    sync_ = nullptr;
    if (registry_ != nullptr)
        wl_registry_destroy(registry_);
    registry_ = nullptr;
    if (display_ != nullptr)
        wl_display_disconnect(display_);
    display_ = nullptr;
    listed_ = false;
    failure_ = nullptr;
}

} // namespace vornik
