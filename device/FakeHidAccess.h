#pragma once

#include "base/Clock.h"
#include "device/HidAccess.h"

#include <QPointer>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace vornik {

// The access layer for tests: collections that a test plugs and removes,
// input reports it injects, replies it queues, and a log of every write with
// the clock time at which it was made. It never touches a real device.
//
// Threads: the test's thread drives it and delivers input on the calling
// thread; the lists it keeps are guarded by mutex_ so that a test may inject
// from a thread of its own.
class FakeHidAccess : public HidAccess {
public:
    explicit FakeHidAccess(Clock& clock);

    struct Write {
        Clock::Duration time;
        std::uint16_t handle;
        std::vector<std::uint8_t> bytes;
    };

    // A collection appears: notified at once when started (and matching the
    // filter), else at the next start. Returns its handle.
    std::uint16_t plug(std::uint16_t usage, std::uint16_t usagePage = 0xFF00,
                       std::uint16_t vendorId = 0x258A, std::uint16_t productId = 0x0090);
    // The keyboard's five vendor collections, usages 1 to 5.
    std::vector<std::uint16_t> plugKeyboard();
    void unplug(std::uint16_t handle);
    void unplugAll();
    // Re-announces a collection that is already open (a reopened node).
    void reannounce(std::uint16_t handle);

    // An input report from a collection, delivered to the callback at once on
    // the calling thread, as the access layer's reader thread would.
    void input(std::uint16_t handle, std::vector<std::uint8_t> report);
    // The next read from `handle` gets these bytes.
    void queueReply(std::uint16_t handle, std::vector<std::uint8_t> reply);
    void setStartResult(bool result) { startResult_ = result; }
    void setWritesFail(bool fail) { writesFail_ = fail; }

    [[nodiscard]] std::vector<Write> writes() const;
    void clearWrites();
    [[nodiscard]] int stopCount() const { return stops_; }

    void stop() override;
    void setFilter(const DEVICE_FILTER& filter) override;
    void setCallback(HidInputCallback callback) override;
    bool start(QObject* window, std::uint32_t message) override;
    bool write(std::uint16_t handle, std::span<const std::uint8_t> report) override;
    bool read(std::uint16_t handle, std::span<std::uint8_t> buffer) override;

private:
    struct Collection {
        std::uint16_t usage;
        std::uint16_t usagePage;
        std::uint16_t vendorId;
        std::uint16_t productId;
        bool open = false;
    };
    bool matchesFilter(const Collection& c) const;
    void notify(std::uint32_t event, std::uint16_t handle, const Collection& c);
    bool isOpen(std::uint16_t handle) const;

    Clock& clock_;
    mutable std::mutex mutex_;
    std::map<std::uint16_t, Collection> collections_;
    std::map<std::uint16_t, std::deque<std::vector<std::uint8_t>>> replies_;
    std::vector<Write> writes_;
    DEVICE_FILTER filter_{};
    HidInputCallback callback_;
    QPointer<QObject> window_;
    std::uint32_t message_ = 0;
    bool started_ = false;
    bool startResult_ = true;
    bool writesFail_ = false;
    int stops_ = 0;
    std::uint16_t nextHandle_ = 1;
};

} // namespace vornik
