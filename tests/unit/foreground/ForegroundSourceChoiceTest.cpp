// The run-time choice of the foreground source: hints order the probes, a
// socket that answers decides.
#include "foreground/ForegroundSourceChoice.h"

#include "foreground/HyprlandSockets.h"
#include "foreground/SwayIpcSocket.h"
#include "tests/unit/foreground/FakeHyprlandServer.h"
#include "tests/unit/foreground/FakeSwayServer.h"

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

// Every socket and fake server in these tests lives under XDG_RUNTIME_DIR. An unset variable gives
// an empty QString and so an empty path.
fs::path runtimeFolder() {
    return fs::path(qPrintable(qEnvironmentVariable("XDG_RUNTIME_DIR")));
}

} // namespace

// The probe is a lambda over each case's answering set, so a socket counts as live only if the
// case lists it. The two fake servers only put real sockets in the folder for the chooser's scan
// to find.
TEST(ForegroundSourceChoice, TheFirstSwaySocketThatAnswersDecides) {
    const fs::path folder = runtimeFolder();
    // Sockets as sway names them, one left by a sway that is gone.
    test::FakeSwayServer stale(folder / "sway-ipc.0.111.sock");
    test::FakeSwayServer live(folder / "sway-ipc.0.222.sock");
    // This path is never created. Being in a case's answering set is all it needs to win as the
    // SWAYSOCK hint.
    const fs::path hinted = folder / "elsewhere.sock";

    // The cases check several rules. The hint is tried first. The stale socket never answers and
    // is never chosen. X11 with an empty socket is the fallback even with no display. Without a
    // runtime folder, a live socket there goes unfound.
    const struct {
        const char* name;
        SessionHints hints;
        std::set<fs::path> answering;
        ForegroundChoice expected;
    } cases[] = {
        {"SWAYSOCK answers",
         {hinted.string(), folder, ":0", "", "", ""},
         {hinted, live.path()},
         {ForegroundBackend::Sway, hinted}},
        {"SWAYSOCK is stale, a socket in the runtime folder answers",
         {hinted.string(), folder, "", "", "", ""},
         {live.path()},
         {ForegroundBackend::Sway, live.path()}},
        {"no hint, a socket in the runtime folder answers",
         {"", folder, "", "", "", ""},
         {live.path()},
         {ForegroundBackend::Sway, live.path()}},
        {"nothing answers: X11, even without a display",
         {hinted.string(), folder, "", "", "", ""},
         {},
         {ForegroundBackend::X11, {}}},
        {"no runtime folder and no hint",
         {"", {}, ":1", "", "", ""},
         {live.path()},
         {ForegroundBackend::X11, {}}},
    };
    // A fresh set of probes is built for each case, and only the sway probe is set here.
    for (const auto& c : cases) {
        ForegroundProbes probes;
        probes.swayAnswers = [&](const fs::path& socket) { return c.answering.contains(socket); };
        const ForegroundChoice choice = ChooseForegroundBackend(c.hints, probes);
        EXPECT_EQ(choice.backend, c.expected.backend) << c.name;
        EXPECT_EQ(choice.socket, c.expected.socket) << c.name;
    }
}

// The sway probe ignores its path, so any socket the scan finds in the folder answers exactly when
// the case says. Together the cases fix the order: sway, then KWin, then GNOME Shell, then X11.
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
        EXPECT_EQ(ChooseForegroundBackend({"", folder, ""}, probes).backend, c.expected) << c.name;
    }
}

