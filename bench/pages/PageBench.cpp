// The settings page as the main frame drives it, offscreen, with its own
// data folder: opening it up to its first paint, a key click up to both
// labels showing the key, and closing with the unsaved-changes check on a
// profile whose every key has a macro.
#include "base/Utf16.h"
#include "config/DataFolder.h"
#include "config/ProfileFiles.h"
#include "controls/CBitmapBtn.h"
#include "pages/PageExports.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>
#include <dlfcn.h>

namespace {

using namespace vornik;

struct PageLibrary {
    PageLibrary() {
        handle = dlopen(VORNIK_BENCH_DEVICE_DIR "/Setting.so", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        initial = reinterpret_cast<InitialPageInfoFn>(dlsym(handle, "InitialPageInfo"));
        unload = reinterpret_cast<UnIntialPageInfoFn>(dlsym(handle, "UnIntialPageInfo"));
    }
    ~PageLibrary() {
        if (handle)
            dlclose(handle);
    }
    void* handle = nullptr;
    InitialPageInfoFn initial = nullptr;
    UnIntialPageInfoFn unload = nullptr;
};

PageLibrary& library() {
    static PageLibrary opened;
    return opened;
}

CBitmapBtn* button(QWidget& holder, const QString& name) {
    return dynamic_cast<CBitmapBtn*>(holder.findChild<QWidget*>(name));
}

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Profile 1 with a macro of 80 events on every key and five linked programs.
void writeFullProfile() {
    PROFILE_DATA profile{};
    ReadProfileFile(DataFolder(), u"Profile 1", {}, profile);
    for (KeyRecord& key : profile.keys) {
        key.state = 2;
        key.function = 0x200;
        key.eventCount = 80;
        for (MacroEvent& event : key.events)
            event = MacroEvent{0x81, 0x04, 0x10};
        setFieldText(key.macroName, u"Combo");
    }
    for (PathText& link : profile.LinkExe)
        setFieldText(link, u"/usr/games/some-long-program-name");
    WriteProfileFile(DataFolder(), u"Profile 1", {}, profile);
}

void BM_InitialPageInfoToFirstPaint(benchmark::State& state) {
    QWidget holder;
    holder.resize(1180, 720);
    holder.show();
    for (auto _ : state) {
        library().initial(&holder);
        // Everything the first paint draws: the page and all its controls.
        benchmark::DoNotOptimize(holder.grab());
        state.PauseTiming();
        library().unload();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitialPageInfoToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_KeyClickToBothLabels(benchmark::State& state) {
    QWidget holder;
    library().initial(&holder);
    click(button(holder, QStringLiteral("BUTTON_PROFILE_1")));
    CBitmapBtn* keyLabel = button(holder, QStringLiteral("BUTTON_KEY_TEXT"));
    CBitmapBtn* functionLabel = button(holder, QStringLiteral("BUTTON_FUNC_TEXT"));
    QWidget* keys[] = {holder.findChild<QWidget*>(QStringLiteral("KEY_20")),
                       holder.findChild<QWidget*>(QStringLiteral("KEY_40"))};
    int next = 0;
    for (auto _ : state) {
        click(keys[next]);
        next = 1 - next;
        if (keyLabel->caption().isEmpty() || functionLabel->caption().isEmpty())
            state.SkipWithError("the labels stayed empty");
    }
    library().unload();
}
BENCHMARK(BM_KeyClickToBothLabels)->Unit(benchmark::kMicrosecond);

// Closing reads the profile file and compares it with the page: the file
// read alone is what ProfileFileRead measures.
void BM_CloseWithUnsavedChangesCheck(benchmark::State& state) {
    writeFullProfile();
    QWidget holder;
    library().initial(&holder);
    click(button(holder, QStringLiteral("BUTTON_PROFILE_1")));
    CBitmapBtn* close = button(holder, QStringLiteral("BUTTON_CLOSE"));
    for (auto _ : state)
        click(close);
    library().unload();
}
BENCHMARK(BM_CloseWithUnsavedChangesCheck)->Unit(benchmark::kMicrosecond);

void BM_ProfileFileRead(benchmark::State& state) {
    writeFullProfile();
    PROFILE_DATA profile{};
    for (auto _ : state)
        ReadProfileFile(DataFolder(), u"Profile 1", {}, profile);
}
BENCHMARK(BM_ProfileFileRead)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // A data folder of its own, and no screen needed.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    EnsureDataFolder("VORNIK/Profiles");
    if (!library().initial || !library().unload) {
        std::fprintf(stderr, "page_bench: cannot open %s/Setting.so\n", VORNIK_BENCH_DEVICE_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
