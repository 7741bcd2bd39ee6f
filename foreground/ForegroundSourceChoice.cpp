/*
 * Picks the backend that tells the service which window has the focus, then builds it.
 * SessionHints::fromEnvironment captures the environment; ChooseForegroundBackend walks
 * kBackendProbes in a fixed order, trying the $VORNIK_FOREGROUND one first. Each probe lists
 * candidate sockets from the hints and asks the matching ForegroundProbes callback.
 * CreateForegroundSource fills those callbacks with real socket and D-Bus checks bounded by
 * kProbeLimit, and constructs the source for the choice. Since the X11 probe always answers, every
 * call ends with a choice.
 */
#include "ForegroundSourceChoice.h"

#include "foreground/GnomeForegroundSource.h"
#include "foreground/HyprlandForegroundSource.h"
#include "foreground/HyprlandSockets.h"
#include "foreground/KWinForegroundSource.h"
#include "foreground/SwayForegroundSource.h"
#include "foreground/SwayIpcSocket.h"
#include "foreground/WlrToplevelForegroundSource.h"
#include "foreground/WlrToplevelProbe.h"
#include "foreground/X11ForegroundSource.h"
#include "platform/Trace.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

namespace vornik {

namespace {

// A live compositor answers in well under a millisecond; the probes run once at start.
constexpr std::chrono::milliseconds kProbeLimit{500};

// An unset variable and an empty one both give "", so callers treat them alike.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// sway names its socket sway-ipc.<uid>.<pid>.sock; newest first, since an
// older one may be left behind by a sway that crashed.
std::vector<std::filesystem::path> swaySocketsIn(const std::filesystem::path& folder) {
    // Entries are kept, not bare paths, so the sort below can read their write times.
    std::vector<std::filesystem::directory_entry> found;
    std::error_code error;
    // Without a runtime folder there is nowhere to search, so no sockets.
    if (folder.empty())
        return {};
    // The scan stops at the first error, including failure to open the folder, keeping what was
    // found until then.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A matching name is not enough; only sockets count, so leftover regular files are
        // skipped.
        if (name.starts_with("sway-ipc.") && name.ends_with(".sock") && it->is_socket(error))
            found.push_back(*it);
    }
    // Newest first: a failed last_write_time returns the minimum file time, so such entries sort
    // last.
    std::ranges::sort(found, [](const auto& a, const auto& b) {
        std::error_code ea;
        std::error_code eb;
        return a.last_write_time(ea) > b.last_write_time(eb);
    });
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : found)
        paths.push_back(entry.path());
    return paths;
}

// An empty name means the session bus; any other name is looked up among Qt's named bus
// connections.
QDBusConnection busNamed(const std::string& connection) {
    if (connection.empty())
        return QDBusConnection::sessionBus();
    return QDBusConnection(QString::fromStdString(connection));
}

// A bus without an interface, or a failed or invalid reply, counts as no owner.
bool hasOwner(const QDBusConnection& bus, const QString& name) {
    const auto* interface = bus.interface();
    if (interface == nullptr)
        return false;
    const QDBusReply<bool> registered = interface->isServiceRegistered(name);
    return registered.isValid() && registered.value();
}

// An owner alone does not decide: the Introspect reply for /Scripting must mention
// org.kde.kwin.Scripting, and the blocking call waits at most kProbeLimit (500 ms).
bool kwinAnswers(const QDBusConnection& bus) {
    if (!hasOwner(bus, QStringLiteral("org.kde.KWin")))
        return false;
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                       QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                       QStringLiteral("Introspect")),
        QDBus::Block, static_cast<int>(kProbeLimit.count()));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toString().contains(
               QLatin1String("org.kde.kwin.Scripting"));
}

// Where older Hyprland releases put their instance folders.
constexpr const char* kLegacyHyprlandFolder = "/tmp/hypr";

