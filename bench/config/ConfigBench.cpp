// The configuration store against plain file I/O of the same bytes: loading
// the settings (config.ini and a full 111-key profile), reading a profile
// file, and writing one (with the same fsync). Run from the release build:
//   build/release/bin/config_bench [--benchmark_repetitions=5]
// The files go to $VORNIK_BENCH_DIR, else a fresh folder below $TMPDIR or /tmp.
#include "base/AtomicFile.h"
#include "config/ProfileFiles.h"
#include "config/ServiceConfiguration.h"
#include "config/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace vornik;

// Built once per process by the static initialiser; VORNIK_BENCH_DIR wins over TMPDIR, which wins
// over /tmp, and in every case mkdtemp makes a fresh uniquely named folder below it.
std::filesystem::path benchFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path base = "/tmp";
        if (const char* dir = std::getenv("VORNIK_BENCH_DIR"))
            base = dir;
        else if (const char* tmp = std::getenv("TMPDIR"))
            base = tmp;
        std::string pattern = (base / "vornik-bench.XXXXXX").string();
        // mkdtemp rewrites the XXXXXX of pattern in place, which is why the name is taken from
        // pattern afterwards; failure ends the run.
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        // The VORNIK subfolder is only named here; preparedDataFolder creates it.
        return std::filesystem::path(pattern) / "VORNIK";
    }();
    return folder;
}

// A profile with every key assigned and every byte in use.
std::unique_ptr<PROFILE_DATA> fullProfile() {
    auto data = std::make_unique<PROFILE_DATA>();
    // A fixed seed makes every run write the same bytes, so timings compare across runs.
    std::mt19937 random(42);
    auto* bytes = reinterpret_cast<std::uint8_t*>(data.get());
    for (std::size_t i = 0; i < sizeof(PROFILE_DATA); ++i)
        bytes[i] = static_cast<std::uint8_t>(random());
    // The random bytes are overwritten in each LinkExe entry so it holds text ending in a NUL.
    for (auto& link : data->LinkExe) {
        link.fill(u'p');
        link.back() = u'\0';
    }
    data->reserved = {};
    return data;
}

// config.ini and the six profiles as a first start leaves them, with the
// active profile (slot 0) replaced by a full one.
const std::filesystem::path& preparedDataFolder() {
    // Static, so the folder is prepared once, before the first benchmark that asks, and every
    // benchmark shares it; the loaded settings and links are discarded.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path dataFolder = benchFolder();
        std::filesystem::create_directories(dataFolder);
        auto settings = std::make_unique<SETTING_INFO>();
        auto links = std::make_unique<ProfileLinks>();
        LoadServiceConfiguration(dataFolder, *settings, *links);
        WriteProfileFile(dataFolder, u"Profile 0", {}, *fullProfile());
        return dataFolder;
    }();
    return folder;
}

std::filesystem::path activeProfilePath() {
    // Builds the path on every call, and BM_LoadSettingsRawRead calls it inside its timed loop, so
    // that cost is part of its timing.
    return preparedDataFolder() / "Profiles" / "Profile 0.ini";
}

std::size_t rawRead(const std::filesystem::path& path, std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t total = 0;
    // Reads until read returns 0 or an error; the caller's buffer caps what can be read, and the
    // benchmarks give it 2 MiB.
    for (ssize_t got; (got = ::read(fd, buffer.data() + total, buffer.size() - total)) > 0;)
        total += static_cast<std::size_t>(got);
    ::close(fd);
    return total;
}

void rawWrite(const std::filesystem::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // One write of all bytes, then fsync so the raw write pays the same sync cost as
    // WriteProfileFile.
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    ::fsync(fd);
    ::close(fd);
}

void BM_LoadSettings(benchmark::State& state) {
    const auto& dataFolder = preparedDataFolder();
    auto settings = std::make_unique<SETTING_INFO>();
    for (auto _ : state) {
        LoadSettings(dataFolder, *settings, ConfigSide::Service);
        // Reading key 110, the last of 111, uses the loaded result so the load is not optimised
        // away.
        benchmark::DoNotOptimize(settings->active.keys[110].function);
    }
}

void BM_LoadSettingsRawRead(benchmark::State& state) {
    const auto& dataFolder = preparedDataFolder();
    std::vector<char> buffer(1 << 21);
    for (auto _ : state) {
        std::size_t bytes = rawRead(dataFolder / "config.ini", buffer);
        bytes += rawRead(activeProfilePath(), buffer);
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_ReadProfileFile(benchmark::State& state) {
    const auto& dataFolder = preparedDataFolder();
    auto data = std::make_unique<PROFILE_DATA>();
    for (auto _ : state) {
        ReadProfileFile(dataFolder, u"Profile 0", {}, *data);
        benchmark::DoNotOptimize(data->keys[110].function);
    }
    // Setting the bytes processed from the file size lets the report show a throughput next to the
    // raw read's.
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) *
        static_cast<std::int64_t>(std::filesystem::file_size(activeProfilePath())));
}

void BM_ReadProfileFileRawRead(benchmark::State& state) {
    std::vector<char> buffer(1 << 21);
    const auto path = activeProfilePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(rawRead(path, buffer));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_WriteProfileFile(benchmark::State& state) {
    const auto& dataFolder = preparedDataFolder();
    auto data = fullProfile();
    std::uint32_t turn = 0;
    for (auto _ : state) {
        // A changed key, or the unchanged file would not be written at all.
        data->keys[55].function = ++turn;
        // Writes slot 1, so the prepared Profile 0 that the read benchmarks use stays unchanged.
        WriteProfileFile(dataFolder, u"Profile 1", {}, *data);
    }
}

void BM_WriteProfileFileRawWrite(benchmark::State& state) {
    const auto& dataFolder = preparedDataFolder();
    // The raw write gets the exact bytes of the full profile file, read once outside the timed
    // loop.
    const WholeFile file = readWholeFile(activeProfilePath());
    const auto path = dataFolder / "raw.ini";
    for (auto _ : state)
        rawWrite(path, file.bytes);
}

// Each benchmark is paired with its raw-I/O counterpart and reported in microseconds.
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadSettingsRawRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadProfileFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadProfileFileRawRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteProfileFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteProfileFileRawWrite)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
