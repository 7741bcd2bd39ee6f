/*
 * Tests DeviceCommands against a fake HID access layer that runs on a manual clock. Each test
 * checks the report bytes a command writes, which interface handle receives them, and the waits
 * the command takes on the clock. The fixture chains the parts: the fake is moved into a
 * CUSBDriver, DeviceCommands is built on that driver and the same clock, and the keyboard's
 * plug-in gives five handles. The link must be opened and pending events processed before any
 * command, so the driver knows its interfaces. Write failures are counted by the commands and read
 * back through failedReports.
 */
#include "device/DeviceCommands.h"

#include "device/FakeHidAccess.h"
#include "device/USBDriver.h"

#include <QCoreApplication>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numeric>

#include <gtest/gtest.h>

using namespace vornik;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The fake is owned by the driver, and hid is only a view of it. commands is declared last, so it
// is destroyed before the driver and the clock.
class DeviceCommandsTest : public ::testing::Test {
protected:
    DeviceCommandsTest() {
        auto fake = std::make_unique<FakeHidAccess>(clock);
        hid = fake.get();
        driver = std::make_unique<CUSBDriver>(std::move(fake));
        commands = std::make_unique<DeviceCommands>(*driver, clock);
        handles = hid->plugKeyboard();
        driver->OpenDeviceLink();
        // Opening the link fills the interface list through queued events, so they are run here
        // before any command looks up a handle.
        QCoreApplication::processEvents(); // the interface list fills
        // Waits taken while opening the link are cleared, so each test sees only its command's
        // waits.
        clock.clearSleeps();
    }

    // Each write with the time since the first write.
    struct Sent {
        std::uint16_t handle;
        Bytes bytes;
        Clock::Duration at;
    };
    // Times are measured from the first write, so the 3000 ms firmware delay or the setup time do
    // not shift them. With no writes the loop never runs, so front() is never read.
    std::vector<Sent> sent() const {
        std::vector<Sent> out;
        const auto writes = hid->writes();
        for (const auto& w : writes)
            out.push_back({w.handle, w.bytes, w.time - writes.front().time});
        return out;
    }

    ManualClock clock;
    FakeHidAccess* hid = nullptr;
    std::unique_ptr<CUSBDriver> driver;
    std::vector<std::uint16_t> handles; // usage 1..5
    std::unique_ptr<DeviceCommands> commands;
};

// Every command report is 8 bytes: the given bytes, then zeros.
Bytes report(std::initializer_list<std::uint8_t> head) {
    Bytes bytes(head);
    bytes.resize(8, 0);
    return bytes;
}

} // namespace

// The rate index n is sent as 1 shifted left by n, so 0 to 3 become 1, 2, 4 and 8. Colours are
// sent low byte first: 0x00563412 goes out as 12 34 56. Effect, slot colour and command 0F wait
// 200 ms; the others wait 20 ms.
TEST_F(DeviceCommandsTest, OneReportCommandsAndTheirWaits) {
    struct Case {
        const char* what;
        std::function<bool(DeviceCommands&)> run;
        Bytes bytes;
        std::vector<Clock::Duration> waits;
    };
    const Case cases[] = {
        {"report rate 0", [](auto& c) { return c.SetReportRate(0); }, report({7, 1, 1}), {20ms}},
        {"report rate 1", [](auto& c) { return c.SetReportRate(1); }, report({7, 1, 2}), {20ms}},
        {"report rate 2", [](auto& c) { return c.SetReportRate(2); }, report({7, 1, 4}), {20ms}},
        {"report rate 3", [](auto& c) { return c.SetReportRate(3); }, report({7, 1, 8}), {20ms}},
        {"key mode", [](auto& c) { return c.SetKeyMode(1); }, report({7, 0x11, 1}), {20ms}},
        {"select slot 4", [](auto& c) { return c.SelectProfile(4); }, report({0x0A, 3, 4}), {20ms}},
        {"effect",
         [](auto& c) { return c.SetEffect(19); },
         report({0x0A, 0x0A, 19, 4, 4, 7}),
         {200ms}},
        {"slot colour",
         [](auto& c) { return c.SetColour(0, 0x00563412); },
         report({0x0A, 0x0B, 0, 4, 0x12, 0x34, 0x56}),
         {200ms}},
        {"key colour",
         [](auto& c) { return c.SetKeyColour(2, 24, 0x00FF0080); },
         report({0x0A, 0x0C, 2, 24, 0x80, 0x00, 0xFF}),
         {20ms}},
        {"command 0F", [](auto& c) { return c.SendCommand0F(); }, report({0x0A, 0x0F}), {200ms}},
    };
    for (const auto& c : cases) {
        hid->clearWrites();
        clock.clearSleeps();
        EXPECT_TRUE(c.run(*commands)) << c.what;
        const auto writes = sent();
        ASSERT_EQ(writes.size(), 1u) << c.what;
        // Index 1 of the plug-in handles is the command interface, and every single-report command
        // goes there.
        EXPECT_EQ(writes[0].handle, handles[1]) << c.what; // the command interface
        EXPECT_EQ(writes[0].bytes, c.bytes) << c.what;
        EXPECT_EQ(clock.sleeps(), c.waits) << c.what;
    }
}

