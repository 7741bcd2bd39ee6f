#pragma once

// A headless KWin for the foreground tests: a virtual output, no lock screen,
// software rendering, its Wayland socket in a runtime folder of its own and
// its bus names (org.kde.KWin) on the test's private session bus. It runs as
// root without complaint. The focus is moved the way a user's script would:
// a small KWin script that activates the window with a given caption.
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vornik::test {

class KWinSession {
public:
    [[nodiscard]] static bool available() {
        return !QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")).isEmpty();
    }

    KWinSession()
        : folder_(QStringLiteral("/tmp/vornik-kwin-XXXXXX")) {
        // kwin_wayland carries a file capability (to raise its own limits);
        // where that capability lies outside the bounding set, as in many
        // containers, exec refuses it with EPERM. A copy carries none and
        // runs the same.
        const QString program = folder_.filePath(QStringLiteral("kwin_wayland"));
        if (!QFile::copy(QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")), program))
            return;
        kwin_ = std::make_unique<ChildProcess>(
            program,
            QStringList{QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"),
                        QStringLiteral("--no-global-shortcuts"), QStringLiteral("--no-kactivities"),
                        QStringLiteral("--socket"), QStringLiteral("wayland-kwin"),
                        QStringLiteral("--width"), QStringLiteral("1024"),
                        QStringLiteral("--height"), QStringLiteral("768")},
            QStringList{QStringLiteral("XDG_RUNTIME_DIR=") + folder_.path(),
                        QStringLiteral("KWIN_COMPOSE=Q"), QStringLiteral("QT_QPA_PLATFORM="),
                        QStringLiteral("WAYLAND_DISPLAY="), QStringLiteral("DISPLAY=")});
        processEventsUntil(
            [this] {
                return QFile::exists(folder_.filePath(QStringLiteral("wayland-kwin"))) &&
                       scriptingAnswers();
            },
            std::chrono::seconds(30));
        if (scriptingAnswers())
            waylandSocket_ = folder_.filePath(QStringLiteral("wayland-kwin"));
    }

    [[nodiscard]] bool running() const { return !waylandSocket_.isEmpty(); }
    // Clients reach the compositor by this absolute path in WAYLAND_DISPLAY.
    [[nodiscard]] const QString& waylandSocket() const { return waylandSocket_; }
    // What KWin said so far, for a test that fails.
    [[nodiscard]] QString output() { return kwin_ ? kwin_->lines().join(u'\n') : QString(); }

    // Asks KWin to activate the window whose caption is `caption`; true when
    // KWin took the script (it runs it a moment later).
    bool activate(const QString& caption) {
        const QString name = QStringLiteral("vornik-test-focus-%1").arg(++scripts_);
        const QString script = folder_.filePath(name + QStringLiteral(".js"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral(R"(const wanted = "%1";
const windows = workspace.windowList !== undefined ? workspace.windowList() : workspace.clientList();
for (const window of windows) {
    if (window.caption !== wanted)
        continue;
    if (workspace.windowList !== undefined)
        workspace.activeWindow = window;
    else
        workspace.activeClient = window;
}
)")
                       .arg(caption)
                       .toUtf8());
        file.close();
        // Each script keeps its own name: KWin unloads a script only later,
        // and until then refuses another of the same name. start() runs it
        // wherever KWin put it.
        const QDBusReply<int> id = call(QStringLiteral("loadScript"), {script, name});
        return id.isValid() && id.value() >= 0 &&
               call(QStringLiteral("start"), {}).type() == QDBusMessage::ReplyMessage;
    }

private:
    // KWin's scripting answers on the bus.
    bool scriptingAnswers() {
        return call(QStringLiteral("isScriptLoaded"), {QStringLiteral("vornik-test-focus-0")})
                   .type() == QDBusMessage::ReplyMessage;
    }

    // A call to KWin's scripting.
    QDBusMessage call(const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
            QStringLiteral("org.kde.kwin.Scripting"), method);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message);
    }

    QTemporaryDir folder_;
    std::unique_ptr<ChildProcess> kwin_;
    QString waylandSocket_;
    int scripts_ = 0;
};

} // namespace vornik::test
