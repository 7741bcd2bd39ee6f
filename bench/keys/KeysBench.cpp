// The key model's costs that a user could feel: building the key map of a
// profile (every upload), and naming keys, which asks the layout once per
// name (the macro editor names up to 80 events at each redisplay).
// Run: build/release/bin/keys_bench; the display cases need DISPLAY to name
// an X server (for example one started with Xvfb).
#include "config/ProfileDefaults.h"
#include "keys/KeyConversion.h"
#include "keys/KeyNames.h"
#include "keys/Keymap.h"
#include "keys/UsKeyboardLayout.h"
#include "keys/XkbKeyboardLayout.h"

#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace vornik;

void BM_BuildKeymap(benchmark::State& state) {
    auto profile = std::make_unique<PROFILE_DATA>();
    DefaultProfileData(*profile, true, 1);
    for (std::size_t k = 0; k < kKeyCount; k += 3) {
        profile->keys[k].state = 2;
        profile->keys[k].function = 0x1C3;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildKeymap(*profile));
    }
}
BENCHMARK(BM_BuildKeymap);

// Names all 111 keys of the keyboard, as the main page does once.
void nameAllKeys(benchmark::State& state, KeyboardLayout& layout) {
    KeyNames names("/nonexistent/table.xml", layout);
    for (auto _ : state) {
        for (std::size_t k = 0; k < kKeyCount; ++k) {
            benchmark::DoNotOptimize(names.keyIndexName(k));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kKeyCount));
}

void BM_NameAllKeysUs(benchmark::State& state) {
    UsKeyboardLayout layout;
    nameAllKeys(state, layout);
}
BENCHMARK(BM_NameAllKeysUs)->Unit(benchmark::kMicrosecond);

void BM_NameAllKeysXkbEnvironment(benchmark::State& state) {
    XkbKeyboardLayout layout(XkbKeyboardLayout::Source::Environment);
    nameAllKeys(state, layout);
}
BENCHMARK(BM_NameAllKeysXkbEnvironment)->Unit(benchmark::kMicrosecond);

void BM_NameAllKeysXkbDisplay(benchmark::State& state) {
    XkbKeyboardLayout layout(XkbKeyboardLayout::Source::Session);
    if (!layout.readsDisplay()) {
        state.SkipWithError("no X server in DISPLAY");
        return;
    }
    nameAllKeys(state, layout);
}
BENCHMARK(BM_NameAllKeysXkbDisplay)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
