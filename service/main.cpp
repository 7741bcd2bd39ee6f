#include "base/FileSizeSignal.h"
#include "platform/Display.h"
#include "platform/RestartInPlace.h"
#include "platform/SessionDisplayWatch.h"
#include "platform/TerminationSignals.h"
#include "service/HidApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRestartFailed = 1; // the user's service manager starts us again

} // namespace

int main(int argc, char* argv[]) {
    // Before Qt takes out the options it knows: a restart passes on all of them.
    const std::vector<std::string> arguments(argv, argv + argc);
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

    // Started before the graphical session named its display, the service
    // would go without the loading window and linked programs for the whole
    // session: when the display appears, it starts again in place with it.
    QStringList displayEntries;
    std::unique_ptr<vornik::SessionDisplayWatch> displayWatch;
    if (!vornik::displayServerNamed()) {
        displayWatch = std::make_unique<vornik::SessionDisplayWatch>();
        QObject::connect(displayWatch.get(), &vornik::SessionDisplayWatch::displayAppeared,
                         [&displayEntries](const QStringList& entries) {
                             displayEntries = entries;
                             QCoreApplication::exit(0);
                         });
        displayWatch->start();
    }
    const int status = QCoreApplication::exec();
    displayWatch.reset();
    service.ExitInstance();
    if (displayEntries.isEmpty())
        return status;
    vornik::restartInPlace(arguments, displayEntries);
    return kRestartFailed;
}
