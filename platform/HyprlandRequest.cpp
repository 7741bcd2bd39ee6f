/*
 * Sends one request over a Hyprland socket and delivers the reply asynchronously through the Done
 * callback, at most once. The constructor connects and writes the request. A QSocketNotifier then
 * drives readAvailable, which collects bytes until the peer closes. A single-shot timer ends the
 * request with no reply when the limit passes. finish hands the result over after abandon has
 * released the socket, the timer and the callback.
 */
#include "HyprlandRequest.h"

#include "platform/HyprlandSockets.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace vornik {

namespace {

// One window's JSON is a kilobyte or so.
constexpr std::size_t kMaxReply = 1024u * 1024u;

} // namespace

HyprlandRequest::HyprlandRequest(const std::filesystem::path& socket, std::string_view request,
                                 std::chrono::milliseconds limit, Done done, QObject* parent)
    : QObject(parent)
    , deadline_(std::make_unique<QTimer>())
    , done_(std::move(done)) {
    deadline_->setSingleShot(true);
    QObject::connect(deadline_.get(), &QTimer::timeout, this, [this] { finish(std::nullopt); });
    fd_ = ConnectHyprlandSocket(socket);
    if (fd_ < 0 || !WriteHyprlandRequest(fd_, request)) {
        deadline_->start(0); // the failure is told from the event loop too
        return;
    }
    deadline_->start(limit);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this,
                     [this] { readAvailable(); });
}

HyprlandRequest::~HyprlandRequest() {
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

void HyprlandRequest::readAvailable() {
    char bytes[65536];
    // Drains the non-blocking socket until it would block; the loop also ends once finish has set
    // fd_ to -1.
    while (fd_ >= 0) {
        const ssize_t got = ::read(fd_, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // A read error, or a reply growing past kMaxReply (1,048,576 bytes), ends with no reply;
        // for example, 1,048,000 bytes held plus a 1,000-byte read gives 1,049,000, which is over
        // the limit.
        if (got < 0 || reply_.size() + static_cast<std::size_t>(got) > kMaxReply) {
            finish(std::nullopt);
            return;
        }
        // End of stream means the whole answer has arrived, since the request socket answers one
        // request per connection.
        if (got == 0) {
            finish(std::move(reply_));
            return;
        }
        reply_.append(bytes, static_cast<std::size_t>(got));
    }
}

void HyprlandRequest::abandon() {
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    deadline_->stop();
    done_ = nullptr;
}

void HyprlandRequest::finish(std::optional<std::string> reply) {
    // done_ is taken out before abandon clears it, so the callback runs after the socket and the
    // timer have been released.
    Done done = std::move(done_);
    abandon();
    if (done)
        done(std::move(reply));
}

} // namespace vornik
