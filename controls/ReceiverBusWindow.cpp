/*
 * A bus window tied by reference to a MessageReceiver. Both constructors only store the receiver,
 * and every message handed to windowMessage goes to it unchanged, with its result. The receiver
 * must outlive this window.
 */
#include "controls/ReceiverBusWindow.h"

namespace vornik {

ReceiverBusWindow::ReceiverBusWindow(const QString& title, MessageReceiver& receiver,
                                     QObject* owner)
    : BusWindow(title, owner)
    , receiver_(receiver) {}

ReceiverBusWindow::ReceiverBusWindow(BusWindow& topLevel, const QString& childTitle,
                                     MessageReceiver& receiver)
    : BusWindow(topLevel, childTitle)
    , receiver_(receiver) {}

std::int64_t ReceiverBusWindow::windowMessage(std::uint32_t message, std::int64_t wParam,
                                              std::int64_t lParam) {
    return receiver_.windowMessage(message, wParam, lParam);
}

} // namespace vornik
