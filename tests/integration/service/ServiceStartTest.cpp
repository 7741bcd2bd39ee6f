// The service program started for real on a private session bus.
#include "config/DataFolder.h"
#include "platform/BusClient.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;

namespace {

// Address of the service's window by title alone, with the second part left empty.
const WindowAddress kService{QStringLiteral("VORNIK_Hid"), {}};
// Debug logging for every vornik category, so the child prints the lines waitForLine looks for,
// such as each handled message.
const QStringList kTraceOn{QStringLiteral("QT_LOGGING_RULES=vornik.*.debug=true")};

// Waits until the window is on the bus. It uses EXPECT rather than ASSERT because a fatal
// assertion cannot leave a function that returns a value, so the process comes back even after a
// timeout.
std::unique_ptr<ChildProcess> startService() {
    auto service = std::make_unique<ChildProcess>(ChildProcess::builtProgram("vornikhid"),
                                                  QStringList{}, kTraceOn);
    EXPECT_TRUE(test::processEventsUntil([] { return windowExists(kService); }));
    return service;
}

int runTool(const QString& program, const QStringList& args) {
    ChildProcess tool(program, args);
    EXPECT_TRUE(tool.waitForExit());
    return tool.exitCode();
}

} // namespace

// A second copy must end on its own with status 0 while the first keeps running, and the bus must
// list exactly one window with the service's title.
TEST(ServiceStart, SecondStartEndsAtOnceAndLeavesOneService) {
    auto first = startService();
    ChildProcess second(ChildProcess::builtProgram("vornikhid"), {});
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first->process().state(), QProcess::Running);
    EXPECT_EQ(busWindowTitles().count(QStringLiteral("VORNIK_Hid")), 1);
}

TEST(ServiceStart, AServiceThatCannotOwnItsBusNameEndsHavingTouchedNothing) {
    // A service whose lock lives elsewhere (another runtime folder) owns the name.
    ChildProcess first(ChildProcess::builtProgram("bus-test-window"),
                       {QStringLiteral("--title"), QStringLiteral("VORNIK_Hid")});
    ASSERT_TRUE(first.waitForLine(QStringLiteral("ready")));
    ChildProcess second(ChildProcess::builtProgram("vornikhid"), {}, kTraceOn);
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(DataFolder()));
    EXPECT_TRUE(windowExists(kService));
}

TEST(ServiceStart, WithoutASessionBusTheServiceRunsAllTheSame) {
    ChildProcess service(ChildProcess::builtProgram("vornikhid"), {},
                         kTraceOn + QStringList{QStringLiteral(
                                        "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus")});
    // waitForExit failing after 500 ms means the service is still running, and it has made its
    // data folder all the same.
    ASSERT_TRUE(service.waitForLine(QStringLiteral("service window not on the bus")));
    EXPECT_FALSE(service.waitForExit(std::chrono::milliseconds(500)));
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder()));
}

TEST(ServiceStart, FirstStartCreatesTheDataFolderAndStartsTheTray) {
    auto service = startService();
    // The folder is there as soon as the window is; the profile file is polled for instead.
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder()));
    // The service's name appears before its first start-up steps end.
    EXPECT_TRUE(test::processEventsUntil(
        [] { return std::filesystem::exists(DataFolder() / "Profiles" / "Profile 5.ini"); }));
    // The tray program lies beside the service and is started once.
    EXPECT_TRUE(test::processEventsUntil([] {
        return windowExists({QStringLiteral("VORNIK_Glimmet"), {}});
    }));
}

TEST(ServiceStart, StandardBusToolsReachTheHandlers) {
    auto service = startService();
    // gdbus passes the message number in decimal: 1617 is 0x651, the number the service logs.
    EXPECT_EQ(runTool(QStringLiteral("gdbus"),
                      {QStringLiteral("call"), QStringLiteral("--session"),
                       QStringLiteral("--dest"), QStringLiteral("org.vornik.Window.VORNIK_5fHid"),
                       QStringLiteral("--object-path"), QStringLiteral("/"),
                       QStringLiteral("--method"), QStringLiteral("org.vornik.Window.Post"),
                       QStringLiteral("1617"), QStringLiteral("0"), QStringLiteral("0")}),
              0);
    EXPECT_TRUE(service->waitForLine(QStringLiteral("message 0x651 wParam 0 lParam 0")));
    // busctl needs the signature spelled out: uxx is one unsigned 32-bit and two signed 64-bit
    // values, logged here as wParam 3 lParam 4.
    EXPECT_EQ(
        runTool(QStringLiteral("busctl"),
                {QStringLiteral("--user"), QStringLiteral("call"),
                 QStringLiteral("org.vornik.Window.VORNIK_5fHid"), QStringLiteral("/"),
                 QStringLiteral("org.vornik.Window"), QStringLiteral("Send"), QStringLiteral("uxx"),
                 QStringLiteral("1617"), QStringLiteral("3"), QStringLiteral("4")}),
        0);
    EXPECT_TRUE(service->waitForLine(QStringLiteral("message 0x651 wParam 3 lParam 4")));
}

TEST(ServiceStart, HearsItsRegisteredMessage) {
    auto service = startService();
    // The message is broadcast by its registered name, not a number; the service is expected to
    // log it as 0xc000.
    ASSERT_EQ(broadcastWindowMessage(QStringLiteral("QIRA_DEV_SYNC"), 1, 3), BusStatus::Ok);
    EXPECT_TRUE(service->waitForLine(QStringLiteral("message 0xc000 wParam 1 lParam 3")));
}

TEST(ServiceStart, TerminationClosesTheOnScreenDisplayAndExitsCleanly) {
    ChildProcess osd(ChildProcess::builtProgram("bus-test-window"),
                     {QStringLiteral("--title"), QStringLiteral("VORNIK OSD")});
    ASSERT_TRUE(osd.waitForLine(QStringLiteral("ready")));
    auto service = startService();
    // After terminate() the service must still exit normally with status 0, having sent message 2
    // with zero arguments to the OSD window.
    service->terminate();
    ASSERT_TRUE(service->waitForExit());
    EXPECT_EQ(service->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service->exitCode(), 0);
    EXPECT_TRUE(osd.waitForLine(QStringLiteral("VORNIK OSD message 2 0 0")));
    EXPECT_FALSE(windowExists(kService));
}

TEST(ServiceStart, TerminationStopsTheServiceWhileItsLoadingWindowShows) {
    // A page that died between asking for the loading window and its upload.
    auto service = startService();
    // Waiting for the logged line makes sure 0x670 was handled before 0x669 is sent.
    ASSERT_EQ(postWindowMessage(kService, 0x670, 0, 0), BusStatus::Ok);
    ASSERT_TRUE(service->waitForLine(QStringLiteral("message 0x670")));
    sendWindowMessage(kService, 0x669, 0, 0); // handled in order: the window is asked for
    service->terminate();
    ASSERT_TRUE(service->waitForExit());
    EXPECT_EQ(service->exitCode(), 0);
    EXPECT_FALSE(windowExists(kService));
}
