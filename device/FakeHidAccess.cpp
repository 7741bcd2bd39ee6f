/*
 * A scripted HidAccess for tests. Collections live in collections_ keyed by handle, and opening
 * one just flags it and posts the DeviceNotifyEvent a real transport would. start opens each
 * matching collection present, and plug opens new ones at once while started; stop marks all of
 * them closed without notices. Writes are logged with the clock time, reads pop replies queued per
 * handle, and input goes straight to the callback.
 */
#include "FakeHidAccess.h"

#include <QCoreApplication>

#include <algorithm>

namespace vornik {

FakeHidAccess::FakeHidAccess(Clock& clock)
    : clock_(clock) {}

bool FakeHidAccess::matchesFilter(const Collection& c) const {
    if (c.vendorId != filter_.vendorId || c.productId != filter_.productId)
        return false;
    return filterListsCollection(filter_, c.usage, c.usagePage);
}

void FakeHidAccess::notify(std::uint32_t event, std::uint16_t handle, const Collection& c) {
    if (window_)
        QCoreApplication::postEvent(
            window_, new DeviceNotifyEvent(message_, 1,
                                           makeDeviceState(event, handle, c.usage, c.usagePage)));
}

std::uint16_t FakeHidAccess::plug(std::uint16_t usage, std::uint16_t usagePage,
                                  std::uint16_t vendorId, std::uint16_t productId) {
    std::lock_guard lock(mutex_);
    const std::uint16_t handle = nextHandle_++;
    Collection& c = collections_[handle] = {usage, usagePage, vendorId, productId};
    if (started_ && matchesFilter(c)) {
        c.open = true;
        notify(kDeviceOpened, handle, c);
    }
    return handle;
}

std::vector<std::uint16_t> FakeHidAccess::plugKeyboard() {
    std::vector<std::uint16_t> handles;
    // Uses plug's default usage page and ids for each collection.
    for (std::uint16_t usage = 1; usage <= 5; ++usage)
        handles.push_back(plug(usage));
    return handles;
}

void FakeHidAccess::unplug(std::uint16_t handle) {
    std::lock_guard lock(mutex_);
    const auto it = collections_.find(handle);
    if (it == collections_.end())
        return;
    // Only a collection that was opened gets a close notice. One that never matched the filter
    // disappears silently.
    if (it->second.open)
        notify(kDeviceClosed, handle, it->second);
    collections_.erase(it);
}

void FakeHidAccess::unplugAll() {
    // Handles are copied first because unplug takes mutex_ itself and erases from the map that
    // would be walked.
    std::vector<std::uint16_t> handles;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [handle, c] : collections_)
            handles.push_back(handle);
    }
    for (const auto handle : handles)
        unplug(handle);
}

void FakeHidAccess::reannounce(std::uint16_t handle) {
    std::lock_guard lock(mutex_);
    if (const auto it = collections_.find(handle); it != collections_.end() && it->second.open)
        notify(kDeviceOpened, handle, it->second);
}

void FakeHidAccess::input(std::uint16_t handle, std::vector<std::uint8_t> report) {
    HidInputCallback callback;
    {
        std::lock_guard lock(mutex_);
        const auto it = collections_.find(handle);
        if (it == collections_.end() || !it->second.open)
            return;
        // The callback is copied under the lock and called after the lock is released. A callback
        // that writes or reads through this object therefore does not block on mutex_.
        callback = callback_;
    }
    if (callback)
        callback(handle, report.data(), report.size());
}

void FakeHidAccess::queueReply(std::uint16_t handle, std::vector<std::uint8_t> reply) {
    std::lock_guard lock(mutex_);
    replies_[handle].push_back(std::move(reply));
}

std::vector<FakeHidAccess::Write> FakeHidAccess::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

void FakeHidAccess::clearWrites() {
    std::lock_guard lock(mutex_);
    writes_.clear();
}

void FakeHidAccess::stop() {
    std::lock_guard lock(mutex_);
    // Counted for stopCount. Collections stay plugged but are marked closed without close notices,
    // and a later start reopens and re-announces those that match.
    ++stops_;
    started_ = false;
    window_ = nullptr;
    for (auto& [handle, c] : collections_)
        c.open = false;
}

void FakeHidAccess::setFilter(const DEVICE_FILTER& filter) {
    std::lock_guard lock(mutex_);
    filter_ = filter;
}

void FakeHidAccess::setCallback(HidInputCallback callback) {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
}

bool FakeHidAccess::start(QObject* window, std::uint32_t message) {
    std::lock_guard lock(mutex_);
    // With setStartResult(false), start fails and leaves started_, the window and the collections
    // untouched.
    if (!startResult_)
        return false;
    started_ = true;
    window_ = window;
    message_ = message;
    for (auto& [handle, c] : collections_) {
        if (!c.open && matchesFilter(c)) {
            c.open = true;
            notify(kDeviceOpened, handle, c);
        }
    }
    return true;
}

// Callers must already hold mutex_, as write and read do.
bool FakeHidAccess::isOpen(std::uint16_t handle) const {
    const auto it = collections_.find(handle);
    return it != collections_.end() && it->second.open;
}

bool FakeHidAccess::write(std::uint16_t handle, std::span<const std::uint8_t> report) {
    std::lock_guard lock(mutex_);
    // Every write is logged, including ones that then report failure, so a test sees attempts on
    // closed handles too.
    writes_.push_back({clock_.now(), handle, {report.begin(), report.end()}});
    return handle != 0 && isOpen(handle) && !writesFail_;
}

bool FakeHidAccess::read(std::uint16_t handle, std::span<std::uint8_t> buffer) {
    std::lock_guard lock(mutex_);
    auto& queue = replies_[handle];
    if (handle == 0 || !isOpen(handle) || queue.empty())
        return false;
    const auto reply = std::move(queue.front());
    queue.pop_front();
    // The reply is zero-padded or cut to the buffer's size: a 3-byte reply read into 8 bytes
    // leaves bytes 3 to 7 zero.
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    std::copy_n(reply.begin(), std::min(reply.size(), buffer.size()), buffer.begin());
    return true;
}

} // namespace vornik
