// The tray program glimmet, headless, as the service finds and tells it.
#include "base/WindowMessages.h"
#include "platform/BusClient.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;

namespace {

// The tray's bus address, found by its title alone.
const WindowAddress kTray{QStringLiteral("VORNIK_Glimmet"), {}};
// Empty display variables keep glimmet headless, and its debug logging is on so its reactions
// appear as output lines.
const QStringList kHeadless = {QStringLiteral("QT_QPA_PLATFORM="), QStringLiteral("DISPLAY="),
                               QStringLiteral("WAYLAND_DISPLAY="),
                               QStringLiteral("QT_LOGGING_RULES=vornik.glimmet.debug=true")};

} // namespace

TEST(GlimmetTest, OwnsItsWindowOnceAndFollowsThePlugMessages) {
    ChildProcess tray(ChildProcess::builtProgram(QStringLiteral("glimmet")), {}, kHeadless);
    ASSERT_TRUE(test::processEventsUntil([] { return windowExists(kTray); }));

    // A second copy must end within three seconds with status 0 and print nothing, leaving the
    // first as the only owner.
    ChildProcess second(ChildProcess::builtProgram(QStringLiteral("glimmet")), {}, kHeadless);
    ASSERT_TRUE(second.waitForExit(std::chrono::seconds(3)));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.lines().isEmpty());

    // wParam 1 is expected to show the keyboard as connected, and 0 as not connected.
    EXPECT_EQ(postWindowMessage(kTray, msg::kDevicePlug, 1, 0), BusStatus::Ok);
    EXPECT_TRUE(tray.waitForLine(QStringLiteral("keyboard connected")));
    EXPECT_EQ(postWindowMessage(kTray, msg::kDevicePlug, 0, 0), BusStatus::Ok);
    EXPECT_TRUE(tray.waitForLine(QStringLiteral("keyboard not connected")));

    // kDestroy must end the tray, which then exits with status 0.
    EXPECT_EQ(postWindowMessage(kTray, msg::kDestroy, 0, 0), BusStatus::Ok);
    ASSERT_TRUE(tray.waitForExit());
    EXPECT_EQ(tray.exitCode(), 0);
}
