// Latency from a focus change on the desktop to the service's request to
// switch the keyboard's profile: the desktop's event, the service's foreground
// source, the match against the links and the slot switch, seen as the page's
// 0x658 (the service names the slot to the page right after asking the
// keyboard). Two windows of two programs, linked to slots 2 and 3, take the
// focus in turn, on a headless sway (its IPC window events) and on Xvfb with
// jwm (the root window's _NET_ACTIVE_WINDOW). A desktop that cannot be started
// here is skipped. Run it on a private bus:
//   dbus-run-session -- build/release/bin/focus_switch_bench
#include "ServiceUnderBench.h"
#include "base/Utf16.h"
#include "config/DataFolder.h"
#include "config/ProfileFiles.h"
#include "foreground/LocalSocket.h"
#include "foreground/SwayIpcFrames.h"
#include "tests/integration/service/SwaySession.h"
#include "tests/support/VirtualDisplay.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

using vornik::bench::Clock;
using vornik::test::ChildProcess;

constexpr std::array<std::int64_t, 2> kSlots = {2, 3};
constexpr std::uint32_t kSwayRunCommand = 0;

// Copies of a window program under their own names, one per linked slot.
std::array<QString, 2> programCopies(const QString& folder, const QString& program) {
    std::array<QString, 2> copies;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        copies[i] = folder + QStringLiteral("/bench-window-%1").arg(i);
        QFile::remove(copies[i]);
        QFile::copy(QCoreApplication::applicationDirPath() + u'/' + program, copies[i]);
    }
    return copies;
}

// Links each copy to its slot and has the service read the links again.
void linkPrograms(const vornik::bench::ServiceUnderBench& service,
                  const std::array<QString, 2>& programs) {
    qputenv("XDG_CONFIG_HOME", service.configHome().toLocal8Bit());
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const std::u16string name = u"Profile " + std::u16string(1, u'0' + kSlots[i]);
        vornik::PROFILE_DATA profile{};
        vornik::ReadProfileFile(vornik::DataFolder(), name, {}, profile);
        vornik::setFieldText(profile.LinkExe[0], programs[i].toStdU16String());
        vornik::WriteProfileFile(vornik::DataFolder(), name, {}, profile);
    }
    vornik::sendWindowMessage(vornik::bench::kService, 0x651, 0, 0);
}

// Alternates the focus between the two windows; `focus(i)` asks the desktop to
// focus window i and returns the moment it asked.
void measure(benchmark::State& state,
             const std::function<std::optional<Clock::time_point>(int)>& focus) {
    vornik::BusWindow frame(QStringLiteral("VORNIK"));
    vornik::bench::PageWindow page(frame, QStringLiteral("VORNIK"));
    vornik::BusWindow osd(QStringLiteral("VORNIK OSD"));
    // The last window opened has the focus: the first one's focus is a change.
    std::vector<double> times;
    int window = 0;
    if (!focus(window) || !vornik::bench::waitForSlot(page, kSlots[0])) {
        state.SkipWithError("the service never switched for the first window");
        return;
    }
    for (auto _ : state) {
        window = 1 - window;
        const auto asked = focus(window);
        if (!asked) {
            state.SkipWithError("the desktop refused the focus change");
            return;
        }
        if (!vornik::bench::waitForSlot(page, kSlots[static_cast<std::size_t>(window)])) {
            state.SkipWithError("the service never switched");
            return;
        }
        const std::chrono::duration<double> took = page.receivedAt - *asked;
        state.SetIterationTime(took.count());
        times.push_back(took.count() * 1000);
    }
    // The target is on the median; the slowest switch shows what a user may meet.
    if (times.empty())
        return;
    std::ranges::sort(times);
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
}

