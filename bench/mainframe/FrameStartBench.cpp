// The configurator as a user starts it: the real service and the simulated
// keyboard running, an X server of its own with a window manager. Measured
// from starting the process to the first paint of its window with the page
// (the page's pixels on the screen), beside a bare Qt window of the same size
// started the same way; the resident memory of the running configurator; and
// how often the configurator, the service and the tray program wake up over
// ten seconds while nothing happens.
#include "../service/ServiceUnderBench.h"
#include "tools/xshot/ScreenCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using vornik::bench::ServiceUnderBench;

QString display;
ServiceUnderBench* service = nullptr;
std::vector<double> configuratorMs;
std::vector<double> bareMs;

// The page is there once the header's mark differs from the frame's plain
// fill. This check and the next read a few pixels only: reading whole windows
// every half millisecond would keep the X server busy and slow the program
// measured.
bool pageShown(vornik::ScreenCapture& screen, std::uint32_t window) {
    const QImage header = screen.grab(window, QRect(28, 32, 44, 1));
    const QImage bottom = screen.grab(window, QRect(0, -2, 1, 1));
    if (header.isNull() || bottom.isNull())
        return false;
    for (int x = 0; x < header.width(); ++x)
        if (header.pixel(x, 0) != bottom.pixel(0, 0))
            return true;
    return false;
}

// The bare window has painted once its middle shows its colour.
bool barePainted(vornik::ScreenCapture& screen, std::uint32_t window) {
    const QImage middle = screen.grab(window, QRect(550, 360, 1, 1));
    return !middle.isNull() && middle.pixel(0, 0) == qRgb(0x20, 0x80, 0x40);
}

QString readLine(const QString& file, const char* key) {
    QFile status(file);
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return QString::fromLatin1(line.mid(static_cast<int>(std::strlen(key))).trimmed());
    return {};
}

long residentKilobytes(qint64 pid) {
    return readLine(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:")
        .split(u' ')
        .front()
        .toLong();
}

// Every time a thread of the process gave up the processor to wait and was
// woken again, so far.
long wakeUps(qint64 pid) {
    long total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        total +=
            readLine(tasks.filePath(task) + QStringLiteral("/status"), "voluntary_ctxt_switches:")
                .toLong();
    return total;
}

// The process running `program` whose settings live in `configHome`: the
// service starts the tray program detached, so it is no child of the service.
qint64 programWithSettings(const QString& program, const QString& configHome) {
    const QByteArray setting = "XDG_CONFIG_HOME=" + configHome.toLocal8Bit();
    const QDir processes(QStringLiteral("/proc"));
    for (const QString& entry : processes.entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (exe.endsWith(QStringLiteral("/") + program) && environ.open(QIODevice::ReadOnly) &&
            environ.readAll().split('\0').contains(setting))
            return pid;
    }
    return 0;
}

// The program, ready to start as the user's session would.
std::unique_ptr<QProcess> prepare(const QString& program) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), service->configHome());
    environment.insert(QStringLiteral("VORNIK_MACHINE_REGISTRY_DIR"),
                       QStringLiteral(VORNIK_BENCH_REGISTRY_DIR));
    process->setProcessEnvironment(environment);
    process->setProgram(QStringLiteral(VORNIK_BENCH_PROGRAM_DIR "/") + program);
    return process;
}

// Starts `program` and waits until `painted` says its window titled `title`
// shows; the time from the start, or a negative number after 10 s.
double startToPaint(vornik::ScreenCapture& screen, QProcess& process, const std::string& title,
                    bool (*painted)(vornik::ScreenCapture&, std::uint32_t)) {
    QElapsedTimer clock;
    clock.start();
    process.start();
    while (clock.elapsed() < 10000) {
        if (const auto window = screen.viewableWindow(title); window && painted(screen, *window))
            return static_cast<double>(clock.nsecsElapsed()) / 1e6;
        QThread::usleep(500);
    }
    return -1;
}

void stop(QProcess& process) {
    process.terminate();
    process.waitForFinished(5000);
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    return values[values.size() / 2];
}

void measureStart(benchmark::State& state, const QString& program, const std::string& title,
                  bool (*painted)(vornik::ScreenCapture&, std::uint32_t),
                  std::vector<double>& times) {
    vornik::ScreenCapture screen(display.toStdString());
    long resident = 0;
    for (auto _ : state) {
        auto process = prepare(program);
        const double ms = startToPaint(screen, *process, title, painted);
        if (ms < 0) {
            state.SkipWithError("the window never showed");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        QThread::msleep(1000); // settled
        resident = residentKilobytes(process->processId());
        stop(*process);
        QThread::msleep(300);
    }
    state.counters["resident_MB"] = static_cast<double>(resident) / 1024.0;
}

void BM_ConfiguratorStartToFirstPaintWithPage(benchmark::State& state) {
    measureStart(state, QStringLiteral("vornik"), "VORNIK", pageShown, configuratorMs);
}
BENCHMARK(BM_ConfiguratorStartToFirstPaintWithPage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_BareQtWindowStartToFirstPaint(benchmark::State& state) {
    measureStart(state, QStringLiteral("bare-qt-window"), "BARE", barePainted, bareMs);
}
BENCHMARK(BM_BareQtWindowStartToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Wake-ups over ten idle seconds with the page on screen. The service asks
// the X server for the window in front every two seconds, as it must on X11.
void BM_IdleWakeUpsOverTenSeconds(benchmark::State& state) {
    vornik::ScreenCapture screen(display.toStdString());
    for (auto _ : state) {
        auto frame = prepare(QStringLiteral("vornik"));
        if (startToPaint(screen, *frame, "VORNIK", pageShown) < 0) {
            state.SkipWithError("the configurator showed no page");
            break;
        }
        QThread::sleep(3); // settled
        const qint64 servicePid = service->servicePid();
        const qint64 trayPid =
            programWithSettings(QStringLiteral("glimmet"), service->configHome());
        const long frameBefore = wakeUps(frame->processId());
        const long serviceBefore = wakeUps(servicePid);
        const long trayBefore = trayPid ? wakeUps(trayPid) : 0;
        QThread::sleep(10);
        state.counters["configurator"] =
            static_cast<double>(wakeUps(frame->processId()) - frameBefore);
        state.counters["service"] = static_cast<double>(wakeUps(servicePid) - serviceBefore);
        state.counters["tray"] = trayPid ? static_cast<double>(wakeUps(trayPid) - trayBefore) : -1;
        stop(*frame);
    }
}
BENCHMARK(BM_IdleWakeUpsOverTenSeconds)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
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
    QProcess windowManager;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    windowManager.setProcessEnvironment(environment);
    windowManager.start(QStringLiteral("jwm"), {});
    QThread::msleep(500);

    ServiceUnderBench underBench({QStringLiteral("DISPLAY=") + display});
    if (!underBench.ready()) {
        std::fprintf(stderr, "frame_start_bench: the service did not start\n");
        return 1;
    }
    service = &underBench;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!configuratorMs.empty() && !bareMs.empty())
        std::printf("configurator / bare Qt window, median start to first paint: %.0f ms / %.0f "
                    "ms = %.2f\n",
                    median(configuratorMs), median(bareMs),
                    median(configuratorMs) / median(bareMs));
    service = nullptr;
    windowManager.terminate();
    windowManager.waitForFinished(5000);
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
