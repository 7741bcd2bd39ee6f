// The Hyprland source against a stand-in for both of Hyprland's sockets: a
// recorded session, a flood of title changes, and a compositor that
// misbehaves, hangs, dies or restarts.
#include "foreground/HyprlandForegroundSource.h"

#include "tests/support/EventLoop.h"
#include "tests/unit/foreground/FakeHyprlandServer.h"

#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using namespace vornik;
using namespace std::chrono_literals;

namespace {

constexpr const char* kFoot = "5581f0c1a2b0";
constexpr const char* kFirefox = "5581f0d3c8e0";

std::string recording(const char* name) {
    std::ifstream file(std::string(HYPRLAND_RECORDINGS) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The foreground category's warnings, kept while a test runs.
QStringList* warnings = nullptr;
QtMessageHandler previousHandler = nullptr;

void keepWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (warnings != nullptr && type == QtWarningMsg &&
        QLatin1String(context.category) == QLatin1String("vornik.foreground"))
        warnings->append(message);
    previousHandler(type, context, message);
}

class HyprlandForegroundSourceTest : public ::testing::Test {
protected:
    std::filesystem::path instance =
        std::filesystem::path(qPrintable(qEnvironmentVariable("XDG_RUNTIME_DIR"))) / "hypr" /
        "v0.45.0_1734060000_1f2e3d4c";
    test::FakeHyprlandServer server{instance};
    int changes = 0;
    QStringList seen;

    void SetUp() override {
        server.setWindows(recording("clients.json"));
        warnings = &seen;
        previousHandler = qInstallMessageHandler(keepWarnings);
    }
    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        warnings = nullptr;
    }

    std::unique_ptr<HyprlandForegroundSource> start(const char* focused) {
        server.setFocused(focused);
        auto source = std::make_unique<HyprlandForegroundSource>(instance);
        source->setChangeCallback([this] { ++changes; });
        return source;
    }
    static bool focusedPid(HyprlandForegroundSource& source, pid_t pid) {
        return test::processEventsUntil([&] {
            const auto window = source.current();
            return pid == 0 ? !window : window && window->pid == pid;
        });
    }
    int warningsAbout(const char* what) const {
        return static_cast<int>(seen.filter(QLatin1String(what)).size());
    }
};

} // namespace

TEST_F(HyprlandForegroundSourceTest, TheFocusFollowsARecordedSession) {
    auto source = start(kFirefox);
    EXPECT_EQ(source->current(), std::nullopt);
    ASSERT_TRUE(server.acceptEvents());
    ASSERT_TRUE(focusedPid(*source, 4200));
    EXPECT_EQ(source->current(),
              (ForegroundWindow{4200, "firefox", "Hyprland IPC — Mozilla Firefox", "firefox"}));

    // The recording's steps, apart by blank lines, and the pid each leaves in
    // focus (0: unknown): a terminal, a workspace switch to the browser, an
    // empty workspace, back, an Xwayland window that opens and closes, and
    // the focus Hyprland gives next.
    const std::string session = recording("focus-sequence.txt");
    const pid_t expected[] = {4100, 4200, 0, 4100, 4300, 0, 4100};
    std::size_t at = 0;
    for (std::size_t step = 0; step < std::size(expected); ++step) {
        const std::size_t end = std::min(session.find("\n\n", at), session.size());
        server.send(session.substr(at, end - at) + "\n");
        at = end + 2;
        ASSERT_TRUE(focusedPid(*source, expected[step])) << "step " << step;
    }
    EXPECT_EQ(source->current()->appId, "foot");
    // Every known focus that differs from the one before tells the service;
    // unknown ones leave the profile alone.
    EXPECT_EQ(changes, 6);
    EXPECT_TRUE(seen.isEmpty()) << qPrintable(seen.join('\n'));
}

