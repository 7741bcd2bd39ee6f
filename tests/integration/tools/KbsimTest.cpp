// The keyboard simulator driven through the HID layer's sim transport, as the
// service drives the real keyboard.
#include "base/Clock.h"
#include "device/DeviceCommands.h"
#include "device/SimHidAccess.h"
#include "device/SimWire.h"
#include "device/USBDriver.h"
#include "platform/BusWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <memory>
#include <numeric>
#include <thread>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;
using namespace std::chrono_literals;

namespace {

// Runs the vornik-kbsim simulator as a child process serving on a socket under XDG_RUNTIME_DIR,
// opens it through CUSBDriver with a SimHidAccess transport, and drives it with DeviceCommands
// while a bus window counts the driver's notifications. Each test calls start first, then checks
// results through separate ctl runs of the same program, reading the simulator's state as JSON and
// its log for protocol violations. The tests cover a full upload with real waits, an unplug in the
// middle of an upload, deliberate protocol violations under a clock that never waits, and
// keyboard-side actions arriving as window messages. socketPath is the one path shared by the
// server, the driver and every ctl run.
QString socketPath() {
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kb.sock");
}

// Stands in for the service's notify window and counts message 0x5401: a nonzero lParam counts as
// a plug, zero as a removal.
class PlugCounter : public BusWindow {
public:
    using BusWindow::BusWindow;
    // Never reset, so one unplug and replug of the five interfaces brings it from 5 to 10.
    int plugged = 0;
    int removed = 0;

protected:
    // Every other message is ignored and answered with 0.
    std::int64_t windowMessage(std::uint32_t message, std::int64_t, std::int64_t lParam) override {
        if (message == 0x5401)
            (lParam ? plugged : removed) += 1;
        return 0;
    }
};

// A simulator, and the service's side of the link to it.
class KbsimTest : public ::testing::Test {
protected:
    // Order matters here. The driver can only connect once the simulator has printed 'keyboard
    // ready'. The notify window is set before OpenDeviceLink so the first plug messages are
    // counted. The last wait runs the event loop until all five interfaces are reported.
    // serveOptions go after the socket arguments, and clock is the one DeviceCommands waits on.
    void start(QStringList serveOptions, Clock& clock) {
        simulator = std::make_unique<ChildProcess>(
            ChildProcess::builtProgram("vornik-kbsim"),
            QStringList{QStringLiteral("serve"), QStringLiteral("--socket"), socketPath()} +
                serveOptions);
        ASSERT_TRUE(simulator->waitForLine(QStringLiteral("keyboard ready")));
        driver = std::make_unique<CUSBDriver>(
            std::make_unique<SimHidAccess>(socketPath().toStdString()));
        driver->setNotifyWindow(&service);
        commands = std::make_unique<DeviceCommands>(*driver, clock);
        ASSERT_TRUE(driver->OpenDeviceLink());
        ASSERT_TRUE(test::processEventsUntil([&] { return driver->interfaces().size() == 5; }));
    }

    // Runs one ctl command to completion and returns its output lines, standard error included,
    // joined with newlines; a non-zero exit fails the test and prints that output.
    QString ctl(const QStringList& verb) {
        ChildProcess tool(
            ChildProcess::builtProgram("vornik-kbsim"),
            QStringList{QStringLiteral("ctl"), QStringLiteral("--socket"), socketPath()} + verb);
        EXPECT_TRUE(tool.waitForExit());
        EXPECT_EQ(tool.exitCode(), 0) << tool.lines().join(u'\n').toStdString();
        return tool.lines().join(u'\n');
    }

    // If the ctl output is not a JSON object, this yields an empty object, whose lookups then read
    // as 0 or empty strings.
    QJsonObject state() {
        return QJsonDocument::fromJson(ctl({QStringLiteral("state")}).toUtf8()).object();
    }

    // Only log lines whose 'violation' key is present and not null are kept. QJsonValue gives
    // undefined for a missing key, which isNull does not report, and a line that fails to parse
    // becomes an empty object and is skipped the same way.
    QStringList violations() {
        QStringList found;
        for (const QString& line : ctl({QStringLiteral("log")}).split(u'\n', Qt::SkipEmptyParts)) {
            const auto entry = QJsonDocument::fromJson(line.toUtf8()).object();
            if (!entry.value(QStringLiteral("violation")).isNull())
                found << line;
        }
        return found;
    }