// The request sockets of the Hyprland instances to try: the named one first,
// then the others in the runtime folder, newest first (a crashed Hyprland
// leaves its folder behind).
std::vector<std::filesystem::path> hyprlandSocketsFor(const SessionHints& hints) {
    std::vector<std::filesystem::path> instances;
    // Built even without a runtime folder, where it is the relative "hypr"; it is only used below
    // under that folder's checks.
    const std::filesystem::path current = hints.runtimeFolder / "hypr";
    // The named instance comes first, in both folders. Example: signature "abc" and runtime folder
    // /run/user/1000 give /run/user/1000/hypr/abc, then /tmp/hypr/abc.
    if (!hints.hyprlandSignature.empty()) {
        if (!hints.runtimeFolder.empty())
            instances.push_back(current / hints.hyprlandSignature);
        instances.push_back(std::filesystem::path(kLegacyHyprlandFolder) / hints.hyprlandSignature);
    }
    std::vector<std::filesystem::directory_entry> found;
    std::error_code error;
    if (!hints.runtimeFolder.empty())
        for (std::filesystem::directory_iterator it(current, error), end; !error && it != end;
             it.increment(error))
            if (it->is_directory(error))
                found.push_back(*it);
    std::ranges::sort(found, [](const auto& a, const auto& b) {
        std::error_code ea;
        std::error_code eb;
        return a.last_write_time(ea) > b.last_write_time(eb);
    });
    // Paths already listed from the signature are skipped, so the named instance is not tried
    // twice; equality is by path comparison.
    for (const auto& entry : found)
        if (std::ranges::find(instances, entry.path()) == instances.end())
            instances.push_back(entry.path());
    std::vector<std::filesystem::path> sockets;
    // Each instance folder maps to its request socket; the Hyprland source later takes the folder
    // back with parent_path.
    for (const auto& instance : instances)
        sockets.push_back(HyprlandRequestSocket(instance));
    return sockets;
}

// libwayland's rule: $WAYLAND_DISPLAY is a path when absolute, else a name in
// the runtime folder, and "wayland-0" when unset.
std::filesystem::path waylandSocket(const SessionHints& hints) {
    // Example: with $WAYLAND_DISPLAY unset and runtime folder /run/user/1000 this gives
    // /run/user/1000/wayland-0; "/tmp/w" is returned as it is.
    const std::filesystem::path display =
        hints.waylandDisplay.empty() ? "wayland-0" : hints.waylandDisplay;
    if (display.is_absolute())
        return display;
    // A relative name with no runtime folder has no location, so the empty path makes probeWlr
    // give up.
    if (hints.runtimeFolder.empty())
        return {};
    return hints.runtimeFolder / display;
}

using Probe = std::optional<ForegroundChoice> (*)(const SessionHints&, const ForegroundProbes&);

std::optional<ForegroundChoice> probeSway(const SessionHints& hints,
                                          const ForegroundProbes& probes) {
    // $SWAYSOCK is tried before any socket found by scanning, and is not listed twice.
    std::vector<std::filesystem::path> candidates;
    if (!hints.swaySocket.empty())
        candidates.emplace_back(hints.swaySocket);
    for (auto& socket : swaySocketsIn(hints.runtimeFolder))
        if (std::ranges::find(candidates, socket) == candidates.end())
            candidates.push_back(std::move(socket));
    // An unset callback counts as not answering; the first socket that answers wins and is kept in
    // the choice.
    for (const auto& socket : candidates)
        if (probes.swayAnswers && probes.swayAnswers(socket))
            return ForegroundChoice{ForegroundBackend::Sway, socket};
    return std::nullopt;
}

std::optional<ForegroundChoice> probeHyprland(const SessionHints& hints,
                                              const ForegroundProbes& probes) {
    for (const auto& socket : hyprlandSocketsFor(hints))
        if (probes.hyprlandAnswers && probes.hyprlandAnswers(socket))
            return ForegroundChoice{ForegroundBackend::Hyprland, socket};
    return std::nullopt;
}

std::optional<ForegroundChoice> probeWlr(const SessionHints& hints,
                                         const ForegroundProbes& probes) {
    const std::filesystem::path socket = waylandSocket(hints);
    // The empty-path check stops a probe of a socket that could not be located.
    if (!socket.empty() && probes.wlrAnswers && probes.wlrAnswers(socket))
        return ForegroundChoice{ForegroundBackend::Wlr, socket};
    return std::nullopt;
}

// KWin and GNOME are found on the bus, so their choices carry no socket.
std::optional<ForegroundChoice> probeKWin(const SessionHints&, const ForegroundProbes& probes) {
    if (probes.kwinAnswers && probes.kwinAnswers())
        return ForegroundChoice{ForegroundBackend::KWin, {}};
    return std::nullopt;
}

std::optional<ForegroundChoice> probeGnome(const SessionHints&, const ForegroundProbes& probes) {
    if (probes.gnomeShellPresent && probes.gnomeShellPresent())
        return ForegroundChoice{ForegroundBackend::Gnome, {}};
    return std::nullopt;
}

// Answers unconditionally, so the walk over kBackendProbes always ends in a choice.
std::optional<ForegroundChoice> probeX11(const SessionHints&, const ForegroundProbes&) {
    return ForegroundChoice{ForegroundBackend::X11, {}};
}

