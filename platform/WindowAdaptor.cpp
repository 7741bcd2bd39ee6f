#include "WindowAdaptor.h"

#include "platform/BusWindow.h"

namespace vornik {

WindowAdaptor::WindowAdaptor(BusWindow* window)
    : QDBusAbstractAdaptor(window)
    , window_(window) {}

// A bus call is already queued on the window's thread when it arrives here,
// behind everything that came before it, so each one runs its handler now.
void WindowAdaptor::Post(uint message, qlonglong wParam, qlonglong lParam) {
    window_->dispatch(message, wParam, lParam);
}

qlonglong WindowAdaptor::Send(uint message, qlonglong wParam, qlonglong lParam) {
    return window_->dispatch(message, wParam, lParam);
}

qlonglong WindowAdaptor::CopyData(qlonglong wParam, qulonglong tag, const QByteArray& data) {
    return window_->sendCopyData(wParam, tag, data);
}

} // namespace vornik
