#include "HyprlandForegroundSource.h"

#include "foreground/HyprlandRequest.h"
#include "foreground/HyprlandSockets.h"
#include "foreground/LocalSocket.h"
#include "foreground/RetryDelay.h"
#include "platform/Trace.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace vornik {

namespace {

// Hyprland answers from its main loop in well under a millisecond; one that
// takes longer is stuck, and the focus stays unknown until the next change.
constexpr std::chrono::milliseconds kRequestLimit{300};
constexpr std::string_view kActiveWindowRequest = "j/activewindow";

} // namespace

HyprlandForegroundSource::HyprlandForegroundSource(std::filesystem::path instance)
    : instance_(std::move(instance))
    , retry_(std::make_unique<QTimer>()) {
    retry_->setSingleShot(true);
    QObject::connect(retry_.get(), &QTimer::timeout, this, [this] { connectNow(); });
    connectNow();
}

HyprlandForegroundSource::~HyprlandForegroundSource() {
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<ForegroundWindow> HyprlandForegroundSource::current() {
    if (!focused_)
        return std::nullopt;
    return focused_->window;
}

void HyprlandForegroundSource::connectNow() {
    fd_ = ConnectLocalSocket(HyprlandEventSocket(instance_));
    if (fd_ < 0) {
        drop();
        return;
    }
    reader_ = HyprlandEventReader();
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this,
                     [this] { readAvailable(); });
    // Events tell only of changes: the focus at the start is asked for.
    askForActiveWindow();
}

void HyprlandForegroundSource::readAvailable() {
    const SocketRead end = ReadFromLocalSocket(fd_, [this](std::string_view bytes) {
        reader_.append(bytes);
        while (const auto event = reader_.next())
            handle(*event);
        return !reader_.broken();
    });
    if (end == SocketRead::WouldBlock)
        return;
    if (end == SocketRead::Stopped)
        qCWarning(lcForeground) << "Hyprland's event socket sent bytes that are not lines";
    drop();
}

void HyprlandForegroundSource::handle(const HyprlandEvent& event) {
    if (event.name == "activewindow") {
        // "class,title", just before "activewindowv2". A program may change
        // its class while it has the focus; the window is then asked about.
        if (focused_ && !event.data.starts_with(focused_->window.windowClass + ','))
            classChanged_ = true;
    } else if (event.name == "activewindowv2") {
        const bool classChanged = std::exchange(classChanged_, false);
        if (event.data.empty()) {
            // Nothing has the focus: unknown until the next window gets it.
            forgetRequest();
            focused_.reset();
            return;
        }
        const auto address = ParseHyprlandAddress(event.data);
        if (!address)
            return;
        // Hyprland repeats the event for every title change of the focused
        // window; the window, and so its program, is the same.
        if (request_ == nullptr && focused_ && focused_->address == *address && !classChanged)
            return;
        askForActiveWindow();
    } else if (event.name == "closewindow") {
        if (focused_ && focused_->address == ParseHyprlandAddress(event.data))
            focused_.reset();
    } else if (event.name == "windowtitlev2") {
        // "address,title": the title may hold commas, the address does not.
        const std::size_t comma = event.data.find(',');
        if (comma != std::string::npos && focused_ &&
            focused_->address == ParseHyprlandAddress(event.data.substr(0, comma)))
            focused_->window.title = event.data.substr(comma + 1);
    }
}

void HyprlandForegroundSource::askForActiveWindow() {
    if (request_ != nullptr) {
        askAgain_ = true; // the answer in flight may be older than this change
        return;
    }
    request_ = new HyprlandRequest(
        HyprlandRequestSocket(instance_), kActiveWindowRequest, kRequestLimit,
        [this](std::optional<std::string> reply) { answered(std::move(reply)); }, this);
}

void HyprlandForegroundSource::answered(std::optional<std::string> reply) {
    // A change that came while the question was in flight is asked about
    // again, even after a failure: at most one question is ever in flight.
    const bool again = std::exchange(askAgain_, false);
    forgetRequest();
    if (!reply) {
        if (!toldNoAnswers_)
            qCWarning(lcForeground) << "Hyprland's request socket in" << instance_.c_str()
                                    << "does not answer; the focus is unknown";
        toldNoAnswers_ = true;
        focused_.reset();
    } else {
        if (toldLost_ || toldNoAnswers_)
            qCInfo(lcForeground) << "Hyprland answers again in" << instance_.c_str();
        failures_ = 0;
        toldLost_ = false;
        toldNoAnswers_ = false;
        focus(ParseHyprlandActiveWindow(*reply));
    }
    if (again)
        askForActiveWindow();
}

void HyprlandForegroundSource::forgetRequest() {
    if (request_ != nullptr) {
        request_->abandon();
        request_->deleteLater(); // it may be the caller
    }
    request_ = nullptr;
    askAgain_ = false;
}

void HyprlandForegroundSource::focus(std::optional<HyprlandWindow> window) {
    const bool changed = window.has_value() && (!focused_ || focused_->address != window->address ||
                                                focused_->window != window->window);
    focused_ = std::move(window);
    if (changed)
        notifyChanged();
}

void HyprlandForegroundSource::drop() {
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    forgetRequest();
    focused_.reset();
    if (!toldLost_) {
        qCWarning(lcForeground) << "Hyprland's event socket in" << instance_.c_str()
                                << "does not answer; trying again";
        toldLost_ = true;
    }
    ++failures_;
    retry_->start(RetryDelay(failures_));
}

} // namespace vornik
