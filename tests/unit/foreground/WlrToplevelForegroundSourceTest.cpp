// The wlr source and the probe against a stand-in compositor: the active
// toplevel as it moves, and a compositor that finishes the manager, lacks it,
// dies or restarts.
#include "foreground/WlrToplevelForegroundSource.h"

#include "foreground/WlrToplevelProbe.h"
#include "tests/support/EventLoop.h"
#include "tests/unit/foreground/FakeSwayServer.h"
#include "tests/unit/foreground/FakeWlrCompositor.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

using namespace vornik;
using namespace std::chrono_literals;

namespace {

std::filesystem::path runtimeFolder() {
    return std::filesystem::path(qPrintable(qEnvironmentVariable("XDG_RUNTIME_DIR")));
}

class WlrToplevelForegroundSourceTest : public ::testing::Test {
protected:
    std::filesystem::path socket = runtimeFolder() / "wayland-7";
    std::unique_ptr<test::FakeWlrCompositor> compositor =
        std::make_unique<test::FakeWlrCompositor>(socket);
    int changes = 0;

    std::unique_ptr<WlrToplevelForegroundSource> start() {
        auto source = std::make_unique<WlrToplevelForegroundSource>(socket);
        source->setChangeCallback([this] { ++changes; });
        return source;
    }
    static bool activeAppId(WlrToplevelForegroundSource& source, const std::string& appId) {
        return test::processEventsUntil([&] {
            const auto window = source.current();
            return window && window->appId == appId;
        });
    }
};

} // namespace

TEST_F(WlrToplevelForegroundSourceTest, TheActiveToplevelAsTheCompositorTellsIt) {
    const int editor = compositor->open("org.example.Editor", "notes.txt");
    const int terminal = compositor->open("org.example.Terminal", "bash");
    compositor->activate(editor);
    auto source = start();
    EXPECT_EQ(source->current(), std::nullopt);
    ASSERT_TRUE(activeAppId(*source, "org.example.Editor"));
    EXPECT_EQ(source->current()->title, "notes.txt");
    EXPECT_EQ(source->current()->pid, 0);
    EXPECT_TRUE(source->connected());
    EXPECT_EQ(changes, 1);

    compositor->activate(terminal);
    ASSERT_TRUE(activeAppId(*source, "org.example.Terminal"));
    // The editor's deactivation came first: unknown for a moment, then the terminal.
    EXPECT_EQ(changes, 3);

    compositor->retitle(terminal, "org.example.Terminal", "vim");
    ASSERT_TRUE(test::processEventsUntil([&] { return source->current()->title == "vim"; }));

    // The active one closes: unknown, and the handle is let go.
    compositor->close(terminal);
    ASSERT_TRUE(test::processEventsUntil([&] { return !source->current(); }));
    compositor->activate(editor);
    EXPECT_TRUE(activeAppId(*source, "org.example.Editor"));
}

TEST_F(WlrToplevelForegroundSourceTest, ACompositorThatFinishesDiesOrRestartsIsFoundAgain) {
    compositor->activate(compositor->open("org.example.Editor", "notes.txt"));
    auto source = start();
    ASSERT_TRUE(activeAppId(*source, "org.example.Editor"));

    // Done with the manager: the source connects anew and gets a fresh one.
    compositor->finish();
    ASSERT_TRUE(test::processEventsUntil([&] { return !source->connected(); }));
    EXPECT_EQ(source->current(), std::nullopt);
    ASSERT_TRUE(activeAppId(*source, "org.example.Editor"));
    EXPECT_EQ(compositor->managers(), 1u);

    // Gone for a few attempts, then back on the same socket.
    compositor.reset();
    ASSERT_TRUE(test::processEventsUntil([&] { return !source->connected(); }));
    EXPECT_EQ(source->current(), std::nullopt);
    test::processEventsUntil([] { return false; }, 1s);
    compositor = std::make_unique<test::FakeWlrCompositor>(socket);
    compositor->activate(compositor->open("org.example.Viewer", "map.png"));
    EXPECT_TRUE(activeAppId(*source, "org.example.Viewer"));
}

TEST_F(WlrToplevelForegroundSourceTest, ACompositorWithoutTheManagerIsTriedAgainLater) {
    compositor.reset();
    compositor = std::make_unique<test::FakeWlrCompositor>(socket, false);
    auto source = start();
    test::processEventsUntil([] { return false; }, 500ms);
    EXPECT_FALSE(source->connected());
    EXPECT_EQ(source->current(), std::nullopt);

    compositor.reset();
    compositor = std::make_unique<test::FakeWlrCompositor>(socket);
    compositor->activate(compositor->open("org.example.Editor", "notes.txt"));
    EXPECT_TRUE(activeAppId(*source, "org.example.Editor"));
}

TEST(WlrToplevelProbe, AnswersOnlyWithTheManagerAndWithinItsLimit) {
    const std::filesystem::path folder = runtimeFolder();
    EXPECT_FALSE(WlrToplevelManagerAnswers(folder / "missing", 100ms));
    {
        // Listening, but nobody accepts or answers: the probe gives up after its limit.
        test::FakeSwayServer silent(folder / "silent");
        EXPECT_FALSE(WlrToplevelManagerAnswers(silent.path(), 100ms));
    }
    for (const bool offersManager : {true, false}) {
        test::FakeWlrCompositor compositor(folder / "wayland-9", offersManager);
        // The probe blocks this thread; the compositor answers from another.
        std::atomic<bool> finished = false;
        bool answered = false;
        std::thread probe([&] {
            answered = WlrToplevelManagerAnswers(compositor.path(), 5000ms);
            finished = true;
        });
        test::processEventsUntil([&] { return finished.load(); });
        probe.join();
        EXPECT_EQ(answered, offersManager);
    }
}
