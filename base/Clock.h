#pragma once

#include <chrono>
#include <mutex>
#include <vector>

namespace vornik {

// The one source of time for every wait the keyboard's protocol requires and
// for the service's time-based guards. Production code uses systemClock();
// tests install a ManualClock and assert the waits instead of sleeping.
class Clock {
public:
    using Duration = std::chrono::milliseconds;

    virtual ~Clock() = default;
    // Monotonic time since an arbitrary origin.
    [[nodiscard]] virtual Duration now() const = 0;
    // Blocks the calling thread for the given time.
    virtual void sleepFor(Duration duration) = 0;
};

Clock& systemClock();

// The system clock with every wait divided by `divisor`, for integration
// tests that run the real protocol against a simulator with relaxed timing.
class ScaledClock final : public Clock {
public:
    explicit ScaledClock(int divisor)
        : divisor_(divisor < 1 ? 1 : divisor) {}
    [[nodiscard]] Duration now() const override { return systemClock().now(); }
    void sleepFor(Duration duration) override { systemClock().sleepFor(duration / divisor_); }

private:
    int divisor_;
};

// A clock that only moves when told to; sleepFor advances it at once and
// remembers every wait in order.
class ManualClock final : public Clock {
public:
    [[nodiscard]] Duration now() const override;
    void sleepFor(Duration duration) override;
    void advance(Duration duration);

    [[nodiscard]] std::vector<Duration> sleeps() const;
    void clearSleeps();

private:
    mutable std::mutex mutex_;
    Duration now_{0};
    std::vector<Duration> sleeps_;
};

} // namespace vornik
