// A plain window with the app id given on its command line, for the
// foreground tests on a Wayland compositor (run with QT_QPA_PLATFORM=wayland).
// Prints "shown" once its window is up and runs until it is ended.
//
//   app-id-test-window APP_ID
#include <QGuiApplication>
#include <QRasterWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 2)
        return 2;
    // Qt gives a Wayland window the desktop file name as its app id.
    QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[1]));
    QRasterWindow window;
    window.setTitle(QString::fromLocal8Bit(argv[1]));
    window.resize(200, 100);
    window.show();
    QTimer::singleShot(0, [] {
        std::puts("shown");
        std::fflush(stdout);
    });
    return application.exec();
}
