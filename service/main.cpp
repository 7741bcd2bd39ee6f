#include "platform/TerminationSignals.h"
#include "service/HidApp.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vornikhid"));
    // Before the window exists: whoever finds it may already ask us to stop.
    vornik::quitOnTerminationSignals();
    vornik::CHidApp service;
    if (!service.InitInstance())
        return 0; // a second start is a no-op
    const int status = QCoreApplication::exec();
    service.ExitInstance();
    return status;
}
