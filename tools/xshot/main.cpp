// vornik-xshot: writes the pixels of one window of an X server to a PNG file,
// transparent outside the window's shape, once the window is on screen.
//   vornik-xshot [--wait SECONDS] TITLE OUT.png
// A tool for screenshots and tests; it is not installed.
#include "ScreenCapture.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    double waitSeconds = 5;
    if (args.size() >= 2 && args.front() == QStringLiteral("--wait")) {
        bool number = false;
        waitSeconds = args.at(1).toDouble(&number);
        if (!number || waitSeconds < 0) {
            std::fprintf(stderr, "vornik-xshot: --wait needs a number of seconds\n");
            return 2;
        }
        args = args.mid(2);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vornik-xshot [--wait SECONDS] TITLE OUT.png\n");
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    vornik::ScreenCapture screen(display ? display : "");
    if (!screen.ok()) {
        std::fprintf(stderr, "vornik-xshot: cannot reach the X server %s\n",
                     display ? display : "");
        return 1;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(waitSeconds * 1000));
    const std::string title = args.at(0).toStdString();
    for (;;) {
        if (const auto window = screen.viewableWindow(title)) {
            // Give the window a moment to paint after it is mapped.
            QThread::msleep(300);
            const QImage image = screen.grab(*window);
            if (image.isNull()) {
                std::fprintf(stderr, "vornik-xshot: cannot read the pixels of \"%s\"\n",
                             title.c_str());
                return 1;
            }
            if (!image.save(args.at(1), "PNG")) {
                std::fprintf(stderr, "vornik-xshot: cannot write %s\n", qPrintable(args.at(1)));
                return 1;
            }
            return 0;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "vornik-xshot: no window \"%s\" appeared\n", title.c_str());
            return 1;
        }
        QThread::msleep(50);
    }
}
