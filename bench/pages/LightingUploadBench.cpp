// One key painted in the lighting editor, from the click to the keyboard
// holding the new colour: the editor, Apply, the page's save, the bus, the
// service reading the profile and the per-key colour upload to the
// simulated keyboard with the keyboard's own waits between reports.
// Run it on a private bus: dbus-run-session -- build/release/bin/lighting_upload_bench
#include "base/WindowMessages.h"
#include "controls/CBitmapBtn.h"
#include "controls/ControlMessages.h"
#include "controls/MessageWindow.h"
#include "device/SimWire.h"
#include "keys/KeyMatrix.h"
#include "pages/PageExports.h"
#include "platform/BusClient.h"
#include "platform/BusWindow.h"
#include "platform/WindowDirectory.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using namespace vornik;
using Clock = std::chrono::steady_clock;

// Index 20 in the key table; keyCell maps it to its position in the simulator's list of key
// colours.
constexpr std::size_t kPaintedKey = 20;
// The slot that BUTTON_PROFILE_1 selects in main; main waits until the keyboard reports it as
// active_slot before any benchmark runs.
constexpr int kSlot = 1;

// Path of the simulator's control socket, set in main before the simulator starts.
std::string gSocket;
// The widget that the page library builds the page into; set in main and read by the benchmark.
QWidget* gHolder = nullptr;

// The simulator's state as its control socket gives it.
QJsonObject keyboardState() {
    // With no connection the empty object has no key_colours, so paintedKeyColour falls back to
    // its -1 default.
    const int fd = simwire::connectTo(gSocket);
    if (fd < 0)
        return {};
    const std::string command = "state";
    simwire::sendFrame(fd, simwire::kControl,
                       std::vector<std::uint8_t>(command.begin(), command.end()));
    simwire::FrameReader reader;
    QByteArray text;
    bool statusSeen = false;
    // Frames are read until receiveFrame returns nothing, so a reply spread over several frames is
    // joined into one text.
    while (auto frame = simwire::receiveFrame(fd, reader)) {
        if (frame->type != simwire::kControlReply)
            continue;
        auto begin = frame->payload.begin();
        // Only the first non-empty reply frame loses its first byte, the status; the payloads of
        // later frames are appended whole.
        if (!statusSeen && begin != frame->payload.end()) {
            statusSeen = true;
            ++begin;
        }
        text.append(reinterpret_cast<const char*>(&*begin),
                    static_cast<qsizetype>(frame->payload.end() - begin));
    }
    ::close(fd);
    // A reply that is not a JSON object gives an empty object.
    return QJsonDocument::fromJson(text).object();
}

// Returns -1 whenever the state, the slot or the key is missing.
qint64 paintedKeyColour() {
    return keyboardState()[QStringLiteral("key_colours")]
        .toArray()[kSlot]
        .toArray()[static_cast<qsizetype>(*keyCell(kPaintedKey))]
        .toInteger(-1);
}