    // Declared first and so destroyed last: members go in reverse order, so commands, built from
    // *driver, goes before driver, and driver, given this window's address, goes before it.
    PlugCounter service{QStringLiteral("VORNIK_Hid")};
    std::unique_ptr<ChildProcess> simulator;
    std::unique_ptr<CUSBDriver> driver;
    std::unique_ptr<DeviceCommands> commands;
};

// The values 0x10 through 0x99, one per cell, so any shifted or dropped byte shows up in the hex
// comparison.
std::array<std::uint8_t, 138> testKeymap() {
    std::array<std::uint8_t, 138> map{};
    std::iota(map.begin(), map.end(), std::uint8_t{0x10});
    return map;
}

// Each byte is seed + 7*i taken modulo 256: with seed 1, byte 0 is 1, byte 1 is 8 and byte 37 is
// 260 mod 256 = 4, and different seeds give the two macros different contents.
std::array<std::uint8_t, 242> testMacro(std::uint8_t seed) {
    std::array<std::uint8_t, 242> block{};
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(seed + i * 7);
    return block;
}

// Lowercase hex of the bytes with no separators, e.g. {0x10, 0x11} gives "1011", the form the
// simulator's state uses for key maps and macros.
QString hex(std::span<const std::uint8_t> bytes) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size()))
                                   .toHex());
}

} // namespace

// The one test that runs the protocol with its true waits and a strict check.
TEST_F(KbsimTest, FullUploadWithTrueWaitsLeavesTheProfileOnTheKeyboard) {
    // No options keeps the simulator's strict timing check, and the system clock gives the real
    // waits between reports.
    start({}, systemClock());
    // One plug message per vendor interface.
    EXPECT_EQ(service.plugged, 5);

    const auto version = commands->GetFirmwareVersion();
    EXPECT_TRUE(version.ok);
    EXPECT_EQ(version.text, "15");

    const auto keymap = testKeymap();
    // Everything goes to slot 2; the macros at 27 and 40 come back in the state keyed by those
    // numbers as strings.
    EXPECT_TRUE(commands->UploadMacro(2, 27, testMacro(1)));
    EXPECT_TRUE(commands->UploadMacro(2, 40, testMacro(9)));
    EXPECT_TRUE(commands->UploadKeymap(2, keymap));
    EXPECT_TRUE(commands->SetEffect(19));
    EXPECT_TRUE(commands->SetColour(2, 0x00112233));
    std::array<std::uint32_t, 111> keyColours{};
    // Key k gets 0x10000*k + 0x40, so key 0 is 0x40 and key 1 is 0x10040.
    for (std::size_t k = 0; k < keyColours.size(); ++k)
        keyColours[k] = 0x00010000u * static_cast<std::uint32_t>(k) + 0x40;
    // Its result is not checked here; the failedReports count and the state read below cover it.
    commands->UploadKeyColours(2, keyColours);
    EXPECT_TRUE(commands->SelectProfile(2));
    EXPECT_EQ(commands->GetActiveProfile(), 2);
    EXPECT_EQ(commands->failedReports(), 0);

    const QJsonObject s = state();
    EXPECT_EQ(s[QStringLiteral("active_slot")].toInt(), 2);
    EXPECT_EQ(s[QStringLiteral("effect")].toInt(), 19);
    EXPECT_EQ(s[QStringLiteral("colours")].toArray()[2].toInteger(), 0x00112233);
    EXPECT_EQ(s[QStringLiteral("keymaps")].toArray()[2].toString(), hex(keymap));
    const auto macros = s[QStringLiteral("macros")].toArray()[2].toObject();
    EXPECT_EQ(macros.size(), 2);
    EXPECT_EQ(macros[QStringLiteral("27")].toString(), hex(testMacro(1)));
    EXPECT_EQ(macros[QStringLiteral("40")].toString(), hex(testMacro(9)));
    const auto colours = s[QStringLiteral("key_colours")].toArray()[2].toArray();
    EXPECT_EQ(colours[1].toInteger(), 0x00000040); // key index 0 sits at cell 1
    EXPECT_EQ(colours[0].toInteger(), 0);
    // With the system clock's real waits, the strict check must log no violation at all.
    EXPECT_EQ(violations(), QStringList{});
}