void BM_SwayFocusToSlotSwitch(benchmark::State& state) {
    if (!vornik::test::SwaySession::available()) {
        state.SkipWithError("sway is not installed");
        return;
    }
    vornik::test::SwaySession sway;
    if (!sway.running()) {
        state.SkipWithError("sway did not start");
        return;
    }
    vornik::bench::ServiceUnderBench service(
        {QStringLiteral("SWAYSOCK=") + sway.ipcSocket(), QStringLiteral("DISPLAY=")});
    const auto programs = programCopies(service.folder(), QStringLiteral("app-id-test-window"));
    std::vector<std::unique_ptr<ChildProcess>> windows;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        windows.push_back(std::make_unique<ChildProcess>(
            programs[i], QStringList{QStringLiteral("bench.window%1").arg(i)},
            QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland"),
                        QStringLiteral("WAYLAND_DISPLAY=") + sway.waylandSocket()}));
        windows.back()->waitForLine(QStringLiteral("shown"));
    }
    if (!service.ready()) {
        state.SkipWithError("the service did not start");
        return;
    }
    linkPrograms(service, programs);

    const int ipc = vornik::ConnectLocalSocket(sway.ipcSocket().toStdString());
    measure(state, [&](int window) -> std::optional<Clock::time_point> {
        const auto asked = Clock::now();
        const std::string command = "[app_id=\"bench.window" + std::to_string(window) + "\"] focus";
        if (!vornik::WriteToLocalSocket(ipc, vornik::EncodeSwayIpcFrame(kSwayRunCommand, command)))
            return std::nullopt;
        // The reply comes before the next command is sent, so none pile up.
        vornik::SwayIpcFrameReader reader;
        while (!reader.next()) {
            pollfd readable{ipc, POLLIN, 0};
            char bytes[4096];
            if (::poll(&readable, 1, 5000) <= 0)
                return std::nullopt;
            const ssize_t got = ::read(ipc, bytes, sizeof bytes);
            if (got <= 0)
                return std::nullopt;
            reader.append(std::string_view(bytes, static_cast<std::size_t>(got)));
        }
        return asked;
    });
    ::close(ipc);
}
BENCHMARK(BM_SwayFocusToSlotSwitch)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The X windows of the display, found by the pid they carry.
class XDesktop {
public:
    explicit XDesktop(const QString& display)
        : c_(xcb_connect(qPrintable(display), nullptr)) {
        if (xcb_connection_has_error(c_) != 0)
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        activeWindow_ = atom("_NET_ACTIVE_WINDOW");
        clientList_ = atom("_NET_CLIENT_LIST");
        wmPid_ = atom("_NET_WM_PID");
    }
    ~XDesktop() { xcb_disconnect(c_); }
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    xcb_window_t windowOf(qint64 pid) {
        for (const xcb_window_t window : property(root_, clientList_, XCB_ATOM_WINDOW))
            if (const auto owners = property(window, wmPid_, XCB_ATOM_CARDINAL);
                !owners.empty() && owners.front() == static_cast<std::uint32_t>(pid))
                return window;
        return XCB_WINDOW_NONE;
    }

    // Asks the window manager to activate `window` on the user's behalf.
    bool activate(xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = activeWindow_;
        event.data.data32[0] = 2; // from a pager: obeyed at once
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        return xcb_flush(c_) > 0;
    }

private:
    xcb_atom_t atom(std::string_view name) {
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr);
        const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return value;
    }
    std::vector<std::uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        auto* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, name, type, 0, 1024), nullptr);
        std::vector<std::uint32_t> values;
        if (reply != nullptr && reply->format == 32) {
            values.resize(static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4);
            std::memcpy(values.data(), xcb_get_property_value(reply), values.size() * 4);
        }
        std::free(reply);
        return values;
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
    xcb_atom_t clientList_ = XCB_ATOM_NONE;
    xcb_atom_t wmPid_ = XCB_ATOM_NONE;
};

void BM_X11FocusToSlotSwitch(benchmark::State& state) {
    if (!vornik::test::VirtualDisplay::available()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    vornik::test::VirtualDisplay server;
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("jwmrc"));
    std::ofstream(config.toStdString())
        << "<?xml version=\"1.0\"?>\n<JWM><FocusModel>click</FocusModel></JWM>\n";
    ChildProcess windowManager(QStringLiteral("jwm"), {QStringLiteral("-f"), config},
                               {QStringLiteral("DISPLAY=") + server.name()});
    vornik::bench::ServiceUnderBench service(
        {QStringLiteral("DISPLAY=") + server.name(), QStringLiteral("SWAYSOCK=")});
    const auto programs = programCopies(service.folder(), QStringLiteral("foreground-test-window"));
    std::vector<std::unique_ptr<ChildProcess>> windows;
    for (const QString& program : programs)
        windows.push_back(std::make_unique<ChildProcess>(
            program, QStringList{}, QStringList{QStringLiteral("DISPLAY=") + server.name()}));
    XDesktop desktop(server.name());
    std::array<xcb_window_t, 2> ids{};
    vornik::test::processEventsUntil([&] {
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] = desktop.windowOf(windows[i]->process().processId());
        return ids[0] != XCB_WINDOW_NONE && ids[1] != XCB_WINDOW_NONE;
    });
    if (!service.ready() || ids[0] == XCB_WINDOW_NONE || ids[1] == XCB_WINDOW_NONE) {
        state.SkipWithError("the service or the windows did not start");
        return;
    }
    linkPrograms(service, programs);

    measure(state, [&](int window) -> std::optional<Clock::time_point> {
        const auto asked = Clock::now();
        if (!desktop.activate(ids[static_cast<std::size_t>(window)]))
            return std::nullopt;
        return asked;
    });
}
BENCHMARK(BM_X11FocusToSlotSwitch)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
