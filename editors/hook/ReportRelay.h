#pragma once

#include "editors/hook/HookReport.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vornik {

// Carries reports from the thread that reads the input to the installed
// window's thread, in order. Posting to the window itself from another thread
// could race with its destruction; this object lives as long as the hook on
// the window's thread, and checks there that the window still exists.
class ReportRelay final : public QObject {
public:
    explicit ReportRelay(QWidget* window);

    // From any thread; the window handles the report as a posted kHookReport.
    void post(const HookReport& report);

private:
    void deliver(const HookReport& report);

    QPointer<QWidget> window_;
};

} // namespace vornik
