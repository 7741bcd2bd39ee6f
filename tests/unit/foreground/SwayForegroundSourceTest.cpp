// The sway source against a stand-in for sway's socket: the focus at the
// start, pushed changes, and a compositor that misbehaves, dies or restarts.
#include "foreground/SwayForegroundSource.h"

#include "foreground/RetryDelay.h"
#include "tests/support/EventLoop.h"
#include "tests/unit/foreground/FakeSwayServer.h"

#include <QString>
#include <QtGlobal>

#include <filesystem>

#include <gtest/gtest.h>

using namespace vornik;
using namespace std::chrono_literals;

namespace {

constexpr std::string_view kTree =
    R"({"id":1,"type":"root","nodes":[{"id":4,"type":"workspace","nodes":[)"
    R"({"id":7,"type":"con","focused":true,"pid":4242,"app_id":"org.example.Writer","name":"Writer"}]}]})";
constexpr std::string_view kFocusTerminal =
    R"({"change":"focus","container":{"id":6,"type":"con","focused":true,"pid":4100,"app_id":"org.example.Terminal","name":"Terminal"}})";

class SwayForegroundSourceTest : public ::testing::Test {
protected:
    std::filesystem::path socket =
        std::filesystem::path(qPrintable(qEnvironmentVariable("XDG_RUNTIME_DIR"))) / "sway.sock";
    test::FakeSwayServer server{socket};
    int changes = 0;

    std::unique_ptr<SwayForegroundSource> start() {
        auto source = std::make_unique<SwayForegroundSource>(socket);
        source->setChangeCallback([this] { ++changes; });
        return source;
    }
    // Takes the client's subscription and tree request and answers both.
    void handshake() {
        ASSERT_TRUE(server.accept());
        const auto subscribe = server.read();
        ASSERT_TRUE(subscribe);
        EXPECT_EQ(subscribe->type, sway_ipc::kSubscribe);
        EXPECT_EQ(subscribe->payload, R"(["window"])");
        const auto treeRequest = server.read();
        ASSERT_TRUE(treeRequest);
        EXPECT_EQ(treeRequest->type, sway_ipc::kGetTree);
        server.reply(sway_ipc::kSubscribe, R"({"success":true})");
        server.reply(sway_ipc::kGetTree, kTree);
    }
    static bool focusedPid(SwayForegroundSource& source, pid_t pid) {
        return test::processEventsUntil([&] {
            const auto window = source.current();
            return window && window->pid == pid;
        });
    }
};

} // namespace

TEST_F(SwayForegroundSourceTest, FocusFromTheTreeThenFromPushedEvents) {
    auto source = start();
    EXPECT_EQ(source->current(), std::nullopt);
    handshake();
    ASSERT_TRUE(focusedPid(*source, 4242));
    EXPECT_EQ(source->current()->appId, "org.example.Writer");
    EXPECT_EQ(changes, 1);

    server.reply(sway_ipc::kWindowEvent, kFocusTerminal);
    ASSERT_TRUE(focusedPid(*source, 4100));
    EXPECT_EQ(changes, 2);

    // A title change of the focused window is no new focus; its close leaves
    // the focus unknown until sway names the next one.
    server.reply(
        sway_ipc::kWindowEvent,
        R"({"change":"title","container":{"id":6,"focused":true,"pid":4100,"name":"vim"}})");
    ASSERT_TRUE(test::processEventsUntil([&] { return source->current()->title == "vim"; }));
    server.reply(sway_ipc::kWindowEvent, R"({"change":"close","container":{"id":6,"pid":4100}})");
    ASSERT_TRUE(test::processEventsUntil([&] { return !source->current(); }));
    EXPECT_EQ(changes, 2);
}

TEST_F(SwayForegroundSourceTest, UnreadableEventsAreIgnoredAndGarbageFramingReconnects) {
    auto source = start();
    handshake();
    ASSERT_TRUE(focusedPid(*source, 4242));

    // Framed but meaningless: ignored, the connection stays.
    server.reply(sway_ipc::kWindowEvent, "{not json");
    server.reply(sway_ipc::kWindowEvent, R"({"change":"focus","container":"x"})");
    server.reply(sway_ipc::kWindowEvent, kFocusTerminal);
    ASSERT_TRUE(focusedPid(*source, 4100));
    EXPECT_TRUE(source->connected());

    // Not the framing: the stream is dropped and a new connection made.
    server.write("GET / HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(test::processEventsUntil([&] { return !source->connected(); }));
    EXPECT_EQ(source->current(), std::nullopt);
    ASSERT_TRUE(test::processEventsUntil([&] { return server.pendingClient(); }));
    handshake();
    EXPECT_TRUE(focusedPid(*source, 4242));
}

TEST_F(SwayForegroundSourceTest, ACompositorThatRestartsIsFoundAgain) {
    auto source = start();
    handshake();
    ASSERT_TRUE(focusedPid(*source, 4242));

    server.stop();
    ASSERT_TRUE(test::processEventsUntil([&] { return !source->connected(); }));
    // Away for a few attempts, then back on the same path.
    test::processEventsUntil([] { return false; }, 1s);
    server.listen();
    ASSERT_TRUE(test::processEventsUntil([&] { return server.pendingClient(); }, 10s));
    handshake();
    EXPECT_TRUE(focusedPid(*source, 4242));
}

// Every desktop source waits this long between its attempts.
TEST(RetryDelay, GrowsToABoundAndNeverToNothing) {
    std::chrono::milliseconds previous{0};
    for (int failures = 1; failures < 40; ++failures) {
        const auto delay = RetryDelay(failures);
        EXPECT_GE(delay, previous) << failures;
        EXPECT_GE(delay, 250ms) << failures;
        EXPECT_LE(delay, 30s) << failures;
        previous = delay;
    }
    EXPECT_EQ(RetryDelay(1), 250ms);
    EXPECT_EQ(RetryDelay(39), 30s);
}
