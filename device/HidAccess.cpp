/*
 * Helpers shared by the transports: the filter lookup, packing a DEVICE_STATE, and the Qt event
 * that carries it to the window.
 */
#include "HidAccess.h"

#include "platform/CrossThread.h"

#include <algorithm>

namespace vornik {

bool filterListsCollection(const DEVICE_FILTER& filter, std::uint16_t usage,
                           std::uint16_t usagePage) {
    // entryCount is capped at the array's 10 rows, so a larger count never reads past entries.
    const std::uint32_t count = std::min<std::uint32_t>(filter.entryCount, 10);
    for (std::uint32_t i = 0; i < count; ++i)
        if (filter.entries[i][0] == usage && filter.entries[i][1] == usagePage)
            return true;
    return false;
}

DEVICE_STATE makeDeviceState(std::uint32_t event, std::uint16_t handle, std::uint16_t usage,
                             std::uint16_t usagePage) {
    // Usage goes into the high half of the word, which stateUsage shifts back; for example, usage
    // 3 gives 0x00030000.
    return {event, handle, static_cast<std::uint32_t>(usage) << 16, usagePage};
}

QEvent::Type DeviceNotifyEvent::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

DeviceNotifyEvent::DeviceNotifyEvent(std::uint32_t message, std::int64_t wParam,
                                     const DEVICE_STATE& state)
    : QEvent(eventType())
    , message(message)
    , wParam(wParam)
    , state(state) {
    handOver(this); // made on a transport's thread, read on the driver's
}

} // namespace vornik
