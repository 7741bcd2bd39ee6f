// The configurator as a user starts it: from starting the process to the
// first paint of its window with the page (the page's pixels on the screen),
// and the resident memory of the running configurator. It runs on an Xvfb of
// its own with a data folder that says the keyboard is attached, so the page
// opens without the service.
#include "tools/xshot/ScreenCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>

namespace {

QString display;
QTemporaryDir* home = nullptr;

// The page is there once the header's mark differs from the frame's plain fill.
bool pageShown(const QImage& window) {
    if (window.width() < 100 || window.height() < 60)
        return false;
    const QRgb fill = window.pixel(window.width() / 2, window.height() - 2);
    for (int x = 28; x < 72; ++x)
        if (window.pixel(x, 32) != fill)
            return true;
    return false;
}

long residentKilobytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

void BM_StartToFirstPaintWithPage(benchmark::State& state) {
    vornik::ScreenCapture screen(display.toStdString());
    long resident = 0;
    for (auto _ : state) {
        QProcess frame;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home->path());
        environment.insert(QStringLiteral("VORNIK_MACHINE_REGISTRY_DIR"),
                           QStringLiteral(VORNIK_BENCH_REGISTRY_DIR));
        frame.setProcessEnvironment(environment);
        frame.start(QStringLiteral(VORNIK_BENCH_PROGRAM_DIR "/vornik"), {});
        bool shown = false;
        QElapsedTimer limit;
        limit.start();
        while (!shown && limit.elapsed() < 10000) {
            if (const auto window = screen.viewableWindow("VORNIK"))
                shown = pageShown(screen.grab(*window));
            if (!shown)
                QThread::usleep(500);
        }
        state.PauseTiming();
        if (!shown) {
            state.SkipWithError("the configurator showed no page");
            break;
        }
        QThread::msleep(300); // settled
        resident = residentKilobytes(frame.processId());
        frame.terminate();
        frame.waitForFinished(5000);
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = static_cast<double>(resident) / 1024.0;
}
BENCHMARK(BM_StartToFirstPaintWithPage)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir data;
    home = &data;
    QDir(data.path()).mkpath(QStringLiteral("VORNIK"));
    QFile config(data.path() + QStringLiteral("/VORNIK/config.ini"));
    if (config.open(QIODevice::WriteOnly))
        config.write("[Setting]\nPlug=1\n");
    config.close();

    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr,
                     "frame_start_bench: Xvfb did not start (scripts/setup.sh installs it)\n");
        return 1;
    }
    display = QStringLiteral(":") + QString::fromLatin1(server.readLine().trimmed());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
