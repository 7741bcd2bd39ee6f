// Windows of other processes reached over a real (private) session bus.
#include "platform/BusClient.h"
#include "platform/BusWindow.h"
#include "platform/RegisteredMessages.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <QProcess>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;

namespace {

// Starts the built bus-test-window program under `title`, with a child window named `child` when
// one is given, and waits for its "ready" line. A missing line fails the test but the process is
// still returned, as a fatal assertion cannot end a function that returns a value.
std::unique_ptr<ChildProcess> startWindow(const QString& title, const QString& child = {}) {
    QStringList args{QStringLiteral("--title"), title};
    if (!child.isEmpty())
        args << QStringLiteral("--child") << child;
    auto process =
        std::make_unique<ChildProcess>(ChildProcess::builtProgram("bus-test-window"), args);
    EXPECT_TRUE(process->waitForLine(QStringLiteral("ready")));
    return process;
}

// Keeps only the lines in which the child process reports a message it received.
QStringList messageLines(ChildProcess& process) {
    return process.lines().filter(QStringLiteral(" message "));
}

// A window of this process that records the wParam of each TEST_SYNC it receives and answers 0 to
// every message.
class BroadcastRecorder : public BusWindow {
public:
    using BusWindow::BusWindow;
    std::vector<std::int64_t> values;

protected:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam, std::int64_t) override {
        if (message == registerWindowMessage(QStringLiteral("TEST_SYNC")))
            values.push_back(wParam);
        return 0;
    }
};

} // namespace

// Three posts with ids 0xA to 0xC, wParam i and lParam -i; the child prints the id in hex, so step
// 2 appears as "c 2 -2".
TEST(Bus, PostsArriveInTheOrderTheyWereSent) {
    auto window = startWindow(QStringLiteral("Order Test"));
    const WindowAddress address{QStringLiteral("Order Test"), {}};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(postWindowMessage(address, 0xA + i, i, -i), BusStatus::Ok);
    // The last post is awaited alone: once it is printed, the earlier ones must already stand
    // before it if order holds.
    ASSERT_TRUE(window->waitForLine(QStringLiteral("message c ")));
    EXPECT_EQ(messageLines(*window), (QStringList{QStringLiteral("Order Test message a 0 0 "),
                                                  QStringLiteral("Order Test message b 1 -1 "),
                                                  QStringLiteral("Order Test message c 2 -2 ")}));
}

TEST(Bus, SendAndCopyDataReturnTheWindowsAnswer) {
    auto window = startWindow(QStringLiteral("VORNIK"), QStringLiteral("VORNIK"));
    const WindowAddress frame{QStringLiteral("VORNIK"), {}};
    const WindowAddress page{QStringLiteral("VORNIK"), QStringLiteral("VORNIK")};

    // The page is addressed as the child "VORNIK" under the top-level "VORNIK"; the 42 is the
    // answer the child process gives.
    const auto sent = sendWindowMessage(page, 0x658, 40, 2);
    ASSERT_TRUE(sent.ok()) << sent.error.toStdString();
    EXPECT_EQ(sent.value, 42);
    EXPECT_TRUE(window->waitForLine(QStringLiteral("VORNIK/VORNIK message 658 40 2")));

    // The length is given explicitly because the payload holds a zero byte, which the printed hex
    // "0100ff" shows arriving intact.
    const auto copied = copyDataToWindow(frame, 0, 7, QByteArray("\x01\x00\xff", 3));
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(copied.value, 3);
    EXPECT_TRUE(window->waitForLine(QStringLiteral("VORNIK copydata 0 7 0100ff")));
}

TEST(Bus, WindowsAreFoundByTitleAndChild) {
    auto window = startWindow(QStringLiteral("VORNIK OSD"), QStringLiteral("Inner"));
    EXPECT_TRUE(windowExists({QStringLiteral("VORNIK OSD"), {}}));
    EXPECT_TRUE(windowExists({QStringLiteral("VORNIK OSD"), QStringLiteral("Inner")}));
    EXPECT_FALSE(windowExists({QStringLiteral("VORNIK OSD"), QStringLiteral("Outer")}));
    // "VORNIK" is not found although "VORNIK OSD" exists, so a title must match whole, not as a
    // prefix.
    EXPECT_FALSE(windowExists({QStringLiteral("VORNIK"), {}}));
    EXPECT_TRUE(busWindowTitles().contains(QStringLiteral("VORNIK OSD")));
}

