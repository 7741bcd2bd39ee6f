/*
 * Backs systemClock() with the steady clock and gives tests a ManualClock whose members all take
 * one mutex, so a test thread can read, advance or inspect the time while code under test sleeps
 * on another.
 */
#include "Clock.h"

#include <thread>

namespace vornik {

namespace {

class SteadyClock final : public Clock {
public:
    [[nodiscard]] Duration now() const override {
        return std::chrono::duration_cast<Duration>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
    void sleepFor(Duration duration) override {
        if (duration.count() > 0)
            std::this_thread::sleep_for(duration);
    }
};

} // namespace

Clock& systemClock() {
    // A function-local static, built on the first call and then shared by every caller,
    // ScaledClock included.
    static SteadyClock clock;
    return clock;
}

Clock::Duration ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualClock::sleepFor(Duration duration) {
    std::lock_guard lock(mutex_);
    // Every wait is recorded, zero and negative ones too, but only a positive one moves the time
    // forward, as SteadyClock only sleeps for positive waits.
    sleeps_.push_back(duration);
    if (duration.count() > 0)
        now_ += duration;
}

void ManualClock::advance(Duration duration) {
    std::lock_guard lock(mutex_);
    now_ += duration;
}

std::vector<Clock::Duration> ManualClock::sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
}

void ManualClock::clearSleeps() {
    std::lock_guard lock(mutex_);
    sleeps_.clear();
}

} // namespace vornik
