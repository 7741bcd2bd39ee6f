// Latency from a profile change made on the (simulated) keyboard to the
// settings page's 0x658: simulator, socket, HID layer, link, service and bus.
// Run it on a private bus: dbus-run-session -- build/release/bin/profile_change_bench
#include "device/SimWire.h"
#include "platform/BusClient.h"
#include "platform/BusWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

class PageWindow : public vornik::BusWindow {
public:
    using BusWindow::BusWindow;
    std::int64_t lastSlot = -1;
    Clock::time_point receivedAt;

protected:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t, std::int64_t lParam) override {
        if (message == 0x658) {
            lastSlot = lParam;
            receivedAt = Clock::now();
        }
        return 0;
    }
};

// Stands in for the on-screen display program, answering at once.
class OsdWindow : public vornik::BusWindow {
public:
    using BusWindow::BusWindow;
};

std::string gSocket;

bool keyboardControl(const std::string& command) {
    const int fd = vornik::simwire::connectTo(gSocket);
    if (fd < 0)
        return false;
    vornik::simwire::sendFrame(fd, vornik::simwire::kControl,
                               std::vector<std::uint8_t>(command.begin(), command.end()));
    vornik::simwire::FrameReader reader;
    while (vornik::simwire::receiveFrame(fd, reader)) {
    }
    ::close(fd);
    return true;
}

void BM_KeyboardProfileChangeToPage(benchmark::State& state) {
    vornik::BusWindow frame(QStringLiteral("VORNIK"));
    PageWindow page(frame, QStringLiteral("VORNIK"));
    OsdWindow osd(QStringLiteral("VORNIK OSD"));
    int slot = 1;
    for (auto _ : state) {
        slot = slot % 5 + 1;
        const auto start = Clock::now();
        keyboardControl("fn-profile " + std::to_string(slot));
        QDeadlineTimer deadline(5000);
        while (page.lastSlot != slot && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (page.lastSlot != slot) {
            state.SkipWithError("the page window heard nothing");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(page.receivedAt - start).count());
    }
}
BENCHMARK(BM_KeyboardProfileChangeToPage)
    ->Iterations(200)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    gSocket = (folder.path() + QStringLiteral("/kb.sock")).toStdString();
    const QString bin = QCoreApplication::applicationDirPath();
    QProcess simulator;
    simulator.start(bin + QStringLiteral("/vornik-kbsim"),
                    {QStringLiteral("serve"), QStringLiteral("--socket"),
                     QString::fromStdString(gSocket), QStringLiteral("--relaxed-timing")});
    if (!simulator.waitForReadyRead(10000))
        return 1;
    QProcess service;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VORNIK_HID"), QStringLiteral("sim:") +
                                                         QString::fromStdString(gSocket));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    environment.insert(QStringLiteral("VORNIK_TEST_WAIT_DIVISOR"), QStringLiteral("100"));
    service.setProcessEnvironment(environment);
    service.start(bin + QStringLiteral("/vornikhid"), {});
    // Let the plug procedure of the five interfaces finish.
    QDeadlineTimer deadline(20000);
    while (!vornik::windowExists({QStringLiteral("VORNIK_Hid"), {}}) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2000);
    vornik::sendWindowMessage({QStringLiteral("VORNIK_Hid"), {}}, 0x669, 0, 0);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    service.terminate();
    service.waitForFinished();
    simulator.terminate();
    simulator.waitForFinished();
    return 0;
}
