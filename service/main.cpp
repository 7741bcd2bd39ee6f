#include "platform/TerminationSignals.h"
#include "service/HidApp.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vornikhid"));
    vornik::CHidApp service;
    if (!service.InitInstance())
        return 0; // a second start is a no-op
    vornik::quitOnTerminationSignals();
    const int status = QCoreApplication::exec();
    service.ExitInstance();
    return status;
}
