#pragma once

#include "platform/WindowName.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Calls that reach windows of any process on the session bus, the stand-ins
// for finding, posting, sending, copy-data and broadcasting. A window of the
// calling process is reached directly, without a round trip over the bus.
namespace vornik {

enum class BusStatus {
    Ok,
    NotFound, // no window with that title (or child) exists
    NoBus,    // no session bus to talk to
    Failed,   // the window exists but the call failed (timeout, error reply)
};

[[nodiscard]] QString busStatusText(BusStatus status);

struct BusCallResult {
    BusStatus status = BusStatus::Failed;
    std::int64_t value = 0;
    QString error; // the bus's message when status is Failed

    [[nodiscard]] bool ok() const { return status == BusStatus::Ok; }
};

// Waits used by calls that wait for the window's answer.
inline constexpr int kDefaultSendTimeoutMs = 25000;

[[nodiscard]] bool windowExists(const WindowAddress& window);
// Never waits for the window: the message is queued behind what it already has.
BusStatus postWindowMessage(const WindowAddress& window, std::uint32_t message, std::int64_t wParam,
                            std::int64_t lParam);
BusCallResult sendWindowMessage(const WindowAddress& window, std::uint32_t message,
                                std::int64_t wParam, std::int64_t lParam,
                                int timeoutMs = kDefaultSendTimeoutMs);
BusCallResult copyDataToWindow(const WindowAddress& window, std::int64_t wParam, std::uint64_t tag,
                               const QByteArray& data, int timeoutMs = kDefaultSendTimeoutMs);
// Sends the registered message `name` to every top-level window, the sender's included.
BusStatus broadcastWindowMessage(const QString& name, std::int64_t wParam, std::int64_t lParam);
// Waits until everything this process posted or broadcast has reached the
// bus; a program that posts and then exits calls it last.
void flushBus();
// Titles of every top-level window on the bus, sorted.
[[nodiscard]] QStringList busWindowTitles();

} // namespace vornik