// Each rate outside 0 to 3, the int64 minimum included, returns false without writing and counts
// one failed report.
TEST_F(DeviceCommandsTest, ReportRatesOutsideZeroToThreeAreNeverSent) {
    // The keyboard rejects any byte but 01, 02, 04 and 08.
    for (const std::int64_t rate :
         {std::int64_t{4}, std::int64_t{7}, std::int64_t{8}, std::int64_t{64}, std::int64_t{257},
          std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()}) {
        hid->clearWrites();
        commands->resetFailedReports();
        EXPECT_FALSE(commands->SetReportRate(rate)) << rate;
        EXPECT_TRUE(hid->writes().empty()) << rate;
        EXPECT_EQ(commands->failedReports(), 1) << rate;
    }
}

TEST_F(DeviceCommandsTest, OneReportCommandsReportAFailedWrite) {
    const struct {
        const char* what;
        std::function<bool(DeviceCommands&)> run;
    } cases[] = {
        {"report rate", [](auto& c) { return c.SetReportRate(1); }},
        {"key mode", [](auto& c) { return c.SetKeyMode(1); }},
        {"select slot", [](auto& c) { return c.SelectProfile(2); }},
        {"slot colour", [](auto& c) { return c.SetColour(2, 0x00563412); }},
        {"key colour", [](auto& c) { return c.SetKeyColour(2, 24, 0x00FF0080); }},
        {"command 0F", [](auto& c) { return c.SendCommand0F(); }},
    };
    // Every write fails from now on. Each command still tries its write once.
    hid->setWritesFail(true);
    for (const auto& c : cases) {
        hid->clearWrites();
        commands->resetFailedReports();
        EXPECT_FALSE(c.run(*commands)) << c.what;
        EXPECT_EQ(hid->writes().size(), 1u) << c.what; // tried once, never retried
        EXPECT_EQ(commands->failedReports(), 1) << c.what;
    }
}

TEST_F(DeviceCommandsTest, FirmwareQueryWaitsThreeSecondsFirst) {
    // The reply's bytes 2 and 3, 1 and 5, become the text "15".
    hid->queueReply(handles[1], {0x07, 0x80, 1, 5});
    const auto version = commands->GetFirmwareVersion();
    EXPECT_TRUE(version.ok);
    EXPECT_EQ(version.text, "15");
    // The command waits 3000 ms before writing, so the write is stamped 3000 ms, and then waits 20
    // ms twice.
    EXPECT_EQ(clock.sleeps(), (std::vector<Clock::Duration>{3000ms, 20ms, 20ms}));
    ASSERT_EQ(hid->writes().size(), 1u);
    EXPECT_EQ(hid->writes()[0].time, 3000ms);
    EXPECT_EQ(hid->writes()[0].bytes, report({7, 0x80}));

    // No reply: the request's own zeros are the version.
    const auto failed = commands->GetFirmwareVersion();
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.text, "00");
}