QWidget* find(QWidget& in, const char* name) {
    return in.findChild<QWidget*>(QString::fromLatin1(name));
}

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void BM_PaintedKeyToKeyboard(benchmark::State& state) {
    // main opens the editor before the benchmarks run; if it is not there, the run is skipped.
    QWidget* editor = find(*gHolder, "VORNIK_Lighting_Dlg");
    if (!editor) {
        state.SkipWithError("no lighting editor");
        return;
    }
    QWidget* key = editor->findChild<QWidget*>(QStringLiteral("KEY_%1").arg(kPaintedKey));
    // The first round's direction comes from the keyboard: a key at 0 is painted first, any other
    // value cleared first, so the first round always changes it.
    bool paint = paintedKeyColour() == 0;
    for (auto _ : state) {
        // Assign paints the key, Delete clears it: each round changes it.
        click(find(*editor, paint ? "BUTTON_CUS_ASSIGN" : "BUTTON_CUS_DELETE"));
        // Checks the keyboard, not the page: painted means any colour above 0 and cleared means
        // exactly 0, so -1, no reading, counts as neither.
        const auto shown = [paint] {
            const qint64 colour = paintedKeyColour();
            return paint ? colour > 0 : colour == 0;
        };
        // The clock starts after the tool is chosen, so only the key click, Apply and the way to
        // the keyboard are measured.
        const auto start = Clock::now();
        click(key);
        click(find(*editor, "BUTTON_APPLY"));
        QDeadlineTimer deadline(30000);
        // Events are processed 5 ms at a time so the page's save and the bus messages go on while
        // polling; each poll opens a new socket connection.
        while (!shown() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!shown()) {
            state.SkipWithError("the keyboard never showed the colour");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        paint = !paint;
    }
}
// Six rounds give three paints and three clears, taken in turn.
BENCHMARK(BM_PaintedKeyToKeyboard)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

// Checks the condition once more after the deadline and returns that result, so a condition met at
// the last moment still counts.
bool waitFor(const std::function<bool()>& condition, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir folder;
    // The page in this process and the service share the user's folders.
    qputenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", folder.path().toUtf8());
    // Offscreen is used only when no platform is given, so a real display can still be chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The socket lives in the temporary folder and goes away with it.
    gSocket = (folder.path() + QStringLiteral("/kb.sock")).toStdString();
    const QString bin = QCoreApplication::applicationDirPath();
    QProcess simulator;
    simulator.start(
        bin + QStringLiteral("/vornik-kbsim"),
        {QStringLiteral("serve"), QStringLiteral("--socket"), QString::fromStdString(gSocket)});
    // The simulator's first output is taken to mean it is serving; nothing within 10 s ends the
    // program with 1.
    if (!simulator.waitForReadyRead(10000))
        return 1;
    QProcess service;
    auto environment = QProcessEnvironment::systemEnvironment();
    // The "sim:" value makes the service reach the simulator through the socket.
    environment.insert(QStringLiteral("VORNIK_HID"),
                       QStringLiteral("sim:") + QString::fromStdString(gSocket));
    service.setProcessEnvironment(environment);
    service.start(bin + QStringLiteral("/vornikhid"), {});
    // The service counts as started once its window exists.
    if (!waitFor([] { return windowExists(windows::service()); }, 20000))
        return 1;
    // The plug procedure talks to the keyboard for a while first.
    QTest::qWait(3000);

    // RTLD_NOW resolves every symbol at load, so a library that cannot be fully bound fails here
    // rather than partway through a benchmark.
    void* library = dlopen(VORNIK_BENCH_DEVICE_DIR "/Setting.so", RTLD_NOW | RTLD_LOCAL);
    auto* initial =
        library ? reinterpret_cast<InitialPageInfoFn>(dlsym(library, "InitialPageInfo")) : nullptr;
    auto* unload = library
                       ? reinterpret_cast<UnIntialPageInfoFn>(dlsym(library, "UnIntialPageInfo"))
                       : nullptr;
    // A library that did not open, or either entry point missing, ends the program with 1.
    if (!initial || !unload)
        return 1;
    QWidget holder;
    BusWindow frameWindow(QString::fromLatin1(windows::kFrameTitle), &holder);
    gHolder = &holder;
    initial(&holder);
    // Selecting profile 1 makes the service switch the keyboard to that slot; waiting for
    // active_slot ensures uploads go to the slot that paintedKeyColour reads.
    click(find(holder, "BUTTON_PROFILE_1"));
    if (!waitFor([] { return keyboardState()[QStringLiteral("active_slot")].toInt() == kSlot; },
                 20000))
        return 1;
    // Opens the lighting editor that the benchmark later finds by name.
    click(find(holder, "BUTTON_BACKLIGHT"));
    QWidget* editor = find(holder, "VORNIK_Lighting_Dlg");
    // The menu is opened before the pick message is sent to the editor.
    click(find(*editor, "BUTTON_MENU"));
    SendMessage(editor, msg::kMenuPick, makeParam(0, 19), 0); // "Custom"
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(700, 494)); // a green from the palette

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The page is unloaded while the service still runs, then the service stops before the
    // simulator it talks to.
    unload();
    service.terminate();
    service.waitForFinished();
    simulator.terminate();
    simulator.waitForFinished();
    return 0;
}
