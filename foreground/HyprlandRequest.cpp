/*
 * Runs one Hyprland request without blocking. The constructor connects to the socket and writes
 * the request. The deadline timer and the socket notifier then race: the reply arrives when the
 * peer closes, or nothing arrives on timeout or error. finish sends the outcome on once. abandon
 * closes the socket and clears the callback.
 */
#include "HyprlandRequest.h"

#include "foreground/HyprlandSockets.h"
#include "foreground/LocalSocket.h"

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
    fd_ = ConnectLocalSocket(socket);
    if (fd_ < 0 || !WriteToLocalSocket(fd_, request)) {
        // A zero timeout makes done run from the event loop, never inside the constructor.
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
    const SocketRead end = ReadFromLocalSocket(fd_, [this](std::string_view bytes) {
        // Returning false stops the read, so a reply over kMaxReply ends with nothing.
        if (reply_.size() + bytes.size() > kMaxReply)
            return false;
        reply_.append(bytes);
        return true;
    });
    if (end == SocketRead::Closed)
        finish(std::move(reply_));
    else if (end != SocketRead::WouldBlock)
        finish(std::nullopt);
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
    // The callback is moved out before abandon clears done_, so it survives. The callback may then
    // deleteLater this request.
    Done done = std::move(done_);
    abandon();
    if (done)
        done(std::move(reply));
}

} // namespace vornik