TEST_F(KbsimTest, UnplugDuringAnUploadFailsTheRestAndAReplugUploadsCleanly) {
    // With ScaledClock(20) on this side and --relaxed-timing on the simulator, the test still
    // expects an empty violation log at the end.
    ScaledClock fast(20);
    start({QStringLiteral("--relaxed-timing")}, fast);

    // The keyboard goes away while the key map is on its way.
    std::thread unplugger([] {
        // Sends the unplug as a control frame over its own connection 40 ms after the thread
        // starts, while UploadKeymap below runs on the test thread.
        std::this_thread::sleep_for(40ms);
        const int fd = simwire::connectTo(socketPath().toStdString());
        const std::string verb = "unplug";
        simwire::sendFrame(fd, simwire::kControl,
                           std::vector<std::uint8_t>(verb.begin(), verb.end()));
        simwire::FrameReader reader;
        // Drains replies until receiveFrame reports the end, so the socket is closed only after
        // the simulator is done with it.
        while (simwire::receiveFrame(fd, reader)) {
        }
        ::close(fd);
    });
    commands->UploadKeymap(1, testKeymap());
    unplugger.join();
    // At least one report sent after the unplug must have failed.
    EXPECT_GT(commands->failedReports(), 0);
    // The removal reaches the service as a message, so the event loop has to run before the
    // counter changes.
    ASSERT_TRUE(test::processEventsUntil([&] { return service.removed == 1; }));
    EXPECT_FALSE(driver->linkOpen());

    ctl({QStringLiteral("plug")});
    // Five new plugs on top of the first five make 10.
    ASSERT_TRUE(test::processEventsUntil([&] { return service.plugged == 10; }));
    // Cleared so the next check counts only the second upload.
    commands->resetFailedReports();
    EXPECT_TRUE(commands->UploadKeymap(1, testKeymap()));
    EXPECT_EQ(commands->failedReports(), 0);
    EXPECT_EQ(state()[QStringLiteral("keymaps")].toArray()[1].toString(), hex(testKeymap()));
    EXPECT_EQ(violations(), QStringList{});
}

TEST_F(KbsimTest, TheSimulatorCatchesProtocolFaults) {
    ManualClock noWaits; // nothing waits: every report comes too soon
    start({}, noWaits);
    // SetEffect follows SetReportRate with no wait, which gives the first violation. The two raw
    // writes then bypass DeviceCommands: one goes to interface 3, and one of 3 bytes goes to
    // interface 2. The assertions expect the log in that order.
    commands->SetReportRate(1);
    commands->SetEffect(3);
    driver->hid().write(driver->InterfaceHandle(3),
                        std::vector<std::uint8_t>{0x0B, 2, 0, 0, 0, 0, 0, 0});
    driver->hid().write(driver->InterfaceHandle(2), std::vector<std::uint8_t>{0x0A, 0x04, 1});
    const QStringList found = violations();
    ASSERT_EQ(found.size(), 3);
    EXPECT_TRUE(
        found[0].contains(QStringLiteral("after SetReportRate (expected at least 20.0 ms)")))
        << found[0].toStdString();
    EXPECT_TRUE(found[1].contains(QStringLiteral("without a header")));
    EXPECT_TRUE(found[2].contains(QStringLiteral("of 3 bytes (expected 8)")));
    // The simulator's own counter must agree with the log.
    EXPECT_EQ(state()[QStringLiteral("violations")].toInt(), 3);
}

TEST_F(KbsimTest, KeyboardSideActionsReachTheLinkAsEvents) {
    // The recorder replaces the service as notify window after start, so only events from the ctl
    // commands below are collected.
    start({QStringLiteral("--relaxed-timing")}, systemClock());
    class EventRecorder : public BusWindow {
    public:
        using BusWindow::BusWindow;
        std::vector<std::pair<std::int64_t, std::int64_t>> events;

    protected:
        // Keeps only message 0x656, as its (wParam, lParam) pair.
        std::int64_t windowMessage(std::uint32_t message, std::int64_t w, std::int64_t l) override {
            if (message == 0x656)
                events.emplace_back(w, l);
            return 0;
        }
    } recorder(QStringLiteral("Event Recorder"));
    driver->setNotifyWindow(&recorder);
    ctl({QStringLiteral("fn-profile"), QStringLiteral("0")});
    ctl({QStringLiteral("brightness"), QStringLiteral("4")});
    ctl({QStringLiteral("key"), QStringLiteral("24"), QStringLiteral("press"),
         QStringLiteral("0xFE")});
    // Events come through the event loop, so this waits for all three.
    ASSERT_TRUE(test::processEventsUntil([&] { return recorder.events.size() == 3; }));
    EXPECT_EQ(recorder.events[0], std::make_pair(std::int64_t{6}, std::int64_t{0x000100DA}));
    EXPECT_EQ(recorder.events[1], std::make_pair(std::int64_t{4}, std::int64_t{0x000100DC}));
    // Key 24 is 0x18, the low byte of the expected lParam, and the wParam is the 0xFE given to
    // ctl.
    EXPECT_EQ(recorder.events[2], std::make_pair(std::int64_t{0xFE}, std::int64_t{0x00010018}));
    EXPECT_EQ(state()[QStringLiteral("brightness")].toInt(), 5);
    EXPECT_EQ(state()[QStringLiteral("active_slot")].toInt(), 0);
}
