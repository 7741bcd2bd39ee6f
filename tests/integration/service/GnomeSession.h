#pragma once

// A headless GNOME Shell for the foreground tests: a virtual monitor, no
// Xwayland, on the test's own session bus, with a home, runtime and data
// folder of its own. Our shell extensions are installed there from the source
// tree; the shell loads the one written for its version once enabled. The
// shell will not start without a system bus, which a test machine may not
// run: it gets an empty bus of its own in place of one.
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>

namespace vornik::test {

class GnomeSession {
public:
    enum class Extension { Enabled, Disabled };

    [[nodiscard]] static bool available() {
        return !QStandardPaths::findExecutable(QStringLiteral("gnome-shell")).isEmpty();
    }

    GnomeSession(const std::filesystem::path& extensionSources, Extension extension)
        : folder_(QStringLiteral("/tmp/vornik-gnome-XXXXXX")) {
        const std::filesystem::path root(qPrintable(folder_.path()));
        const std::filesystem::path extensions = root / "data/gnome-shell/extensions";
        std::filesystem::create_directories(extensions);
        std::filesystem::create_directories(root / "config/glib-2.0/settings");
        std::filesystem::create_directories(root / "runtime");
        std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
        std::filesystem::copy(extensionSources, extensions,
                              std::filesystem::copy_options::recursive);
        // Both extensions are enabled: the shell turns down the one that is not
        // for its version.
        if (extension == Extension::Enabled)
            std::ofstream(root / "config/glib-2.0/settings/keyfile")
                << "[org/gnome/shell]\n"
                   "enabled-extensions=['foreground@vornik.org', "
                   "'foreground-legacy@vornik.org']\n";
        waylandSocket_ = folder_.filePath(QStringLiteral("runtime/wayland-gnome"));
        const QString systemBus = folder_.filePath(QStringLiteral("system-bus"));
        systemBus_ = std::make_unique<ChildProcess>(
            QStringLiteral("dbus-daemon"),
            QStringList{QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--address=unix:path=") + systemBus});
        if (!processEventsUntil([&] { return QFile::exists(systemBus); }))
            return;
        shell_ = std::make_unique<ChildProcess>(
            QStringLiteral("gnome-shell"),
            QStringList{QStringLiteral("--headless"), QStringLiteral("--wayland"),
                        QStringLiteral("--no-x11"), QStringLiteral("--unsafe-mode"),
                        QStringLiteral("--virtual-monitor"), QStringLiteral("1024x768"),
                        QStringLiteral("--wayland-display"), QStringLiteral("wayland-gnome")},
            QStringList{QStringLiteral("HOME=") + folder_.path(),
                        QStringLiteral("XDG_RUNTIME_DIR=") + folder_.filePath("runtime"),
                        QStringLiteral("XDG_DATA_HOME=") + folder_.filePath("data"),
                        QStringLiteral("XDG_CONFIG_HOME=") + folder_.filePath("config"),
                        QStringLiteral("XDG_CACHE_HOME=") + folder_.filePath("cache"),
                        QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS=unix:path=") + systemBus,
                        QStringLiteral("GSETTINGS_BACKEND=keyfile"), QStringLiteral("DISPLAY="),
                        QStringLiteral("WAYLAND_DISPLAY=")});
        // The shell takes its bus name early and answers on it once its
        // start-up is over.
        running_ = processEventsUntil([this] { return evaluate(QStringLiteral("true")); },
                                      std::chrono::seconds(60));
    }

    [[nodiscard]] bool running() const { return running_; }
    // Clients reach the shell by this absolute path in WAYLAND_DISPLAY.
    [[nodiscard]] const QString& waylandSocket() const { return waylandSocket_; }
    [[nodiscard]] QStringList output() { return shell_ ? shell_->lines() : QStringList{}; }

    // Runs JavaScript in the shell (it runs in unsafe mode for this); true
    // when it ran and gave "true".
    bool evaluate(const QString& script) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
            QStringLiteral("org.gnome.Shell"), QStringLiteral("Eval"));
        call.setArguments({script});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2 &&
               reply.arguments()[0].toBool() &&
               reply.arguments()[1].toString() == QLatin1String("true");
    }

    // Enables our extensions in the running shell, as `gnome-extensions
    // enable` would; true when the shell took the one for its version.
    bool enableExtensions() {
        return evaluate(QStringLiteral(
            "['foreground@vornik.org', 'foreground-legacy@vornik.org']"
            ".map(uuid => Main.extensionManager.enableExtension(uuid)).some(done => done)"));
    }

    // Activates the window whose Wayland app id is `appId`, as a click on it
    // would; true when the shell has a window by that id and it has the focus.
    bool focus(const QString& appId) {
        return evaluate(
            QStringLiteral("(() => { const w = global.get_window_actors().map(a => a.meta_window)"
                           ".find(w => w.get_wm_class() === '%1'); if (!w) return false;"
                           " w.activate(global.get_current_time());"
                           " return global.display.focus_window === w; })()")
                .arg(appId));
    }

private:
    QTemporaryDir folder_;
    QString waylandSocket_;
    std::unique_ptr<ChildProcess> systemBus_;
    std::unique_ptr<ChildProcess> shell_;
    bool running_ = false;
};

} // namespace vornik::test
