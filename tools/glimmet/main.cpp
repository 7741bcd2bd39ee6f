// glimmet: the tray program. Owns the window "VORNIK_Glimmet", one instance
// per user; shows in the tray whether the keyboard is connected when a
// display with a tray exists, and otherwise just keeps its window.
#include "platform/Display.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"
#include "platform/TerminationSignals.h"
#include "tools/glimmet/GlimmetWindow.h"
#include "tools/glimmet/TrayIcon.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

int main(int argc, char* argv[]) {
    // A second start ends at once, before it touches the bus or the display.
    const auto lock = vornik::InstanceLock::acquire(vornik::GlimmetWindow::kMutexName);
    if (!lock)
        return 0;

    std::unique_ptr<QCoreApplication> application;
    if (vornik::displayAvailable())
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("glimmet"));
    vornik::quitOnTerminationSignals();

    vornik::GlimmetWindow window;
    // Another tray owns the window, or there is no bus to be found on.
    if (!window.isOnBus())
        return 0;
    std::unique_ptr<vornik::TrayIcon> tray;
    if (qobject_cast<QApplication*>(application.get()) &&
        QSystemTrayIcon::isSystemTrayAvailable()) {
        // The tray menu is the only way to quit.
        QApplication::setQuitOnLastWindowClosed(false);
        tray = std::make_unique<vornik::TrayIcon>(vornik::programFolder());
        QObject::connect(&window, &vornik::GlimmetWindow::pluggedChanged, tray.get(),
                         &vornik::TrayIcon::setPlugged);
    }
    // Without its session there is nobody left to tell.
    QObject::connect(&window, &vornik::BusWindow::busLost, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
