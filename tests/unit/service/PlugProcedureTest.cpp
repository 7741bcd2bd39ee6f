// The plug procedure: one run per interface of a keyboard that arrived.
#include "device/DeviceCommands.h"
#include "service/KeyboardStatus.h"
#include "tests/unit/service/ServiceWindowFixture.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

using PlugProcedureTest = vornik::test::ServiceWindowTest;

// A clock that notes what the service tells of the keyboard while each plug
// procedure waits before its firmware query.
class PresenceClock final : public Clock {
public:
    explicit PresenceClock(const KeyboardStatus& status)
        : status_(status) {}
    [[nodiscard]] Duration now() const override { return clock_.now(); }
    void sleepFor(Duration duration) override {
        if (duration == DeviceCommands::kBeforeFirmwareQuery)
            seen.push_back(status_.presence());
        clock_.sleepFor(duration);
    }

    std::vector<KeyboardPresence> seen;

private:
    const KeyboardStatus& status_;
    ManualClock clock_;
};

// Lets the plug procedures that are queued run.
void settle() {
    vornik::test::processEventsUntil([] { return false; }, std::chrono::milliseconds(300));
}

} // namespace

// A frame opened while the keyboard's first plug procedure waits learns that
// the keyboard is on its way; once that procedure has saved the plug state,
// that it is there; once it has gone, that there is none.
TEST(KeyboardPresence, FollowsThePlugProcedures) {
    KeyboardStatus status;
    PresenceClock clock(status);
    ServiceContext context;
    context.programFolder = std::filesystem::path(qPrintable(qEnvironmentVariable("HOME"))) / "";
    context.dataFolder = EnsureDataFolder("VORNIK") / "";
    auto fake = std::make_unique<FakeHidAccess>(clock);
    FakeHidAccess& hid = *fake;
    context.hid = std::move(fake);
    context.clock = &clock;
    context.keyboardStatus = &status;
    CHidWnd window(std::move(context));
    window.OnCreate();
    EXPECT_EQ(status.presence(), KeyboardPresence::None);

    hid.plugKeyboard();
    settle();
    EXPECT_EQ(clock.seen, (std::vector{KeyboardPresence::Arriving, KeyboardPresence::Attached,
                                       KeyboardPresence::Attached, KeyboardPresence::Attached,
                                       KeyboardPresence::Attached}));
    EXPECT_EQ(status.presence(), KeyboardPresence::Attached);
    EXPECT_EQ(status.State(), QStringLiteral("attached"));

    hid.unplugAll();
    settle();
    EXPECT_EQ(status.presence(), KeyboardPresence::None);
}

TEST_F(PlugProcedureTest, InterfacesGoneBeforeTheirTurnGetNoPlugProcedure) {
    // Twenty removals and arrivals while the service is busy: only the
    // interfaces still open when their turn comes cost the firmware query's wait.
    for (int i = 0; i < 20; ++i) {
        hid->unplugAll();
        hid->plugKeyboard();
    }
    settle();
    const auto sleeps = clock.sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), DeviceCommands::kBeforeFirmwareQuery), 5);
}
