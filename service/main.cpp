#include "base/FileSizeSignal.h"
#include "platform/Display.h"
#include "platform/TerminationSignals.h"
#include "service/HidApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char* argv[]) {
    // The loading window needs a display; without one the service runs headless.
    const auto application = vornik::displayAvailable()
                                 ? std::make_unique<QApplication>(argc, argv)
                                 : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vornikhid"));
    // The loading window comes and goes; the service stays when it closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Before the window exists: whoever finds it may already ask us to stop.
    vornik::quitOnTerminationSignals();
    // Before the first write to the store: a full file-size limit fails a save, nothing more.
    vornik::ignoreFileSizeSignal();
    vornik::CHidApp service;
    if (!service.InitInstance())
        return 0; // a second start is a no-op
    const int status = QCoreApplication::exec();
    service.ExitInstance();
    return status;
}
