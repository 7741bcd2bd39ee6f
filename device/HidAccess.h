#pragma once

#include <QEvent>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace vornik {

// The HID access layer: the six operations the keyboard link is built on.
// One implementation per transport: the real keyboard through hidraw, the
// keyboard simulator through a socket, and a scripted fake for tests.

#pragma pack(push, 1)
// Which device and which of its top-level collections to open: the record
// _DEVICE_FILTER, byte for byte.
struct DEVICE_FILTER {
    std::uint32_t vendorId;
    std::uint32_t productId;
    std::uint32_t entryCount;     // entries that follow, at most 10
    std::uint32_t entries[10][2]; // {usage, usage page}
};
static_assert(sizeof(DEVICE_FILTER) == 23 * 4);

// One collection opened or closed; posted with the notification message: the
// record _DEVICE_STATE, byte for byte.
struct DEVICE_STATE {
    std::uint32_t event;     // 1 opened, 0 closed
    std::uint32_t deviceId;  // low 16 bits: the handle for write and read
    std::uint32_t usageWord; // high 16 bits: usage
    std::uint32_t usagePage; // low 16 bits: usage page
};
static_assert(sizeof(DEVICE_STATE) == 16);
#pragma pack(pop)

inline constexpr std::uint32_t kDeviceOpened = 1;
inline constexpr std::uint32_t kDeviceClosed = 0;

[[nodiscard]] inline std::uint16_t stateHandle(const DEVICE_STATE& s) {
    return static_cast<std::uint16_t>(s.deviceId & 0xFFFF);
}
[[nodiscard]] inline std::uint16_t stateUsage(const DEVICE_STATE& s) {
    return static_cast<std::uint16_t>(s.usageWord >> 16);
}
[[nodiscard]] inline std::uint16_t stateUsagePage(const DEVICE_STATE& s) {
    return static_cast<std::uint16_t>(s.usagePage & 0xFFFF);
}
// Whether the filter lists the collection {usage, usage page}.
[[nodiscard]] bool filterListsCollection(const DEVICE_FILTER& filter, std::uint16_t usage,
                                         std::uint16_t usagePage);

[[nodiscard]] DEVICE_STATE makeDeviceState(std::uint32_t event, std::uint16_t handle,
                                           std::uint16_t usage, std::uint16_t usagePage);

// The notification a transport posts to the window given to start(): the
// window's event() receives it on its own thread, with the state by value.
class DeviceNotifyEvent : public QEvent {
public:
    static QEvent::Type eventType();
    DeviceNotifyEvent(std::uint32_t message, std::int64_t wParam, const DEVICE_STATE& state);

    std::uint32_t message;
    std::int64_t wParam;
    DEVICE_STATE state;
};

// Every input report of an opened collection: its handle, the report with
// its id in byte 0. May run on a thread of the transport.
using HidInputCallback =
    std::function<void(std::uint32_t handle, const std::uint8_t* buffer, std::size_t length)>;

class HidAccess {
public:
    virtual ~HidAccess() = default;

    // Closes everything start() opened; closures are not notified.
    virtual void stop() = 0;
    // The next start matches only this device and these collections.
    virtual void setFilter(const DEVICE_FILTER& filter) = 0;
    // A null callback detaches.
    virtual void setCallback(HidInputCallback callback) = 0;
    // Opens every matching collection present and follows arrivals and
    // removals, posting `message` (wParam 1) to `window` for each opened or
    // closed collection. False when the transport cannot run at all.
    virtual bool start(QObject* window, std::uint32_t message) = 0;
    // One report, report id in byte 0. False for handle 0, an unknown or
    // closed handle, or a failed transfer.
    virtual bool write(std::uint16_t handle, std::span<const std::uint8_t> report) = 0;
    // One reply report into `buffer`, whose byte 0 holds the report id asked for.
    virtual bool read(std::uint16_t handle, std::span<std::uint8_t> buffer) = 0;
};

// The transport named by $VORNIK_HID: unset or "hidraw" for the keyboard
// itself, "sim:<socket path>" for the keyboard simulator.
[[nodiscard]] std::unique_ptr<HidAccess> createHidAccessFromEnvironment();

} // namespace vornik
