// The run-time choice of the foreground source: hints order the probes, a
// socket that answers decides.
#include "platform/ForegroundSourceChoice.h"

#include "platform/SwayIpcSocket.h"
#include "tests/unit/platform/FakeSwayServer.h"

#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <set>
#include <thread>

#include <gtest/gtest.h>

using namespace vornik;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Reads XDG_RUNTIME_DIR through Qt; an unset variable gives an empty path.
fs::path runtimeFolder() {
    return fs::path(qPrintable(qEnvironmentVariable("XDG_RUNTIME_DIR")));
}

} // namespace

// The probe passed in answers only for paths in each case's answering set, so the fake servers
// supply socket files to be found, not replies. A hinted socket that answers comes first.
// Otherwise a sway-named socket in the runtime folder that answers is used. When none answers, the
// choice is X11 with an empty socket.
TEST(ForegroundSourceChoice, TheFirstSwaySocketThatAnswersDecides) {
    const fs::path folder = runtimeFolder();
    // Sockets as sway names them, one left by a sway that is gone.
    test::FakeSwayServer stale(folder / "sway-ipc.0.111.sock");
    test::FakeSwayServer live(folder / "sway-ipc.0.222.sock");
    const fs::path hinted = folder / "elsewhere.sock";

    const struct {
        const char* name;
        SessionHints hints;
        std::set<fs::path> answering;
        ForegroundChoice expected;
    } cases[] = {
        {"SWAYSOCK answers",
         {hinted.string(), folder, ":0"},
         {hinted, live.path()},
         {ForegroundBackend::Sway, hinted}},
        {"SWAYSOCK is stale, a socket in the runtime folder answers",
         {hinted.string(), folder, ""},
         {live.path()},
         {ForegroundBackend::Sway, live.path()}},
        {"no hint, a socket in the runtime folder answers",
         {"", folder, ""},
         {live.path()},
         {ForegroundBackend::Sway, live.path()}},
        {"nothing answers: X11, even without a display",
         {hinted.string(), folder, ""},
         {},
         {ForegroundBackend::X11, {}}},
        {"no runtime folder and no hint",
         {"", {}, ":1"},
         {live.path()},
         {ForegroundBackend::X11, {}}},
    };
    for (const auto& c : cases) {
        const ForegroundChoice choice = ChooseForegroundBackend(
            c.hints, {[&](const fs::path& socket) { return c.answering.contains(socket); }});
        EXPECT_EQ(choice.backend, c.expected.backend) << c.name;
        EXPECT_EQ(choice.socket, c.expected.socket) << c.name;
    }
}

// Sway is preferred, then KWin, then GNOME Shell, and X11 when none answers. The sway socket file
// gives the sway probe a path to be asked about.
TEST(ForegroundSourceChoice, DesktopsOnTheBusComeAfterSwayKWinBeforeGnomeShell) {
    const fs::path folder = runtimeFolder();
    test::FakeSwayServer sway(folder / "sway-ipc.0.333.sock");
    const struct {
        const char* name;
        bool swayAnswers, kwinAnswers, gnomeShellPresent;
        ForegroundBackend expected;
    } cases[] = {
        {"sway answers", true, true, true, ForegroundBackend::Sway},
        {"KWin and GNOME Shell", false, true, true, ForegroundBackend::KWin},
        {"GNOME Shell alone", false, false, true, ForegroundBackend::Gnome},
        {"neither", false, false, false, ForegroundBackend::X11},
    };
    for (const auto& c : cases) {
        ForegroundProbes probes;
        probes.swayAnswers = [&](const fs::path&) { return c.swayAnswers; };
        probes.kwinAnswers = [&] { return c.kwinAnswers; };
        probes.gnomeShellPresent = [&] { return c.gnomeShellPresent; };
        // There is no hint and no display, so sway can only come from the runtime folder.
        EXPECT_EQ(ChooseForegroundBackend({"", folder, ""}, probes).backend, c.expected) << c.name;
    }
}

// SwaySocketAnswers connects with a time limit and needs a version reply in sway's IPC framing. A
// missing socket fails, as do a listener that never accepts, an HTTP reply and a frame of another
// message type.
TEST(ForegroundSourceChoice, ASocketAnswersOnlyInSwaysFraming) {
    EXPECT_FALSE(SwaySocketAnswers(runtimeFolder() / "missing.sock", 100ms));
    {
        // Listening, but nobody accepts: the probe gives up after its limit.
        test::FakeSwayServer silent(runtimeFolder() / "silent.sock");
        EXPECT_FALSE(SwaySocketAnswers(silent.path(), 100ms));
    }
    for (const auto& [answer, expected] :
         {std::pair{EncodeSwayIpcFrame(sway_ipc::kGetVersion, R"({"major":1})"), true},
          std::pair{std::string("HTTP/1.1 400 Bad Request\r\n\r\n"), false},
          std::pair{EncodeSwayIpcFrame(sway_ipc::kGetTree, "{}"), false}}) {
        // Each iteration makes and removes its own server at the same path.
        test::FakeSwayServer server(runtimeFolder() / "probe.sock");
        // The probe blocks this thread; the server answers from another.
        std::thread reply([&] {
            if (server.accept() && server.read())
                server.write(answer);
        });
        // The longer limit gives the reply thread time to accept, read the request and write its
        // answer.
        EXPECT_EQ(SwaySocketAnswers(server.path(), 2000ms), expected) << answer;
        reply.join();
    }
}