TEST_F(HyprlandForegroundSourceTest, AFloodOfTitleChangesAsksNothingButAClassChangeDoes) {
    auto source = start(kFoot);
    ASSERT_TRUE(server.acceptEvents());
    ASSERT_TRUE(focusedPid(*source, 4100));
    const int asked = server.activeWindowRequests();

    server.send(recording("title-flood.txt"));
    ASSERT_TRUE(test::processEventsUntil([&] { return source->current()->title == "~, done"; }));
    EXPECT_EQ(server.activeWindowRequests(), asked);
    EXPECT_EQ(changes, 1);

    // The same events, but the class before the title is new.
    server.setWindows(
        R"([{"address":"0x5581f0c1a2b0","pid":4100,"class":"footclient","title":"~"}])");
    server.send(std::string("activewindow>>footclient,~\nactivewindowv2>>") + kFoot + "\n");
    ASSERT_TRUE(test::processEventsUntil([&] { return source->current()->appId == "footclient"; }));
    EXPECT_EQ(server.activeWindowRequests(), asked + 1);
    EXPECT_EQ(changes, 2);
}

TEST_F(HyprlandForegroundSourceTest, GarbageIsIgnoredAndAStreamOfNoLinesReconnects) {
    auto source = start(kFoot);
    ASSERT_TRUE(server.acceptEvents());
    ASSERT_TRUE(focusedPid(*source, 4100));

    server.send("GARBAGE\n\x01\x02>>\nactivewindowv2>>not-an-address\nclosewindow>>\n" +
                std::string(200000, 'x') + "\nactivewindowv2>>" + kFirefox + "\n");
    ASSERT_TRUE(focusedPid(*source, 4200));
    EXPECT_TRUE(source->connected());

    server.send(std::string("i3-ipc\0\0\0\0\x04\0\0\0", 14));
    ASSERT_TRUE(test::processEventsUntil([&] { return !source->connected(); }));
    EXPECT_EQ(source->current(), std::nullopt);
    ASSERT_TRUE(test::processEventsUntil([&] { return server.pendingEventClient(); }));
    ASSERT_TRUE(server.acceptEvents());
    EXPECT_TRUE(focusedPid(*source, 4200));
}

TEST_F(HyprlandForegroundSourceTest, ACompositorThatRestartsIsFoundAgainAfterOneWarning) {
    auto source = start(kFoot);
    ASSERT_TRUE(server.acceptEvents());
    ASSERT_TRUE(focusedPid(*source, 4100));

    server.stop();
    ASSERT_TRUE(test::processEventsUntil([&] { return !source->connected(); }));
    EXPECT_EQ(source->current(), std::nullopt);
    // Away for a few attempts, then back in the same folder.
    test::processEventsUntil([] { return false; }, 1s);
    server.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return server.pendingEventClient(); }, 10s));
    ASSERT_TRUE(server.acceptEvents());
    EXPECT_TRUE(focusedPid(*source, 4100));
    EXPECT_EQ(warningsAbout("event socket"), 1) << qPrintable(seen.join('\n'));
}

TEST_F(HyprlandForegroundSourceTest, AHungRequestSocketLeavesTheFocusUnknownWithoutWaiting) {
    auto source = start(kFoot);
    ASSERT_TRUE(server.acceptEvents());
    ASSERT_TRUE(focusedPid(*source, 4100));

    server.setHung(true);
    server.send(std::string("activewindowv2>>") + kFirefox + "\n");
    ASSERT_TRUE(test::processEventsUntil([&] { return warningsAbout("request socket") > 0; }));
    EXPECT_EQ(source->current(), std::nullopt);
    const int asked = server.activeWindowRequests();
    server.send(std::string("activewindowv2>>") + kFoot + "\n");
    ASSERT_TRUE(test::processEventsUntil([&] { return server.activeWindowRequests() > asked; }));

    // Whichever question is in flight when Hyprland recovers, the newest
    // focus is asked for again.
    server.setHung(false);
    server.send(std::string("activewindowv2>>") + kFirefox + "\n");
    EXPECT_TRUE(focusedPid(*source, 4200));
    EXPECT_TRUE(source->connected());
    EXPECT_EQ(warningsAbout("request socket"), 1) << qPrintable(seen.join('\n'));
}
