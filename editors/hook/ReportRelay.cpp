#include "editors/hook/ReportRelay.h"

#include "controls/MessageWindow.h"
#include "editors/hook/HookExports.h"
#include "platform/CrossThread.h"

#include <QMetaObject>

namespace vornik {

ReportRelay::ReportRelay(QWidget* window)
    : window_(window) {
    if (window != nullptr && window->thread() != thread())
        moveToThread(window->thread());
}

void ReportRelay::post(const HookReport& report) {
    handOver(this);
    QMetaObject::invokeMethod(
        this, [this, report] { deliver(report); }, Qt::QueuedConnection);
}

void ReportRelay::deliver(const HookReport& report) {
    takeOver(this);
    // Already on the window's thread, behind the events queued before it: the
    // message is handled here as it would be when posted, and none is left in
    // the queue once the hook is removed.
    if (window_)
        SendMessage(window_, kHookReport, report.wParam, report.lParam);
}

} // namespace vornik