// Matched case-sensitively against $VORNIK_FOREGROUND.
struct BackendProbe {
    std::string_view name; // as $VORNIK_FOREGROUND names it
    Probe probe;
};

// In the order they are tried; X11 always answers.
constexpr BackendProbe kBackendProbes[] = {
    {"sway", probeSway}, {"hyprland", probeHyprland}, {"wlr", probeWlr},
    {"kwin", probeKWin}, {"gnome", probeGnome},       {"x11", probeX11},
};

} // namespace

SessionHints SessionHints::fromEnvironment() {
    SessionHints hints;
    hints.swaySocket = variable("SWAYSOCK");
    hints.runtimeFolder = variable("XDG_RUNTIME_DIR");
    hints.displayName = variable("DISPLAY");
    hints.hyprlandSignature = variable("HYPRLAND_INSTANCE_SIGNATURE");
    hints.waylandDisplay = variable("WAYLAND_DISPLAY");
    hints.preferredBackend = variable("VORNIK_FOREGROUND");
    return hints;
}

ForegroundChoice ChooseForegroundBackend(const SessionHints& hints,
                                         const ForegroundProbes& probes) {
    // Remembers a preferred backend that failed, so the loop below does not probe it a second
    // time.
    const BackendProbe* preferred = nullptr;
    if (!hints.preferredBackend.empty()) {
        const auto named =
            std::ranges::find(kBackendProbes, hints.preferredBackend, &BackendProbe::name);
        // An unknown name is only warned about; preferred stays null and every backend is tried in
        // the usual order.
        if (named == std::end(kBackendProbes)) {
            qCWarning(lcForeground) << "VORNIK_FOREGROUND names no foreground source:"
                                    << hints.preferredBackend.c_str();
        } else if (auto choice = named->probe(hints, probes)) {
            return *choice;
        } else {
            qCWarning(lcForeground)
                << "VORNIK_FOREGROUND prefers" << named->name.data() << "but it does not answer";
            // Points into kBackendProbes, so the loop can skip it by comparing addresses.
            preferred = &*named;
        }
    }
    // Each probe runs in table order until one answers; the pid-telling sources come before KWin
    // and GNOME.
    for (const BackendProbe& backend : kBackendProbes)
        if (&backend != preferred)
            if (auto choice = backend.probe(hints, probes))
                return *choice;
    return {ForegroundBackend::X11, {}};
}

std::unique_ptr<ForegroundSource> CreateForegroundSource(const SessionHints& hints,
                                                         const std::string& serviceConnection) {
    // The lambdas below capture bus by reference; they only run inside ChooseForegroundBackend,
    // while bus is still alive.
    const QDBusConnection bus = busNamed(serviceConnection);
    ForegroundProbes probes;
    probes.swayAnswers = [](const std::filesystem::path& socket) {
        return SwaySocketAnswers(socket, kProbeLimit);
    };
    probes.hyprlandAnswers = [](const std::filesystem::path& socket) {
        return HyprlandSocketAnswers(socket, kProbeLimit);
    };
    probes.wlrAnswers = [](const std::filesystem::path& socket) {
        return WlrToplevelManagerAnswers(socket, kProbeLimit);
    };
    probes.kwinAnswers = [&bus] { return kwinAnswers(bus); };
    probes.gnomeShellPresent = [&bus] { return hasOwner(bus, QStringLiteral("org.gnome.Shell")); };
    // Real probes: each compositor socket that does not answer can cost up to kProbeLimit, once at
    // start.
    const ForegroundChoice choice = ChooseForegroundBackend(hints, probes);
    std::unique_ptr<ForegroundSource> source;
    if (choice.backend == ForegroundBackend::Sway)
        source = std::make_unique<SwayForegroundSource>(choice.socket);
    else if (choice.backend == ForegroundBackend::Hyprland)
        source = std::make_unique<HyprlandForegroundSource>(choice.socket.parent_path());
    else if (choice.backend == ForegroundBackend::Wlr)
        source = std::make_unique<WlrToplevelForegroundSource>(choice.socket);
    else if (choice.backend == ForegroundBackend::KWin)
        source =
            std::make_unique<KWinForegroundSource>(bus, KWinForegroundSource::installedScript());
    else if (choice.backend == ForegroundBackend::Gnome)
        source = std::make_unique<GnomeForegroundSource>(bus);
    else
        source = std::make_unique<X11ForegroundSource>(hints.displayName);
    // Logs the chosen source's short name, the same one that traces and status show.
    qCInfo(lcForeground) << "foreground source:" << source->name().data();
    return source;
}

} // namespace vornik
