// A full profile upload through the keyboard simulator: wall time against the
// sum of the waits the protocol requires for it. The ratio shows what the
// link itself costs on top of the keyboard's pacing.
// Run: build/release/bin/kbsim_upload_bench (it starts its own simulator).
#include "base/Clock.h"
#include "device/DeviceCommands.h"
#include "device/SimHidAccess.h"
#include "device/USBDriver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

// The system clock, adding up every wait it is asked for.
class WaitCountingClock final : public vornik::Clock {
public:
    [[nodiscard]] Duration now() const override { return vornik::systemClock().now(); }
    void sleepFor(Duration duration) override {
        waited += duration;
        vornik::systemClock().sleepFor(duration);
    }
    Duration waited{0};
};

QString gSocket;

void BM_FullUploadThroughSimulator(benchmark::State& state) {
    WaitCountingClock clock;
    vornik::CUSBDriver driver(std::make_unique<vornik::SimHidAccess>(gSocket.toStdString()));
    vornik::DeviceCommands commands(driver, clock);
    driver.OpenDeviceLink();
    QDeadlineTimer deadline(5000);
    while (driver.interfaces().size() < 5 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (driver.interfaces().size() < 5) {
        state.SkipWithError("the simulator's interfaces did not open");
        return;
    }
    std::array<std::uint8_t, 138> keymap{};
    std::array<std::uint8_t, 242> macro{};
    double wall = 0;
    for (auto _ : state) {
        clock.waited = {};
        const auto start = std::chrono::steady_clock::now();
        commands.UploadMacro(1, 27, macro);
        commands.UploadMacro(1, 40, macro);
        commands.UploadKeymap(1, keymap);
        commands.SetEffect(19);
        commands.SetColour(1, 0x00FF8000);
        for (int report = 0; report < 137; ++report)
            commands.SetKeyColour(1, report, 0x000000FF);
        commands.SelectProfile(1);
        wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
    }
    state.counters["wall_ms"] = wall;
    state.counters["waits_ms"] = static_cast<double>(clock.waited.count());
    state.counters["ratio"] = wall / static_cast<double>(clock.waited.count());
}
BENCHMARK(BM_FullUploadThroughSimulator)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One report to the simulator and its answer, with no protocol wait: what
// the link adds to each report of an upload.
void BM_ReportRoundTrip(benchmark::State& state) {
    vornik::CUSBDriver driver(std::make_unique<vornik::SimHidAccess>(gSocket.toStdString()));
    driver.OpenDeviceLink();
    QDeadlineTimer deadline(5000);
    while (driver.interfaces().size() < 5 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const std::array<std::uint8_t, 8> report{0x0A, 0x0C, 1, 1, 0, 0, 0xFF};
    for (auto _ : state)
        benchmark::DoNotOptimize(driver.hid().write(driver.InterfaceHandle(2), report));
}
BENCHMARK(BM_ReportRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// How late a 20 ms sleep of the system clock wakes up.
void BM_SleepOvershoot(benchmark::State& state) {
    for (auto _ : state)
        vornik::systemClock().sleepFor(std::chrono::milliseconds(20));
}
BENCHMARK(BM_SleepOvershoot)->Iterations(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    gSocket = folder.path() + QStringLiteral("/kb.sock");
    QProcess simulator;
    simulator.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vornik-kbsim"),
                    {QStringLiteral("serve"), QStringLiteral("--socket"), gSocket});
    if (!simulator.waitForReadyRead(10000)) {
        std::fprintf(stderr, "kbsim_upload_bench: the simulator did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    simulator.terminate();
    simulator.waitForFinished();
    return 0;
}
