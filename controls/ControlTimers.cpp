/*
 * Provides two timer factories: one whose timers wrap a Qt timer of the event loop, and a manual
 * one whose timers only run inside advance(). Each manual timer keeps its period, due time and
 * active flag in an Entry that it shares with the factory's list. The list holds entries weakly,
 * so destroying a timer drops it from the schedule. The manual timers and their factory share one
 * clock, which start() reads to set the first due time and advance() moves forward.
 */
#include "controls/ControlTimers.h"

#include <QTimer>

#include <algorithm>

namespace vornik {

namespace {

class EventLoopTimer final : public ControlTimer {
public:
    explicit EventLoopTimer(std::function<void()> tick) {
        QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
    }
    void start(std::chrono::milliseconds period) override { timer_.start(period); }
    void stop() override { timer_.stop(); }
    [[nodiscard]] bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

class EventLoopTimers final : public TimerFactory {
public:
    std::unique_ptr<ControlTimer> create(std::function<void()> tick) override {
        return std::make_unique<EventLoopTimer>(std::move(tick));
    }
};

} // namespace

TimerFactory& eventLoopTimers() {
    // The wrapped QTimer's timeout signal calls the tick directly.
    static EventLoopTimers timers; // holds nothing: every timer is its own
    return timers;
}

struct ManualTimers::Entry {
    std::function<void()> tick;
    std::chrono::milliseconds period{0};
    std::chrono::milliseconds due{0};
    bool active = false;
};

namespace {

class ManualTimer final : public ControlTimer {
public:
    ManualTimer(std::shared_ptr<ManualTimers::Entry> entry,
                std::shared_ptr<std::chrono::milliseconds> now)
        : entry_(std::move(entry))
        , now_(std::move(now)) {}
    void start(std::chrono::milliseconds period) override {
        // A period below 1 ms is raised to 1 so that each tick moves the due time forward; with 0,
        // advance() would fire the same timer forever.
        entry_->period = std::max(period, std::chrono::milliseconds(1));
        entry_->due = *now_ + entry_->period;
        entry_->active = true;
    }
    void stop() override { entry_->active = false; }
    [[nodiscard]] bool isActive() const override { return entry_->active; }

private:
    std::shared_ptr<ManualTimers::Entry> entry_;
    std::shared_ptr<std::chrono::milliseconds> now_;
};

} // namespace

ManualTimers::ManualTimers()
    : entries_(std::make_shared<std::vector<std::weak_ptr<Entry>>>())
    , now_(std::make_shared<std::chrono::milliseconds>(0)) {}

ManualTimers::~ManualTimers() = default;

std::unique_ptr<ControlTimer> ManualTimers::create(std::function<void()> tick) {
    auto entry = std::make_shared<Entry>();
    entry->tick = std::move(tick);
    entries_->push_back(entry);
    return std::make_unique<ManualTimer>(std::move(entry), now_);
}

void ManualTimers::advance(std::chrono::milliseconds duration) {
    const auto target = *now_ + duration;
    for (;;) {
        // The earliest active timer due by the target; ties go in creation order.
        std::shared_ptr<Entry> next;
        // Expired entries are pruned on every pass, because a tick may destroy any timer,
        // including its own.
        std::erase_if(*entries_, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : *entries_) {
            const auto entry = weak.lock();
            // For example, from now 0 with A every 30 ms and B every 50 ms, advance(100) ticks A
            // at 30, B at 50, A at 60, A at 90 and B at 100, then leaves now at 100.
            if (entry && entry->active && entry->due <= target && (!next || entry->due < next->due))
                next = entry;
        }
        if (!next)
            break;
        *now_ = next->due;
        // The next due time is set before the tick, so a start() inside the tick, which sets due
        // from now, overrides it.
        next->due += next->period;
        next->tick(); // may stop, restart or destroy any timer
    }
    *now_ = target;
}

std::chrono::milliseconds ManualTimers::now() const {
    return *now_;
}

} // namespace vornik
