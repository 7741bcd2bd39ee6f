// What a large launcher costs the service thread. The links are read, and
// every linked launcher with them, at start-up and on every Apply, upload and
// profile switch; an app-id lookup reads every launcher of the application
// folders. A launcher may hold up to 1 MiB, nearly all of it its Exec line.
#include "base/Utf16.h"
#include "config/LinkedProgram.h"
#include "foreground/InstalledApplications.h"
#include "service/ProgramLinkResolver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLinkedSlot = 2;
constexpr std::size_t kExecBytes = 1000 * 1000;

// The shapes of Exec line whose words env takes off one by one.
enum class Launcher { Small, EnvSettings, EnvSplitStrings, NestedSplitString };

std::string repeated(std::string_view unit) {
    std::string text;
    while (text.size() < kExecBytes)
        text += unit;
    return text;
}

std::string execLine(Launcher launcher) {
    switch (launcher) {
    case Launcher::Small:
        return "env A=1 prog %U";
    case Launcher::EnvSettings:
        return "env " + repeated("A=1 ") + "prog";
    case Launcher::EnvSplitStrings:
        return "env " + repeated("-S ") + "prog";
    case Launcher::NestedSplitString:
        return "env " + repeated("-S") + " prog";
    }
    return {};
}

// A folder of the benchmark's own: bin/prog on the search path and one
// launcher of each shape in apps/.
class LauncherFolder {
public:
    LauncherFolder() {
        std::string pattern = (fs::temp_directory_path() / "vornik-launchers-XXXXXX").string();
        root_ = mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "apps");
        std::ofstream(root_ / "bin/prog") << "#!/bin/sh\n";
        fs::permissions(root_ / "bin/prog", fs::perms::owner_all);
        for (const Launcher launcher : {Launcher::Small, Launcher::EnvSettings,
                                        Launcher::EnvSplitStrings, Launcher::NestedSplitString})
            std::ofstream(launcherFile(launcher), std::ios::binary)
                << "[Desktop Entry]\nType=Application\nName=Game\nExec=" << execLine(launcher)
                << "\n";
    }
    ~LauncherFolder() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    LauncherFolder(const LauncherFolder&) = delete;
    LauncherFolder& operator=(const LauncherFolder&) = delete;

    [[nodiscard]] fs::path launcherFile(Launcher launcher) const {
        return root_ / "apps" / ("game" + std::to_string(static_cast<int>(launcher)) + ".desktop");
    }
    [[nodiscard]] std::string searchPath() const { return (root_ / "bin").string(); }
    [[nodiscard]] fs::path applications() const { return root_ / "apps"; }

private:
    fs::path root_;
};

const LauncherFolder& folder() {
    static const LauncherFolder instance;
    return instance;
}

// The service's read of the links, with one launcher linked to a profile.
void BM_ReadLinksWithLauncher(benchmark::State& state) {
    const auto launcher = static_cast<Launcher>(state.range(0));
    vornik::ProfileLinks links{};
    vornik::setFieldText(links[kLinkedSlot][0],
                         vornik::utf8ToUtf16(folder().launcherFile(launcher).string()));
    const std::string searchPath = folder().searchPath();
    for (auto _ : state) {
        const vornik::ProgramLinks programs = vornik::ResolveProgramLinks(links, searchPath);
        if (vornik::FindLinkedSlot(programs, "prog").slot != kLinkedSlot) {
            state.SkipWithError("the launcher names no program");
            return;
        }
        benchmark::DoNotOptimize(programs);
    }
    state.SetLabel(std::to_string(fs::file_size(folder().launcherFile(launcher))) + " bytes");
}
BENCHMARK(BM_ReadLinksWithLauncher)
    ->ArgName("launcher")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

// An app id that no launcher claims: every launcher of the folder is read.
void BM_AppIdLookupReadsEveryLauncher(benchmark::State& state) {
    const fs::path applications[] = {folder().applications()};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            vornik::FindApplicationByAppId("org.example.Absent", applications));
}
BENCHMARK(BM_AppIdLookupReadsEveryLauncher)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
