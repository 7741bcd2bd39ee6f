// What one foreground check costs the service thread: the X round trips of the
// kept connection plus /proc, and the match against every link. Run it with a
// display that has a window manager and an active window (for example inside
// `xvfb-run` with jwm and any client); without one the X part is skipped.
#include "base/Utf16.h"
#include "config/LinkedProgram.h"
#include "foreground/ForegroundProcess.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

namespace {

void BM_FindForegroundProcess(benchmark::State& state) {
    vornik::ForegroundProcessFinder finder;
    if (std::getenv("DISPLAY") == nullptr || !finder.find()) {
        state.SkipWithError("no display with an active window");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.find());
}
BENCHMARK(BM_FindForegroundProcess);

// Thirty full-length links, none naming the program by name or by path: every
// comparison runs. Launchers were resolved when the links were read.
void BM_FindLinkedSlotNoMatch(benchmark::State& state) {
    vornik::ProfileLinks stored{};
    for (auto& slot : stored) {
        for (auto& link : slot)
            vornik::setFieldText(link, u"C:\\Program Files (x86)\\Some Publisher\\Some Game\\" +
                                           std::u16string(200, u'x') + u".exe");
    }
    vornik::ProgramLinks links = vornik::LinksByFileName(stored);
    for (auto& slot : links) {
        for (auto& link : slot)
            link.canonicalPath = "/usr/lib/some-game/" + std::string(199, 'y');
    }
    const std::string program(199, 'x');
    const std::filesystem::path executable = "/usr/lib/some-game/" + program;
    for (auto _ : state)
        benchmark::DoNotOptimize(vornik::FindLinkedSlot(links, program, executable));
}
BENCHMARK(BM_FindLinkedSlotNoMatch);

} // namespace

BENCHMARK_MAIN();