TEST(Bus, MissingWindowsAreNotFoundAndNotStarted) {
    const WindowAddress missing{QStringLiteral("Nobody Here"), {}};
    EXPECT_EQ(postWindowMessage(missing, 1, 2, 3), BusStatus::NotFound);
    EXPECT_EQ(sendWindowMessage(missing, 1, 2, 3).status, BusStatus::NotFound);
    // Copying empty data to a missing window still reports NotFound rather than failing some other
    // way.
    EXPECT_EQ(copyDataToWindow(missing, 0, 0, {}).status, BusStatus::NotFound);
    // A child that does not exist under a window that does.
    auto window = startWindow(QStringLiteral("Parent Only"));
    EXPECT_EQ(
        sendWindowMessage({QStringLiteral("Parent Only"), QStringLiteral("Kid")}, 1, 0, 0).status,
        BusStatus::NotFound);
}

TEST(Bus, BroadcastReachesEveryTopLevelWindowSenderIncluded) {
    auto first = startWindow(QStringLiteral("Listener One"));
    auto second = startWindow(QStringLiteral("Listener Two"), QStringLiteral("Child"));
    // The sender's own top-level window must hear the broadcast as well.
    BroadcastRecorder own(QStringLiteral("Sender"));
    ASSERT_TRUE(own.isOnBus());

    ASSERT_EQ(broadcastWindowMessage(QStringLiteral("TEST_SYNC"), 1, -1), BusStatus::Ok);
    EXPECT_TRUE(first->waitForLine(QStringLiteral("Listener One message c000 1 -1 TEST_SYNC")));
    EXPECT_TRUE(second->waitForLine(QStringLiteral("Listener Two message c000 1 -1 TEST_SYNC")));
    // The local window receives the message through this process's event loop, so the loop is run
    // until the one value arrives.
    EXPECT_TRUE(test::processEventsUntil([&] { return own.values.size() == 1; }));
    // Registered messages go to top-level windows only.
    EXPECT_TRUE(second->lines().filter(QStringLiteral("Child")).isEmpty());
}

TEST(Bus, TitleOwnedByAnotherProcessIsNotTaken) {
    auto window = startWindow(QStringLiteral("Taken"));
    // A second window asking for a title held by another process stays off the bus and reports the
    // name taken.
    BusWindow mine(QStringLiteral("Taken"));
    EXPECT_FALSE(mine.isOnBus());
    EXPECT_TRUE(mine.busNameTaken());
    BusWindow free(QStringLiteral("Free"));
    EXPECT_FALSE(free.busNameTaken());
}

TEST(Bus, AProgramEndsWithItsSessionBus) {
    // A bus of the test's own, so that ending it ends nothing else.
    ChildProcess bus(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForLine(QStringLiteral("unix:")));
    const QString address = bus.lines().front();
    ChildProcess tray(ChildProcess::builtProgram(QStringLiteral("glimmet")), {},
                      {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + address,
                       QStringLiteral("QT_QPA_PLATFORM=offscreen")});
    // The tray's window is awaited on the private bus first, so that an exit afterwards follows
    // the bus ending rather than a failed start.
    ASSERT_TRUE(test::processEventsUntil([&] {
        QProcess ask;
        // Each attempt copies this process's environment and points only the bus address at the
        // private daemon.
        ask.setProcessEnvironment([&] {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
            return environment;
        }());
        ask.start(ChildProcess::builtProgram(QStringLiteral("vornikctl")),
                  {QStringLiteral("find"), QStringLiteral("VORNIK_Glimmet")});
        // Each query may take up to five seconds; exit code 0 means the window was found.
        return ask.waitForFinished(5000) && ask.exitCode() == 0;
    }));
    bus.terminate();
    EXPECT_TRUE(tray.waitForExit(std::chrono::seconds(5)));
}
