#pragma once

#include "device/HidAccess.h"

#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vornik {

// The keyboard simulator as a transport: vornik-kbsim reached through its
// Unix socket. Like the real keyboard it may come and go: while the socket is
// missing the transport keeps trying to connect, and a lost connection closes
// every collection.
//
// Threads: the owner's thread makes every call and runs the reconnect timer;
// one reader thread per connection takes the simulator's frames. What both
// use (the socket, the collections, the filter, the window to notify, the
// callback and the awaited reply) is guarded by mutex_. The window outlives
// the reader: stop() joins it before the window is let go.
class SimHidAccess : public QObject, public HidAccess {
    Q_OBJECT

public:
    explicit SimHidAccess(std::string socketPath);
    ~SimHidAccess() override;

    void stop() override;
    void setFilter(const DEVICE_FILTER& filter) override;
    void setCallback(HidInputCallback callback) override;
    bool start(QObject* window, std::uint32_t message) override;
    bool write(std::uint16_t handle, std::span<const std::uint8_t> report) override;
    bool read(std::uint16_t handle, std::span<std::uint8_t> buffer) override;

    // How long a request waits for the simulator's answer.
    static constexpr int kReplyTimeoutMs = 2000;
    static constexpr int kReconnectMs = 250;

private:
    struct Collection {
        std::uint16_t usage;
        std::uint16_t usagePage;
    };
    void tryConnect();
    void disconnect(bool notifyClosures);
    void readerLoop(int fd);
    // Queued by the reader when its connection ends (lostFd_ says which).
    Q_INVOKABLE void onConnectionLost();
    std::optional<std::vector<std::uint8_t>>
    request(std::uint8_t type, std::span<const std::uint8_t> payload, std::uint8_t replyType);
    void notify(std::uint32_t event, std::uint16_t handle, const Collection& c);
    // Called with mutex_ held.
    [[nodiscard]] bool filterAccepts(const Collection& c) const;

    std::string socketPath_;
    QTimer reconnectTimer_;

    // Shared with the reader thread.
    std::mutex mutex_;
    QObject* window_ = nullptr;
    std::uint32_t message_ = 0;
    DEVICE_FILTER filter_{};
    std::condition_variable replyArrived_;
    int fd_ = -1;
    std::thread reader_;
    HidInputCallback callback_;
    std::map<std::uint16_t, Collection> collections_;
    std::uint8_t awaitedReply_ = 0;
    int lostFd_ = -1;
    std::optional<std::vector<std::uint8_t>> reply_;
    std::mutex requestMutex_; // one request on the wire at a time
};

} // namespace vornik