// The request and the reply are 264 bytes. A reply slot of 6 is returned as 0, other slots such as
// 3 are returned as they are, and no reply gives nullopt.
TEST_F(DeviceCommandsTest, ActiveProfileQueryReadsSlotZeroAsSix) {
    Bytes reply(264, 0);
    reply[2] = 6;
    hid->queueReply(handles[1], reply);
    EXPECT_EQ(commands->GetActiveProfile(), 0);
    reply[2] = 3;
    hid->queueReply(handles[1], reply);
    EXPECT_EQ(commands->GetActiveProfile(), 3);
    EXPECT_EQ(commands->GetActiveProfile(), std::nullopt); // no reply
    EXPECT_EQ(hid->writes()[0].bytes.size(), 264u);
    EXPECT_EQ(clock.sleeps()[0], 100ms);
}

// 138 key bytes are 23 reports of 6 bytes. The header goes to the command interface with the slot,
// and the data reports go to handle index 2 as 0x0B, the report number, and the bytes. The
// header's 200 ms wait comes first, then 60 ms after each data report. For example, report 23
// carries bytes 132 to 137 and is sent at 200 + 22*60 = 1520 ms.
TEST_F(DeviceCommandsTest, KeymapUploadIsAHeaderThenTwentyThreeDataReports) {
    std::array<std::uint8_t, 138> map{};
    std::iota(map.begin(), map.end(), std::uint8_t{0});
    EXPECT_TRUE(commands->UploadKeymap(3, map));
    const auto writes = sent();
    ASSERT_EQ(writes.size(), 24u);
    EXPECT_EQ(writes[0].bytes, report({0x0A, 4, 3}));
    EXPECT_EQ(writes[0].handle, handles[1]);
    for (int n = 1; n <= 23; ++n) {
        const auto& w = writes[static_cast<std::size_t>(n)];
        EXPECT_EQ(w.handle, handles[2]); // the key-map interface
        const auto b = static_cast<std::uint8_t>(6 * (n - 1));
        EXPECT_EQ(w.bytes, (Bytes{0x0B, static_cast<std::uint8_t>(n), b, std::uint8_t(b + 1),
                                  std::uint8_t(b + 2), std::uint8_t(b + 3), std::uint8_t(b + 4),
                                  std::uint8_t(b + 5)}));
        EXPECT_EQ(w.at, 200ms + (n - 1) * 60ms);
    }
    EXPECT_EQ(clock.sleeps().back(), 60ms);
}

// 242 macro bytes are 40 full reports of 6 bytes plus one with 2 bytes, so 41 data reports follow
// the header. The last is padded with four zeros. Macro index 27 appears as 28 in the header.
// Report 41 goes out at 200 + 40*60 = 2600 ms.
TEST_F(DeviceCommandsTest, MacroUploadEndsWithFourZeros) {
    std::array<std::uint8_t, 242> block{};
    block[0] = 0x00;
    block[1] = 0x05;
    block[240] = 0xAB;
    block[241] = 0xCD;
    EXPECT_TRUE(commands->UploadMacro(1, 27, block));
    const auto writes = sent();
    ASSERT_EQ(writes.size(), 42u);
    EXPECT_EQ(writes[0].bytes, report({0x0A, 5, 1, 28, 1}));
    EXPECT_EQ(writes[1].bytes, report({0x0C, 1, 0x00, 0x05}));
    EXPECT_EQ(writes[41].bytes, (Bytes{0x0C, 41, 0xAB, 0xCD, 0, 0, 0, 0}));
    EXPECT_EQ(writes[41].handle, handles[3]); // the macro interface
    EXPECT_EQ(writes[41].at, 200ms + 40 * 60ms);
}

// Slot 0 is skipped completely: nothing is written, there is no wait, and both calls still return
// true.
TEST_F(DeviceCommandsTest, SlotZeroGetsNoKeymapAndNoMacros) {
    EXPECT_TRUE(commands->UploadKeymap(0, std::array<std::uint8_t, 138>{}));
    EXPECT_TRUE(commands->UploadMacro(0, 5, std::array<std::uint8_t, 242>{}));
    EXPECT_TRUE(hid->writes().empty());
    EXPECT_TRUE(clock.sleeps().empty());
}

