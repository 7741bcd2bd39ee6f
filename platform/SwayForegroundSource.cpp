/*
 * Tracks the focused window of a sway compositor over its IPC socket. connectNow subscribes to
 * window events and asks for the whole tree; a socket notifier then calls readAvailable, which
 * cuts the byte stream into frames for handle. The tree reply sets the focus, and focus, close and
 * title events keep it current. Any failure goes through drop, which forgets the focus and arms a
 * single-shot retry whose delay grows with each failure in a row.
 */
#include "SwayForegroundSource.h"

#include "platform/SwayIpcSocket.h"
#include "platform/Trace.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace vornik {

namespace {

constexpr std::chrono::milliseconds kFirstRetry{250};
// A compositor that stays away costs one attempt this often.
constexpr std::chrono::milliseconds kLongestRetry{30000};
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
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

// Doubles for each failure after the first, up to the cap: 1 failure gives 250 ms, 3 give 1000 ms,
// and from the eighth on the delay is 30000 ms (250·2^7 = 32000 is capped). Doubling stops at the
// cap, so a large count cannot overflow.
std::chrono::milliseconds SwayForegroundSource::retryDelay(int failures) {
    std::chrono::milliseconds delay = kFirstRetry;
    for (int i = 1; i < failures && delay < kLongestRetry; ++i)
        delay *= 2;
    return std::min(delay, kLongestRetry);
}

std::optional<ForegroundWindow> SwayForegroundSource::current() {
    if (!focused_)
        return std::nullopt;
    return focused_->window;
}

void SwayForegroundSource::connectNow() {
    fd_ = ConnectSwaySocket(socket_);
    // Replies come in the order asked: the subscription's, then the tree.
    if (fd_ < 0 || !WriteSwayFrame(fd_, EncodeSwayIpcFrame(sway_ipc::kSubscribe, kWindowEvents)) ||
        !WriteSwayFrame(fd_, EncodeSwayIpcFrame(sway_ipc::kGetTree, {}))) {
        drop();
        return;
    }
    // A fresh reader drops any partial frame left over from the previous connection.
    reader_ = SwayIpcFrameReader();
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this,
                     [this] { readAvailable(); });
}

void SwayForegroundSource::readAvailable() {
    char bytes[65536];
    while (fd_ >= 0) {
        const ssize_t got = ::read(fd_, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        // The non-blocking socket is empty for now; the notifier calls again when more bytes
        // arrive.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // End of stream or any other read error means the compositor is gone.
        if (got <= 0) {
            drop();
            return;
        }
        reader_.append(std::string_view(bytes, static_cast<std::size_t>(got)));
        while (const auto frame = reader_.next())
            handle(*frame);
        if (reader_.broken()) {
            qCWarning(lcForeground) << "sway's IPC socket sent bytes that are not its framing";
            drop();
            return;
        }
    }
}

void SwayForegroundSource::handle(const SwayIpcFrame& frame) {
    if (frame.type == sway_ipc::kGetTree) {
        // The tree reply is taken as proof that the connection works; a recovery is logged only
        // after a failure.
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
        if (focused_ && focused_->id == event->container.id)
            focused_.reset(); // unknown until the next focus event
    } else if (event->change == "title") {
        if (focused_ && focused_->id == event->container.id)
            focused_->window.title = event->container.window.title;
    }
}

void SwayForegroundSource::focus(std::optional<SwayWindow> window) {
    // A focus with no window clears the current focus without notifying; a notification goes out
    // only for a different container or changed window details.
    const bool changed = window.has_value() && (!focused_ || focused_->id != window->id ||
                                                focused_->window != window->window);
    focused_ = std::move(window);
    if (changed)
        notifyChanged();
}

void SwayForegroundSource::drop() {
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    focused_.reset();
    // toldLost_ limits an absent compositor to one warning until a tree reply arrives again.
    if (!toldLost_) {
        qCWarning(lcForeground) << "sway's IPC socket" << socket_.c_str()
                                << "does not answer; trying again";
        toldLost_ = true;
    }
    ++failures_;
    retry_->start(retryDelay(failures_));
}

} // namespace vornik
