/*
 * Picks the foreground-window backend for the session and builds it. SessionHints::fromEnvironment
 * reads the environment. CreateForegroundSource wraps real probes (a sway socket query, D-Bus
 * checks for KWin and GNOME Shell) in a ForegroundProbes and passes them with the hints to
 * ChooseForegroundBackend. That function tries the probes in a fixed order and returns the first
 * backend that answers. The backend is then built on the bus connection the probes used, or on the
 * sway socket that answered.
 */
#include "ForegroundSourceChoice.h"

#include "platform/GnomeForegroundSource.h"
#include "platform/KWinForegroundSource.h"
#include "platform/SwayForegroundSource.h"
#include "platform/SwayIpcSocket.h"
#include "platform/Trace.h"
#include "platform/X11ForegroundSource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace vornik {

namespace {

// A live sway answers in well under a millisecond; the probe runs once at start.
constexpr std::chrono::milliseconds kProbeLimit{500};

// An unset variable reads as an empty string, which the callers treat as no hint.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// sway names its socket sway-ipc.<uid>.<pid>.sock; newest first, since an
// older one may be left behind by a sway that crashed.
std::vector<std::filesystem::path> swaySocketsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::directory_entry> found;
    std::error_code error;
    // An empty runtime folder yields no sockets.
    if (folder.empty())
        return {};
    // The loop stops at the first error and keeps whatever it found before it; the name test comes
    // first, so is_socket is only asked of matching names.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("sway-ipc.") && name.ends_with(".sock") && it->is_socket(error))
            found.push_back(*it);
    }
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

// An empty name means the session bus; any other name refers to a Qt connection of that name,
// which the caller must already have opened.
QDBusConnection busNamed(const std::string& connection) {
    if (connection.empty())
        return QDBusConnection::sessionBus();
    return QDBusConnection(QString::fromStdString(connection));
}

// False when the bus has no interface object or the ownership query fails, so a broken bus reads
// as the name having no owner.
bool hasOwner(const QDBusConnection& bus, const QString& name) {
    const auto* interface = bus.interface();
    if (interface == nullptr)
        return false;
    const QDBusReply<bool> registered = interface->isServiceRegistered(name);
    return registered.isValid() && registered.value();
}

// Owning org.kde.KWin is not enough: the owner must also answer an introspection of /Scripting
// within kProbeLimit and list the org.kde.kwin.Scripting interface there.
bool kwinAnswers(const QDBusConnection& bus) {
    if (!hasOwner(bus, QStringLiteral("org.kde.KWin")))
        return false;
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                       QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                       QStringLiteral("Introspect")),
        QDBus::Block, static_cast<int>(kProbeLimit.count()));
    // An error reply, a timeout or a reply without arguments all count as no KWin.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toString().contains(
               QLatin1String("org.kde.kwin.Scripting"));
}

} // namespace

SessionHints SessionHints::fromEnvironment() {
    SessionHints hints;
    hints.swaySocket = variable("SWAYSOCK");
    hints.runtimeFolder = variable("XDG_RUNTIME_DIR");
    hints.displayName = variable("DISPLAY");
    return hints;
}

ForegroundChoice ChooseForegroundBackend(const SessionHints& hints,
                                         const ForegroundProbes& probes) {
    // $SWAYSOCK is probed first, then the runtime folder's sockets, newest first, skipping any
    // already listed; when SWAYSOCK names the newest socket in the folder, that socket is probed
    // only once.
    std::vector<std::filesystem::path> candidates;
    if (!hints.swaySocket.empty())
        candidates.emplace_back(hints.swaySocket);
    for (auto& socket : swaySocketsIn(hints.runtimeFolder))
        if (std::ranges::find(candidates, socket) == candidates.end())
            candidates.push_back(std::move(socket));
    // A probe runs only when it is set, so a test can leave one empty to keep that backend from
    // being chosen; the first sway socket that answers wins.
    for (const auto& socket : candidates)
        if (probes.swayAnswers && probes.swayAnswers(socket))
            return {ForegroundBackend::Sway, socket};
    if (probes.kwinAnswers && probes.kwinAnswers())
        return {ForegroundBackend::KWin, {}};
    if (probes.gnomeShellPresent && probes.gnomeShellPresent())
        return {ForegroundBackend::Gnome, {}};
    // X11 is the fallback even when no display name is known.
    return {ForegroundBackend::X11, {}};
}

std::unique_ptr<ForegroundSource> CreateForegroundSource(const SessionHints& hints,
                                                         const std::string& serviceConnection) {
    // The bus is fetched once, so the probes and the KWin or GNOME source use the same connection.
    const QDBusConnection bus = busNamed(serviceConnection);
    ForegroundProbes probes;
    probes.swayAnswers = [](const std::filesystem::path& socket) {
        return SwaySocketAnswers(socket, kProbeLimit);
    };
    // The lambdas capture bus by reference and are only called inside ChooseForegroundBackend,
    // before this function returns.
    probes.kwinAnswers = [&bus] { return kwinAnswers(bus); };
    probes.gnomeShellPresent = [&bus] { return hasOwner(bus, QStringLiteral("org.gnome.Shell")); };
    const ForegroundChoice choice = ChooseForegroundBackend(hints, probes);
    std::unique_ptr<ForegroundSource> source;
    if (choice.backend == ForegroundBackend::Sway)
        source = std::make_unique<SwayForegroundSource>(choice.socket);
    else if (choice.backend == ForegroundBackend::KWin)
        source =
            std::make_unique<KWinForegroundSource>(bus, KWinForegroundSource::installedScript());
    else if (choice.backend == ForegroundBackend::Gnome)
        source = std::make_unique<GnomeForegroundSource>(bus);
    else
        source = std::make_unique<X11ForegroundSource>(hints.displayName);
    qCInfo(lcForeground) << "foreground source:" << source->name().data();
    return source;
}

} // namespace vornik
