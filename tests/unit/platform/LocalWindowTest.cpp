/*
 * Exercises window messaging inside one process. RecordingWindow instances register under a title,
 * and postWindowMessage, sendWindowMessage and windowExists find them by a WindowAddress made of a
 * title and an optional child title. Posted messages wait for the event loop, while sent ones run
 * at once and return the window's reply. Numbered timers tick until they are stopped.
 */
#include "platform/BusClient.h"
#include "platform/BusWindow.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordingWindow.h"

#include <vector>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::Received;
using vornik::test::RecordingWindow;
using namespace std::chrono_literals;

namespace {} // namespace

TEST(LocalWindow, PostQueuesAndSendRunsAtOnce) {
    RecordingWindow window(QStringLiteral("Local Test"));
    const WindowAddress address{QStringLiteral("Local Test"), {}};
    EXPECT_EQ(postWindowMessage(address, 0x650, 1, 2), BusStatus::Ok);
    EXPECT_TRUE(window.received.empty()); // not before the event loop runs

    // The send arrives while the earlier post is still queued, so it becomes the first record.
    const auto sent = sendWindowMessage(address, 0x651, 6, 7);
    ASSERT_TRUE(sent.ok());
    EXPECT_EQ(sent.value, 42);
    ASSERT_EQ(window.received.size(), 1u);

    ASSERT_TRUE(test::processEventsUntil([&] { return window.received.size() == 2; }));
    EXPECT_EQ(window.received[1], (Received{0x650, 1, 2}));
}

TEST(LocalWindow, ChildWindowsAreAddressedByBothTitles) {
    RecordingWindow frame(QStringLiteral("Frame Test"));
    RecordingWindow page(frame, QStringLiteral("Page"));
    EXPECT_TRUE(windowExists({QStringLiteral("Frame Test"), QStringLiteral("Page")}));
    EXPECT_FALSE(windowExists({QStringLiteral("Frame Test"), QStringLiteral("Other")}));
    // The address reaches the child page and not its frame, as the received counts below show.
    EXPECT_EQ(
        sendWindowMessage({QStringLiteral("Frame Test"), QStringLiteral("Page")}, 1, 3, 3).value,
        9);
    EXPECT_TRUE(frame.received.empty());
    EXPECT_EQ(page.received.size(), 1u);
}

TEST(LocalWindow, MissingWindowIsNotFound) {
    const WindowAddress missing{QStringLiteral("No Such Window"), {}};
    EXPECT_FALSE(windowExists(missing));
    EXPECT_EQ(postWindowMessage(missing, 1, 0, 0), BusStatus::NotFound);
    EXPECT_EQ(sendWindowMessage(missing, 1, 0, 0).status, BusStatus::NotFound);
}

TEST(LocalWindow, NumberedTimersTickUntilStopped) {
    RecordingWindow window(QStringLiteral("Timer Test"));
    // Two timers share one window, and ticks records timer ids, so stopping 1673 must leave 4097
    // running.
    window.setTimer(1673, 5ms);
    window.setTimer(4097, 5ms);
    ASSERT_TRUE(test::processEventsUntil([&] { return window.ticks.size() >= 4; }));
    window.stopTimer(1673);
    EXPECT_FALSE(window.isTimerActive(1673));
    EXPECT_TRUE(window.isTimerActive(4097));
    // Clearing before the second wait drops the ticks from before stopTimer, so any 1673 seen
    // afterwards would be a tick after the stop.
    window.ticks.clear();
    ASSERT_TRUE(test::processEventsUntil([&] { return window.ticks.size() >= 3; }));
    EXPECT_EQ(std::count(window.ticks.begin(), window.ticks.end(), 1673u), 0);
}