// This test uses the real probe on a real socket. A path where nothing listens must give false
// within the 100 ms limit.
TEST(ForegroundSourceChoice, ASocketAnswersOnlyInSwaysFraming) {
    EXPECT_FALSE(SwaySocketAnswers(runtimeFolder() / "missing.sock", 100ms));
    {
        // Listening, but nobody accepts: the probe gives up after its limit.
        test::FakeSwayServer silent(runtimeFolder() / "silent.sock");
        // The server listens but never accepts, so only the time limit ends the probe.
        EXPECT_FALSE(SwaySocketAnswers(silent.path(), 100ms));
    }
    // Only a GET_VERSION frame counts as an answer. An HTTP reply fails, and so does a well-framed
    // reply of another message type, so the probe checks the frame's type as well as its framing.
    for (const auto& [answer, expected] :
         {std::pair{EncodeSwayIpcFrame(sway_ipc::kGetVersion, R"({"major":1})"), true},
          std::pair{std::string("HTTP/1.1 400 Bad Request\r\n\r\n"), false},
          std::pair{EncodeSwayIpcFrame(sway_ipc::kGetTree, "{}"), false}}) {
        // Each pair gets a new server on the same probe.sock. The previous server is destroyed at
        // the end of its iteration.
        test::FakeSwayServer server(runtimeFolder() / "probe.sock");
        // The probe blocks this thread; the server answers from another.
        std::thread reply([&] {
            // The reply comes only after the server has accepted and read the probe's request, so
            // the probe must write first. If accept or read fails, nothing is written and the
            // probe runs out its time.
            if (server.accept() && server.read())
                server.write(answer);
        });
        // The 2000 ms limit leaves the helper thread time to accept and answer.
        EXPECT_EQ(SwaySocketAnswers(server.path(), 2000ms), expected) << answer;
        // The lambda captures server by reference, so the thread must be joined before server is
        // destroyed at the end of the iteration.
        reply.join();
    }
}

TEST(ForegroundSourceChoice, HyprlandAfterSwayByItsSignatureOrItsInstanceFolders) {
    const fs::path folder = runtimeFolder();
    // An instance folder left without a hint, as under a service started
    // outside the compositor's environment.
    fs::create_directories(folder / "hypr" / "unhinted");
    // HyprlandRequestSocket turns an instance folder into its request socket path. The expected
    // paths are built with it, so no socket file name is written out here.
    const fs::path named = HyprlandRequestSocket(folder / "hypr" / "sig");
    // This is the /tmp location, reached through the signature alone. The "no runtime folder" case
    // below shows it is still tried then.
    const fs::path legacy = HyprlandRequestSocket(fs::path("/tmp/hypr/sig"));
    // Only the "unhinted" folder exists on disk, created above. Without a signature it can be
    // found only by listing the runtime folder's hypr directory.
    const fs::path unhinted = HyprlandRequestSocket(folder / "hypr" / "unhinted");
    const fs::path sway = folder / "sway.sock";
    const auto hints = [](std::string swaySocket, fs::path runtime, std::string signature) {
        SessionHints hints;
        hints.swaySocket = std::move(swaySocket);
        hints.runtimeFolder = std::move(runtime);
        hints.hyprlandSignature = std::move(signature);
        return hints;
    };

    const struct {
        const char* name;
        SessionHints hints;
        std::set<fs::path> answering;
        ForegroundChoice expected;
    } cases[] = {
        {"the named instance answers",
         hints("", folder, "sig"),
         {named, legacy, unhinted},
         {ForegroundBackend::Hyprland, named}},
        {"an older release's instance in /tmp",
         hints("", folder, "sig"),
         {legacy, unhinted},
         {ForegroundBackend::Hyprland, legacy}},
        {"no signature: an instance in the runtime folder",
         hints("", folder, ""),
         {unhinted},
         {ForegroundBackend::Hyprland, unhinted}},
        {"no runtime folder: only /tmp",
         hints("", {}, "sig"),
         {legacy},
         {ForegroundBackend::Hyprland, legacy}},
        {"sway comes first",
         hints(sway.string(), folder, "sig"),
         {sway, named},
         {ForegroundBackend::Sway, sway}},
        {"nothing answers", hints("", folder, "sig"), {}, {ForegroundBackend::X11, {}}},
    };
    for (const auto& c : cases) {
        // One set answers both the sway and Hyprland probes, so each case alone decides which
        // socket is live. The cases rank them: the signed instance, then /tmp, then the listed
        // folder, with sway ahead of all three.
        const auto answers = [&](const fs::path& socket) { return c.answering.contains(socket); };
        ForegroundProbes probes;
        probes.swayAnswers = answers;
        probes.hyprlandAnswers = answers;
        const ForegroundChoice choice = ChooseForegroundBackend(c.hints, probes);
        EXPECT_EQ(choice.backend, c.expected.backend) << c.name;
        EXPECT_EQ(choice.socket, c.expected.socket) << c.name;
    }
}

