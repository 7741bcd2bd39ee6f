// The service window in-process, with the scripted keyboard and a clock that
// moves only when told: what keys with computer-side functions do.
#include "base/Utf16.h"
#include "config/ProfileFiles.h"
#include "keys/KeyMatrix.h"
#include "platform/BusWindow.h"
#include "platform/RegisteredMessages.h"
#include "tests/support/EventLoop.h"
#include "tests/unit/service/ServiceWindowFixture.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

using namespace vornik;
using namespace std::chrono_literals;

namespace {

using Broadcast = std::pair<std::int64_t, std::int64_t>;

class SyncRecorder : public BusWindow {
public:
    using BusWindow::BusWindow;
    std::vector<Broadcast> received;

protected:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t w, std::int64_t l) override {
        if (message == registerWindowMessage(QStringLiteral("QIRA_DEV_SYNC")))
            received.emplace_back(w, l);
        return 0;
    }
};

constexpr std::size_t kKey = 38;             // any key with a cell
constexpr std::uint8_t kPlainKeyByte = 0x04; // a byte with no function of its own

class KeyFunctionTest : public test::ServiceWindowTest {
protected:
    void assign(std::uint32_t function, std::u16string_view program = {}) {
        PROFILE_DATA profile{};
        ReadProfileFile(DataFolder(), u"Profile 0", {}, profile);
        profile.keys[kKey].state = 2;
        profile.keys[kKey].function = function;
        setFieldText(profile.keys[kKey].programPath, program);
        ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Profile 0", {}, profile));
        window->send(0x651, 0, 0); // reread the settings and the active profile
    }

    void key(bool pressed, std::uint8_t keyboardByte = kPlainKeyByte) {
        const auto cell = static_cast<std::int64_t>(*keyCell(kKey));
        window->send(0x656, keyboardByte, (pressed ? 1 << 16 : 0) | cell);
    }

    std::vector<Broadcast> broadcastsOf(std::uint32_t function, bool press, bool release) {
        assign(function);
        recorder.received.clear();
        if (press)
            key(true);
        if (release)
            key(false);
        window->send(0x669, 0, 0);
        // Broadcasts come back over the bus; give them time to arrive.
        test::processEventsUntil([] { return false; }, 150ms);
        return recorder.received;
    }

    SyncRecorder recorder{QStringLiteral("Sync Recorder")};
};

} // namespace

TEST_F(KeyFunctionTest, ModeAndDpiKeysBroadcastToOtherDevicesSoftware) {
    struct Case {
        std::uint32_t function;
        std::vector<Broadcast> expected; // for a press and a release
    };
    const Case cases[] = {
        {0x107, {{10, 0}}},
        {0x10C, {{10, 5}}},
        {0x121, {{2, 0}, {2, -1}}},
        {0x123, {{2, 2}, {2, -1}}},
        {0x162, {{2, 1}, {2, 1}}}, // held functions tell on press and
                                   // on release
        {0x190, {{11, 1}, {11, 0}}},
        {0x191, {{12, 0}}},
        {0x194, {{12, 3}}},
        {0x195, {{12, 5}}}, // the fifth and sixth levels are exchanged
        {0x196, {{12, 4}}},
        {0x197, {{12, 6}}},
        {0x1D1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(broadcastsOf(c.function, true, true), c.expected) << std::hex << c.function;
}

TEST_F(KeyFunctionTest, KeysOutsideTheMatrixAreIgnored) {
    assign(0x195);
    const auto writesBefore = hid->writes().size();
    window->send(0x656, kPlainKeyByte, (1 << 16) | 137); // a cell with no key
    window->send(0x656, kPlainKeyByte, (1 << 16) | 0xFF);
    window->send(0x660, 0, 111); // no such key index
    window->send(0x660, 0, -5);
    test::processEventsUntil([] { return false; }, 150ms);
    EXPECT_TRUE(recorder.received.empty());
    EXPECT_EQ(hid->writes().size(), writesBefore);
}

TEST_F(KeyFunctionTest, LaunchKeysStartTheirProgramOncePerHalfSecond) {
    // A program that notes each start, without a shell between us and it.
    const auto home = std::filesystem::path(qPrintable(qEnvironmentVariable("HOME")));
    const auto launches = home / "launches";
    const auto program = home / "note-launch";
    std::ofstream(program) << "#!/bin/sh\necho started >> '" << launches.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    assign(0x180, utf8ToUtf16(program.string()));
    const auto startsAfter = [&](std::initializer_list<Clock::Duration> gaps) {
        std::filesystem::remove(launches);
        for (const auto gap : gaps) {
            clock.advance(gap);
            key(true, 0xFE); // the keyboard's byte for a launch key
            key(false, 0xFE);
            QCoreApplication::processEvents(); // the launch request posted to itself
        }
        clock.advance(1s); // the guard of the last press ends
        test::processEventsUntil([] { return false; }, 400ms);
        std::ifstream file(launches);
        int lines = 0;
        for (std::string line; std::getline(file, line);)
            ++lines;
        return lines;
    };
    EXPECT_EQ(startsAfter({0ms, 300ms}), 1);
    EXPECT_EQ(startsAfter({0ms, 600ms}), 2);
    EXPECT_EQ(startsAfter({0ms, 300ms, 300ms}), 2); // the third comes 600 ms after the first
}

TEST_F(KeyFunctionTest, ALaunchKeyPausesFiveMillisecondsAfterStartingItsProgram) {
    assign(0x180, u"/bin/true");
    clock.clearSleeps();
    key(true, 0xFE);
    key(false, 0xFE);
    test::processEventsUntil([] { return false; }, 150ms); // the launch request posted to itself
    EXPECT_EQ(clock.sleeps(), std::vector<Clock::Duration>{5ms});
}
