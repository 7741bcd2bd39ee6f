#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace vornik {

// A repeating timer of a skinned control: auto-repeat of a held button, the
// scroll bar's repeat, an edit box read back after typing.
class ControlTimer {
public:
    virtual ~ControlTimer() = default;
    // Starts, or restarts a running timer with the new period.
    virtual void start(std::chrono::milliseconds period) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
};

// Where controls get their timers: the programs use the event loop's, tests
// a ManualTimers that they move forward by hand.
class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    // `tick` runs on the control's thread each time the period has passed.
    [[nodiscard]] virtual std::unique_ptr<ControlTimer> create(std::function<void()> tick) = 0;
};

// Timers of the Qt event loop of the calling thread.
TimerFactory& eventLoopTimers();

// Timers that only run when told to: advance() fires every tick that falls
// due within the given time, in time order, as the event loop would.
class ManualTimers final : public TimerFactory {
public:
    ManualTimers();
    ~ManualTimers() override;
    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;

    [[nodiscard]] std::unique_ptr<ControlTimer> create(std::function<void()> tick) override;
    void advance(std::chrono::milliseconds duration);
    [[nodiscard]] std::chrono::milliseconds now() const;

    struct Entry; // one timer's state, shared with the timer object

private:
    std::shared_ptr<std::vector<std::weak_ptr<Entry>>> entries_;
    std::shared_ptr<std::chrono::milliseconds> now_;
};

} // namespace vornik