TEST(ForegroundSourceChoice, WlrAfterSwayAndTheUsersChoiceFirstWhenItAnswers) {
    const fs::path folder = runtimeFolder();
    test::FakeSwayServer sway(folder / "sway-ipc.0.333.sock");
    // A bare WAYLAND_DISPLAY name is taken relative to the runtime folder. A name that is a path
    // is used as it stands, and an empty one means wayland-0.
    const fs::path wayland = folder / "wayland-1";
    const fs::path elsewhere = "/run/compositor/wayland-5";

    // The cases rank a preferred source first only if it answers; otherwise the usual order
    // applies. x11 needs no socket, so it always wins when preferred. "Wlr " differs from "wlr" in
    // case and a trailing space, and is ignored like any unknown name.
    const struct {
        const char* name;
        std::string waylandDisplay;
        std::string preferred;
        std::set<fs::path> answering;
        ForegroundChoice expected;
    } cases[] = {
        {"sway's IPC tells the pid: it comes first",
         "wayland-1",
         "",
         {sway.path(), wayland},
         {ForegroundBackend::Sway, sway.path()}},
        {"only the toplevel manager answers",
         "wayland-1",
         "",
         {wayland},
         {ForegroundBackend::Wlr, wayland}},
        {"WAYLAND_DISPLAY as a path",
         elsewhere.string(),
         "",
         {elsewhere},
         {ForegroundBackend::Wlr, elsewhere}},
        {"no WAYLAND_DISPLAY: wayland-0",
         "",
         "",
         {folder / "wayland-0"},
         {ForegroundBackend::Wlr, folder / "wayland-0"}},
        {"wlr preferred and answering",
         "wayland-1",
         "wlr",
         {sway.path(), wayland},
         {ForegroundBackend::Wlr, wayland}},
        {"wlr preferred but silent: the usual order",
         "wayland-1",
         "wlr",
         {sway.path()},
         {ForegroundBackend::Sway, sway.path()}},
        {"x11 preferred always answers",
         "wayland-1",
         "x11",
         {sway.path(), wayland},
         {ForegroundBackend::X11, {}}},
        {"sway preferred",
         "wayland-1",
         "sway",
         {sway.path(), wayland},
         {ForegroundBackend::Sway, sway.path()}},
        {"a name no source has is ignored",
         "wayland-1",
         "Wlr ",
         {sway.path(), wayland},
         {ForegroundBackend::Sway, sway.path()}},
        {"nothing answers", "wayland-1", "wlr", {}, {ForegroundBackend::X11, {}}},
    };
    for (const auto& c : cases) {
        SessionHints hints;
        hints.runtimeFolder = folder;
        hints.waylandDisplay = c.waylandDisplay;
        hints.preferredBackend = c.preferred;
        const auto answers = [&](const fs::path& socket) { return c.answering.contains(socket); };
        ForegroundProbes probes;
        probes.swayAnswers = answers;
        // The same set serves both probes, so one case can make sway, the toplevel manager, both
        // or neither answer.
        probes.wlrAnswers = answers;
        const ForegroundChoice choice = ChooseForegroundBackend(hints, probes);
        EXPECT_EQ(choice.backend, c.expected.backend) << c.name;
        EXPECT_EQ(choice.socket, c.expected.socket) << c.name;
    }
}

TEST(ForegroundSourceChoice, HyprlandAnswersWithItsVersionInTime) {
    // The missing folder means there is no socket to connect to, so the probe returns false within
    // its limit.
    EXPECT_FALSE(HyprlandSocketAnswers(runtimeFolder() / "missing" / ".socket.sock", 100ms));
    test::FakeHyprlandServer server(runtimeFolder() / "hypr" / "probed");
    EXPECT_TRUE(HyprlandSocketAnswers(server.requestSocket(), 2000ms));
    // Reads the question and never answers: the probe gives up after its limit.
    server.setHung(true);
    // A hung server reads the request but never replies, so false comes only when the 100 ms limit
    // runs out.
    EXPECT_FALSE(HyprlandSocketAnswers(server.requestSocket(), 100ms));
    // sway's socket in the same place speaks another protocol.
    server.stop();
    // After stop, a sway server takes the same path. Its framing must not pass for a Hyprland
    // version reply.
    test::FakeSwayServer sway(server.requestSocket());
    EXPECT_FALSE(HyprlandSocketAnswers(sway.path(), 100ms));
}
