// Window messages between two processes over the session bus: how many posts
// a second one window receives, and the round trip of a blocking Send.
// Run it on a private bus: dbus-run-session -- build/release/bin/bus_bench
#include "platform/BusClient.h"

#include <QCoreApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

const vornik::WindowAddress kPeer{QStringLiteral("Bench Peer"), {}};
constexpr int kPostsPerBatch = 1000;

void BM_PostThroughput(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kPostsPerBatch; ++i)
            vornik::postWindowMessage(kPeer, 0x656, i, 0);
        // Send queues behind the posts, so its answer means all were handled.
        benchmark::DoNotOptimize(vornik::sendWindowMessage(kPeer, 0x656, 0, 0));
    }
    state.SetItemsProcessed(state.iterations() * kPostsPerBatch);
}
BENCHMARK(BM_PostThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SendRoundTrip(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(vornik::sendWindowMessage(kPeer, 0x651, 1, 2));
}
BENCHMARK(BM_SendRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QProcess peer;
    peer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bus-bench-peer"), {});
    if (!peer.waitForReadyRead(10000) || !peer.readLine().startsWith("ready")) {
        std::fprintf(stderr,
                     "bus_bench: the peer window did not start (is there a session bus?)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    peer.kill();
    peer.waitForFinished();
    return 0;
}
