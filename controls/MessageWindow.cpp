/*
 * Delivers numbered messages to widgets that also derive from MessageReceiver, found by
 * dynamic_cast, either at once or queued behind the receiver's pending events. A widget pointer
 * can also pass through a message parameter as an integer and back.
 */
#include "controls/MessageWindow.h"

#include <QMetaObject>

namespace vornik {

std::int64_t SendMessage(QWidget* receiver, std::uint32_t message, std::int64_t wParam,
                         std::int64_t lParam) {
    auto* handler = dynamic_cast<MessageReceiver*>(receiver);
    return handler ? handler->windowMessage(message, wParam, lParam) : 0;
}

void PostMessage(QWidget* receiver, std::uint32_t message, std::int64_t wParam,
                 std::int64_t lParam) {
    // A widget that is not a MessageReceiver gets nothing queued.
    if (!dynamic_cast<MessageReceiver*>(receiver))
        return;
    // The receiver as context: Qt drops the call when it is destroyed first.
    QMetaObject::invokeMethod(
        receiver,
        [receiver, message, wParam, lParam] {
            // The type is checked again at delivery time, so the handler is called only if the
            // widget is still a MessageReceiver when the queued call runs.
            if (auto* handler = dynamic_cast<MessageReceiver*>(receiver))
                handler->windowMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

std::int64_t windowParam(const QWidget* window) {
    // The pointer goes through intptr_t, so windowFromParam returns exactly the same address.
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(window));
}

QWidget* windowFromParam(std::int64_t param) {
    return reinterpret_cast<QWidget*>(static_cast<std::intptr_t>(param));
}

} // namespace vornik
