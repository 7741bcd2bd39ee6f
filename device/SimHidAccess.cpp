/*
 * Makes the keyboard simulator's socket look like a HID device. A timer retries the connection
 * until one succeeds. A reader thread then turns the simulator's frames into open and close
 * notifications, input callbacks and replies. Calls from the owning thread send a request frame
 * and block on the condition variable until the matching reply arrives, the connection drops, or
 * 2000 ms pass. When the reader ends, it queues onConnectionLost on the owner's thread. That
 * handler tears the connection down, reports every collection closed, and restarts the timer if
 * start() is still in effect.
 */
#include "SimHidAccess.h"

#include "device/SimWire.h"
#include "platform/Trace.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

#include <sys/socket.h>
#include <unistd.h>

namespace vornik {

SimHidAccess::SimHidAccess(std::string socketPath)
    : socketPath_(std::move(socketPath)) {
    // The timer runs only while disconnected. start() and onConnectionLost start it, and
    // tryConnect stops it once connected.
    reconnectTimer_.setInterval(kReconnectMs);
    connect(&reconnectTimer_, &QTimer::timeout, this, &SimHidAccess::tryConnect);
}

SimHidAccess::~SimHidAccess() {
    // Joins the reader before the members it uses are destroyed. No close events are posted from
    // here.
    stop();
}

void SimHidAccess::setFilter(const DEVICE_FILTER& filter) {
    std::lock_guard lock(mutex_);
    filter_ = filter;
}

void SimHidAccess::setCallback(HidInputCallback callback) {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
}

bool SimHidAccess::filterAccepts(const Collection& c) const {
    // The filter must name exactly this vendor and product pair; any other pair hides every
    // simulated collection.
    if (filter_.vendorId != 0x258A || filter_.productId != 0x0090)
        return false; // the simulator is this one keyboard
    return filterListsCollection(filter_, c.usage, c.usagePage);
}

void SimHidAccess::notify(std::uint32_t event, std::uint16_t handle, const Collection& c) {
    std::lock_guard lock(mutex_);
    // Checked under mutex_ because the reader thread also posts here. Qt takes ownership of the
    // posted event.
    if (window_)
        QCoreApplication::postEvent(
            window_, new DeviceNotifyEvent(message_, 1,
                                           makeDeviceState(event, handle, c.usage, c.usagePage)));
}

bool SimHidAccess::start(QObject* window, std::uint32_t message) {
    {
        std::lock_guard lock(mutex_);
        window_ = window;
        message_ = message;
    }
    // The timer starts first, so a failed first attempt is retried. start() succeeds even when no
    // simulator is listening.
    reconnectTimer_.start();
    tryConnect();
    return true;
}

void SimHidAccess::stop() {
    // Stopping the timer first keeps a new connection from being opened while this one is torn
    // down. window_ is cleared only after disconnect has joined the reader, so the reader can no
    // longer post to it.
    reconnectTimer_.stop();
    disconnect(false);
    std::lock_guard lock(mutex_);
    window_ = nullptr;
}

void SimHidAccess::tryConnect() {
    {
        std::lock_guard lock(mutex_);
        if (fd_ >= 0)
            return;
    }
    if (reader_.joinable())
        reader_.join(); // the last connection's reader has ended
    const int fd = simwire::connectTo(socketPath_);
    if (fd < 0)
        return;
    // The hello frame declares the host role and protocol version. If it cannot be sent, the
    // socket is closed and the next timer tick tries again.
    const std::uint8_t hello[] = {simwire::kProtocolVersion};
    if (!simwire::sendFrame(fd, simwire::kHello, hello)) {
        ::close(fd);
        return;
    }
    qCDebug(lcDevice) << "connected to the keyboard simulator at" << socketPath_.c_str();
    {
        std::lock_guard lock(mutex_);
        // fd_ is published before the reader starts, so request() can use it at once.
        fd_ = fd;
    }
    // The reader keeps its own copy of fd, which it later reports as lostFd_ so a stale loss can
    // be told apart.
    reader_ = std::thread([this, fd] { readerLoop(fd); });
    // Connected, there is nothing to retry until the connection is lost.
    reconnectTimer_.stop();
}

void SimHidAccess::disconnect(bool notifyClosures) {
    int fd = -1;
    {
        std::lock_guard lock(mutex_);
        // The exchange makes a second disconnect a no-op on the socket. shutdown makes the
        // reader's recv return 0. notify_all wakes a waiting request, whose predicate then sees
        // fd_ < 0.
        fd = std::exchange(fd_, -1);
        if (fd >= 0)
            ::shutdown(fd, SHUT_RDWR); // ends the reader's recv
        replyArrived_.notify_all();
    }
    if (reader_.joinable())
        reader_.join();
    // Closed only after the join, so the descriptor number cannot be reused while the reader still
    // reads it.
    if (fd >= 0)
        ::close(fd);
    std::map<std::uint16_t, Collection> closed;
    {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock, but notified outside it, because notify locks mutex_ itself.
        closed.swap(collections_);
    }
    if (notifyClosures)
        for (const auto& [handle, c] : closed)
            notify(kDeviceClosed, handle, c);
}

void SimHidAccess::onConnectionLost() {
    {
        std::lock_guard lock(mutex_);
        if (fd_ < 0 || fd_ != lostFd_)
            return; // already handled (stop or reconnect)
    }
    qCDebug(lcDevice) << "the keyboard simulator went away";
    disconnect(true);
    bool started = false;
    {
        std::lock_guard lock(mutex_);
        started = window_ != nullptr;
    }
    // The timer restarts only if start() ran and stop() has not cleared window_ since.
    if (started)
        reconnectTimer_.start();
}

void SimHidAccess::readerLoop(int fd) {
    simwire::FrameReader reader;
    while (auto frame = simwire::receiveFrame(fd, reader)) {
        const auto& p = frame->payload;
        switch (frame->type) {
        case simwire::kOpened: {
            // The payload is handle, usage, usagePage. A short payload reads as 0 through readU16,
            // and handle 0 is dropped below.
            const Collection c{simwire::readU16(p, 2), simwire::readU16(p, 4)};
            const std::uint16_t handle = simwire::readU16(p, 0);
            {
                std::lock_guard lock(mutex_);
                if (handle == 0 || !filterAccepts(c))
                    break;
                // An open for a handle already known replaces its collection.
                collections_[handle] = c;
            }
            notify(kDeviceOpened, handle, c);
            break;
        }
        case simwire::kClosed: {
            const std::uint16_t handle = simwire::readU16(p, 0);
            std::optional<Collection> closed;
            {
                std::lock_guard lock(mutex_);
                if (const auto it = collections_.find(handle); it != collections_.end()) {
                    closed = it->second;
                    collections_.erase(it);
                }
            }
            if (closed)
                notify(kDeviceClosed, handle, *closed);
            break;
        }
        case simwire::kInput: {
            const std::uint16_t handle = simwire::readU16(p, 0);
            // The callback is copied under the lock and run without it, so it may call write() or
            // read(), which take mutex_.
            HidInputCallback callback;
            {
                std::lock_guard lock(mutex_);
                if (collections_.contains(handle))
                    callback = callback_;
            }
            if (callback && p.size() > 2)
                callback(handle, p.data() + 2, p.size() - 2);
            break;
        }
        case simwire::kWriteReply:
        case simwire::kReadReply: {
            std::lock_guard lock(mutex_);
            // Only the reply type a request is waiting for is kept. A late reply after a timeout,
            // or a duplicate, is dropped because awaitedReply_ is already 0.
            if (awaitedReply_ == frame->type) {
                reply_ = p;
                awaitedReply_ = 0;
                replyArrived_.notify_all();
            }
            break;
        }
        default:
            break; // unknown frames are skipped
        }
    }
    {
        std::lock_guard lock(mutex_);
        // Recorded before queueing, so onConnectionLost can check it against fd_.
        lostFd_ = fd;
    }
    QMetaObject::invokeMethod(this, "onConnectionLost", Qt::QueuedConnection);
}

std::optional<std::vector<std::uint8_t>>
SimHidAccess::request(std::uint8_t type, std::span<const std::uint8_t> payload,
                      std::uint8_t replyType) {
    // requestMutex_ keeps one request on the wire. mutex_ is a unique_lock because wait_for
    // releases it while waiting, which lets the reader store the reply.
    std::lock_guard requestLock(requestMutex_);
    std::unique_lock lock(mutex_);
    if (fd_ < 0)
        return std::nullopt;
    awaitedReply_ = replyType;
    reply_.reset();
    if (!simwire::sendFrame(fd_, type, payload)) {
        awaitedReply_ = 0;
        return std::nullopt;
    }
    const bool answered = replyArrived_.wait_for(lock, std::chrono::milliseconds(kReplyTimeoutMs),
                                                 [&] { return reply_ || fd_ < 0; });
    awaitedReply_ = 0;
    if (!answered || !reply_)
        return std::nullopt;
    return std::move(reply_);
}

bool SimHidAccess::write(std::uint16_t handle, std::span<const std::uint8_t> report) {
    {
        std::lock_guard lock(mutex_);
        if (handle == 0 || !collections_.contains(handle))
            return false;
    }
    std::vector<std::uint8_t> payload;
    simwire::appendU16(payload, handle);
    payload.insert(payload.end(), report.begin(), report.end());
    const auto reply = request(simwire::kWrite, payload, simwire::kWriteReply);
    // The reply's first byte is the ok flag, so an empty reply counts as failure.
    return reply && !reply->empty() && (*reply)[0] != 0;
}

bool SimHidAccess::read(std::uint16_t handle, std::span<std::uint8_t> buffer) {
    {
        std::lock_guard lock(mutex_);
        if (handle == 0 || buffer.empty() || !collections_.contains(handle))
            return false;
    }
    std::vector<std::uint8_t> payload;
    simwire::appendU16(payload, handle);
    // The requested length is capped at 16 bits, and buffer[0] travels as the report id. A 65-byte
    // buffer starting with 6 sends the handle, then 65, then 6.
    simwire::appendU16(payload,
                       static_cast<std::uint16_t>(std::min<std::size_t>(buffer.size(), 0xFFFF)));
    payload.push_back(buffer[0]);
    const auto reply = request(simwire::kRead, payload, simwire::kReadReply);
    if (!reply || reply->empty() || (*reply)[0] == 0)
        return false;
    // The buffer is zeroed first and the reply bytes after the ok flag are copied, cut to the
    // buffer's size. The reply {1, a, b} into 4 bytes leaves a b 0 0.
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    std::copy_n(reply->begin() + 1, std::min(reply->size() - 1, buffer.size()), buffer.begin());
    return true;
}

} // namespace vornik