// All 24 writes are still attempted, each failure is counted, and the upload returns false.
TEST_F(DeviceCommandsTest, FailedReportsDoNotStopAnUpload) {
    hid->setWritesFail(true);
    EXPECT_FALSE(commands->UploadKeymap(2, std::array<std::uint8_t, 138>{}));
    EXPECT_EQ(hid->writes().size(), 24u);
    EXPECT_EQ(commands->failedReports(), 24);
}

TEST_F(DeviceCommandsTest, MissingInterfaceMeansHandleZeroAndFailure) {
    // Unplugging index 3 removes the macro interface, so its lookup gives handle 0.
    hid->unplug(handles[3]); // the macro interface goes; the others stay
    QCoreApplication::processEvents();
    // The header still reaches the command interface. The 41 data reports go to handle 0, and each
    // is counted as a failed report.
    EXPECT_TRUE(commands->UploadMacro(1, 0, std::array<std::uint8_t, 242>{}));
    const auto writes = hid->writes();
    ASSERT_EQ(writes.size(), 42u);
    EXPECT_EQ(writes[1].handle, 0);
    EXPECT_EQ(commands->failedReports(), 41);
}

// SelectProfile does not reopen a closed link: it fails without writing. The other commands first
// try to reopen the link.
TEST_F(DeviceCommandsTest, ClosedLinkIsOpenedFirstExceptForSelectProfile) {
    hid->unplugAll();
    QCoreApplication::processEvents();
    ASSERT_FALSE(driver->linkOpen());
    hid->clearWrites();
    EXPECT_FALSE(commands->SelectProfile(2));
    EXPECT_TRUE(hid->writes().empty());
    EXPECT_EQ(commands->failedReports(), 1);

    // A start that fails stops SetKeyMode and UploadKeymap before any write. Each adds one
    // failure, which brings the count to 3.
    hid->setStartResult(false); // the access layer cannot start: nothing is sent
    EXPECT_FALSE(commands->SetKeyMode(1));
    EXPECT_FALSE(commands->UploadKeymap(1, std::array<std::uint8_t, 138>{}));
    EXPECT_TRUE(hid->writes().empty());
    EXPECT_EQ(commands->failedReports(), 3); // one for each command

    // The link reopens, but no keyboard is plugged in, so the report goes to handle 0 and the
    // command fails.
    hid->setStartResult(true); // it starts again: the command is sent (to no interface)
    EXPECT_FALSE(commands->SetKeyMode(1));
    ASSERT_EQ(hid->writes().size(), 1u);
    EXPECT_EQ(hid->writes()[0].handle, 0);
}

// 111 key colours are spread over 137 distinct cells, and each cell is written once. Cells that
// map to no key get 0, so 26 reports carry black. Key index 0 lands in cell 1, and each report
// waits 20 ms.
TEST_F(DeviceCommandsTest, KeyColoursAreOneHundredThirtySevenReports) {
    std::array<std::uint32_t, 111> colours{};
    for (std::size_t k = 0; k < colours.size(); ++k)
        colours[k] = 0x00010000u + static_cast<std::uint32_t>(k);
    commands->UploadKeyColours(4, colours);
    const auto writes = sent();
    ASSERT_EQ(writes.size(), 137u);
    std::map<int, std::uint32_t> byCell;
    for (const auto& w : writes) {
        ASSERT_EQ(w.bytes[0], 0x0A);
        ASSERT_EQ(w.bytes[1], 0x0C);
        ASSERT_EQ(w.bytes[2], 4);
        // Rebuilds the colour from bytes 4 to 6, low byte first, which is the order the commands
        // send it.
        byCell[w.bytes[3]] = w.bytes[4] | (w.bytes[5] << 8) | (w.bytes[6] << 16);
    }
    EXPECT_EQ(byCell.size(), 137u);      // every cell but one is written once
    EXPECT_EQ(byCell.at(1), colours[0]); // Escape, key index 0
    for (const int cell : {0, 23, 46, 69, 92, 115, 2, 19, 129, 137})
        EXPECT_EQ(byCell.at(cell), 0u) << cell;
    EXPECT_EQ(clock.sleeps(), std::vector<Clock::Duration>(137, 20ms));
}
