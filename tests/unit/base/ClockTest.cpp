/*
 * Checks that ManualClock moves only through sleepFor and advance and records only the sleeps, and
 * that the system clock moves forward by at least a requested sleep.
 */
#include "base/Clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(ManualClock, SleepsAdvanceTimeAndAreRemembered) {
    vornik::ManualClock clock;
    clock.sleepFor(200ms);
    clock.advance(5ms);
    clock.sleepFor(60ms);
    // 200 + 5 + 60 = 265 ms; advance moves the time but does not appear among the sleeps.
    EXPECT_EQ(clock.now(), 265ms);
    EXPECT_EQ(clock.sleeps(), (std::vector<vornik::Clock::Duration>{200ms, 60ms}));
}

TEST(SystemClock, IsMonotonic) {
    auto& clock = vornik::systemClock();
    const auto before = clock.now();
    clock.sleepFor(1ms);
    EXPECT_GE(clock.now(), before + 1ms);
}
