#pragma once

#include "platform/BusWindow.h"

#include <cstdint>
#include <vector>

namespace vornik::test {

struct Received {
    std::uint32_t message;
    std::int64_t wParam;
    std::int64_t lParam;
    bool operator==(const Received&) const = default;
};

// A bus window that keeps every message and timer tick it gets, and answers
// Send with wParam x lParam.
class RecordingWindow : public BusWindow {
public:
    using BusWindow::BusWindow;
    std::vector<Received> received;
    std::vector<unsigned> ticks;

protected:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        received.push_back({message, wParam, lParam});
        return wParam * lParam;
    }
    void timerTick(unsigned id) override { ticks.push_back(id); }
};

} // namespace vornik::test
