#pragma once

#include "controls/MessageWindow.h"
#include "editors/hook/HookExports.h"
#include "editors/hook/HookReport.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace vornik::test {

// A window that takes numbered messages and keeps every hook report it gets.
class ReportWindow : public QWidget, public MessageReceiver {
public:
    std::vector<HookReport> reports;
    // Runs after each report is kept.
    std::function<void()> onReport;

    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        if (message == kHookReport) {
            reports.push_back({wParam, lParam});
            if (onReport)
                onReport();
        }
        return 0;
    }
};

} // namespace vornik::test
