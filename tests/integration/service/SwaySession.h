#pragma once

// A headless sway for the Wayland foreground tests: no outputs of its own, no
// input devices, software rendering. sway refuses to run as root, so under
// root it runs as "nobody" in a runtime folder of its own; the tests (and the
// service they start) reach its sockets as root.
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace vornik::test {

class SwaySession {
public:
    [[nodiscard]] static bool available() {
        return !QStandardPaths::findExecutable(QStringLiteral("sway")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("swaymsg")).isEmpty() &&
               (::geteuid() != 0 ||
                !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty());
    }

    SwaySession()
        : folder_(QStringLiteral("/tmp/vornik-sway-XXXXXX")) {
        const QString config = folder_.filePath(QStringLiteral("config"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("output HEADLESS-1 resolution 800x600\n");
        file.close();
        QStringList command{QStringLiteral("sway"), QStringLiteral("-c"), config};
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr ||
                ::chown(qPrintable(folder_.path()), nobody->pw_uid, nobody->pw_gid) != 0 ||
                ::chown(qPrintable(config), nobody->pw_uid, nobody->pw_gid) != 0)
                return;
            command = QStringList{QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                                  QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                                  QStringLiteral("--clear-groups")} +
                      command;
            command.prepend(QStringLiteral("setpriv"));
        }
        const QString program = command.takeFirst();
        sway_ = std::make_unique<ChildProcess>(
            program, command,
            QStringList{QStringLiteral("XDG_RUNTIME_DIR=") + folder_.path(),
                        QStringLiteral("HOME=") + folder_.path(),
                        QStringLiteral("WLR_BACKENDS=headless"),
                        QStringLiteral("WLR_RENDERER=pixman"),
                        QStringLiteral("WLR_LIBINPUT_NO_DEVICES=1"), QStringLiteral("DISPLAY=")});
        processEventsUntil([this] {
            const QDir dir(folder_.path());
            const QStringList ipc =
                dir.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            if (ipc.isEmpty() || !dir.exists(QStringLiteral("wayland-1")))
                return false;
            ipcSocket_ = dir.filePath(ipc.first());
            waylandSocket_ = dir.filePath(QStringLiteral("wayland-1"));
            return true;
        });
    }

    [[nodiscard]] bool running() const { return !ipcSocket_.isEmpty(); }
    [[nodiscard]] const QString& ipcSocket() const { return ipcSocket_; }
    // Clients reach the compositor by this absolute path in WAYLAND_DISPLAY.
    [[nodiscard]] const QString& waylandSocket() const { return waylandSocket_; }

    // Runs swaymsg with a command for this sway; true when sway did it.
    bool command(const QString& text) {
        ChildProcess tool(QStringLiteral("swaymsg"), {QStringLiteral("-s"), ipcSocket_, text});
        return tool.waitForExit() && tool.exitCode() == 0;
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<ChildProcess> sway_;
    QString ipcSocket_;
    QString waylandSocket_;
};

} // namespace vornik::test
