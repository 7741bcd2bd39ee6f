/*
 * Follows sway's focus over its IPC socket. connectNow connects, subscribes to window events and
 * asks for the tree, then waits on a QSocketNotifier. readAvailable cuts the bytes into frames,
 * and handle updates focused_ from the tree reply and from focus, close and title events. A failed
 * connect or write, the peer closing and bad framing all reach drop. drop closes the socket,
 * forgets the focus and reconnects after a growing delay.
 */
#include "SwayForegroundSource.h"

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

// The subscription's payload: a JSON array of event names.
constexpr std::string_view kWindowEvents = R"(["window"])";

} // namespace

SwayForegroundSource::SwayForegroundSource(std::filesystem::path socket)
    : socket_(std::move(socket))
    , retry_(std::make_unique<QTimer>()) {
    retry_->setSingleShot(true);
    QObject::connect(retry_.get(), &QTimer::timeout, this, [this] { connectNow(); });
    connectNow();
}

SwayForegroundSource::~SwayForegroundSource() {
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<ForegroundWindow> SwayForegroundSource::current() {
    if (!focused_)
        return std::nullopt;
    return focused_->window;
}

void SwayForegroundSource::connectNow() {
    fd_ = ConnectLocalSocket(socket_);
    // Replies come in the order asked: the subscription's, then the tree.
    if (fd_ < 0 ||
        !WriteToLocalSocket(fd_, EncodeSwayIpcFrame(sway_ipc::kSubscribe, kWindowEvents)) ||
        !WriteToLocalSocket(fd_, EncodeSwayIpcFrame(sway_ipc::kGetTree, {}))) {
        drop();
        return;
    }
    // A fresh reader, so no partial frame from an earlier connection remains.
    reader_ = SwayIpcFrameReader();
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this,
                     [this] { readAvailable(); });
}

void SwayForegroundSource::readAvailable() {
    const SocketRead end = ReadFromLocalSocket(fd_, [this](std::string_view bytes) {
        reader_.append(bytes);
        while (const auto frame = reader_.next())
            handle(*frame);
        // Broken framing stops the read, which ends in drop().
        return !reader_.broken();
    });
    // Everything except an emptied socket ends the connection.
    if (end == SocketRead::WouldBlock)
        return;
    if (end == SocketRead::Stopped)
        qCWarning(lcForeground) << "sway's IPC socket sent bytes that are not its framing";
    drop();
}

void SwayForegroundSource::handle(const SwayIpcFrame& frame) {
    if (frame.type == sway_ipc::kGetTree) {
        // A tree reply proves the connection works, so the next loss starts again at the shortest
        // delay.
        if (failures_ > 0 || toldLost_)
            qCInfo(lcForeground) << "sway answers again on" << socket_.c_str();
        failures_ = 0;
        toldLost_ = false;
        focus(FocusedWindowInTree(frame.payload));
        return;
    }
    if (frame.type != sway_ipc::kWindowEvent)
        return; // the subscription's reply, or events we did not ask for
    const auto event = ParseSwayWindowEvent(frame.payload);
    if (!event)
        return; // an event we cannot read changes nothing
    if (event->change == "focus") {
        focus(event->container);
    } else if (event->change == "close") {
        // Clearing the focus here does not notify.
        if (focused_ && focused_->id == event->container.id)
            focused_.reset(); // unknown until the next focus event
    } else if (event->change == "title") {
        // A new title updates the stored window without notifying.
        if (focused_ && focused_->id == event->container.id)
            focused_->window.title = event->container.window.title;
    }
}

void SwayForegroundSource::focus(std::optional<SwayWindow> window) {
    // An empty window clears focused_ without notifying; a tree with no focused window does this.
    const bool changed = window.has_value() && (!focused_ || focused_->id != window->id ||
                                                focused_->window != window->window);
    focused_ = std::move(window);
    if (changed)
        notifyChanged();
}

// Every loss passes through here: the socket is closed, the focus is forgotten, and the retry
// delay grows with each failure.
void SwayForegroundSource::drop() {
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    focused_.reset();
    if (!toldLost_) {
        qCWarning(lcForeground) << "sway's IPC socket" << socket_.c_str()
                                << "does not answer; trying again";
        toldLost_ = true;
    }
    ++failures_;
    retry_->start(RetryDelay(failures_));
}

} // namespace vornik
