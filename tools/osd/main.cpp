// OSD: the on-screen display the service hands its short texts to ("Profile 3").
// Owns the window "VORNIK OSD"; one instance per session. Without a display it
// still takes requests, so the service and the tests work headless.
#include "platform/Display.h"
#include "platform/TerminationSignals.h"
#include "tools/osd/OsdPopup.h"
#include "tools/osd/OsdWindow.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

int main(int argc, char* argv[]) {
    std::unique_ptr<QCoreApplication> application;
    if (vornik::displayAvailable())
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("OSD"));
    vornik::quitOnTerminationSignals();

    vornik::OsdWindow window;
    // Another display already owns the window, or there is no bus to be found on.
    if (!window.isOnBus())
        return 0;

    std::unique_ptr<vornik::OsdPopup> popup;
    if (qobject_cast<QApplication*>(application.get())) {
        popup = std::make_unique<vornik::OsdPopup>();
        QObject::connect(&window, &vornik::OsdWindow::textRequested, popup.get(),
                         &vornik::OsdPopup::showText);
    }
    // Without its session there is nobody left to show anything to.
    QObject::connect(&window, &vornik::BusWindow::busLost, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
