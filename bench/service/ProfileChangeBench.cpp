// Latency from a profile change made on the (simulated) keyboard to the
// settings page's 0x658: simulator, socket, HID layer, link, service and bus.
// Run it on a private bus: dbus-run-session -- build/release/bin/profile_change_bench
#include "ServiceUnderBench.h"

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using vornik::bench::Clock;

vornik::bench::ServiceUnderBench* gService = nullptr;

void BM_KeyboardProfileChangeToPage(benchmark::State& state) {
    vornik::BusWindow frame(QStringLiteral("VORNIK"));
    vornik::bench::PageWindow page(frame, QStringLiteral("VORNIK"));
    // Stands in for the on-screen display program, answering at once.
    vornik::BusWindow osd(QStringLiteral("VORNIK OSD"));
    int slot = 1;
    for (auto _ : state) {
        slot = slot % 5 + 1;
        const auto start = Clock::now();
        gService->keyboardControl("fn-profile " + std::to_string(slot));
        if (!vornik::bench::waitForSlot(page, slot)) {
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
    vornik::bench::ServiceUnderBench service;
    if (!service.ready())
        return 1;
    gService = &service;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
