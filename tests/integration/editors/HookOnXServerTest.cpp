// Ulvane.so opened as the editors open it, on an X server of the test's own:
// key and button events made through the X test extension reach the
// installed window as reports, whichever window has the focus.
#include "editors/HookBinding.h"
#include "tests/integration/editors/ReportWindow.h"
#include "tests/integration/editors/XTestInput.h"
#include "tests/support/EventLoop.h"
#include "tests/support/VirtualDisplay.h"

#include <memory>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

// X key codes (the Linux key code plus 8) and their reports.
constexpr std::uint8_t kKeyA = 38;
constexpr std::uint8_t kKeyB = 56;
constexpr std::uint8_t kKeyC = 54;
const std::vector<HookReport> kTapA = {{0x41, 0}, {0x41, 0x80}};
const std::vector<HookReport> kTapB = {{0x42, 0}, {0x42, 0x80}};
const std::vector<HookReport> kTapC = {{0x43, 0}, {0x43, 0x80}};
const std::vector<HookReport> kLeftClick = {{0x201, 0}, {0x202, 0}};
const std::vector<HookReport> kRightClick = {{0x204, 0}, {0x205, 0}};
const std::vector<HookReport> kMiddleClick = {{0x207, 0}, {0x208, 0}};

std::vector<HookReport> joined(std::initializer_list<std::vector<HookReport>> parts) {
    std::vector<HookReport> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class HookOnXServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(display_->name().isEmpty());
        qputenv("DISPLAY", display_->name().toLocal8Bit());
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        input_ = std::make_unique<XTestInput>();
        ASSERT_TRUE(input_->ok());
        hook_ = std::make_unique<HookBinding>(VORNIK_TEST_DEVICE_DIR,
                                              HookBinding::Entries::KeyboardAndMouse);
        ASSERT_TRUE(hook_->loaded());
    }

    void TearDown() override {
        if (hook_) {
            hook_->removehook();
            hook_->removemousehook();
        }
    }

    static bool waitFor(const ReportWindow& window, std::size_t count) {
        return processEventsUntil([&] { return window.reports.size() >= count; });
    }

    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<XTestInput> input_;
    std::unique_ptr<HookBinding> hook_;
};

TEST_F(HookOnXServer, KeysAreReportedByVirtualKeyWithTheirReleaseAndExtendedFlags) {
    struct Case {
        const char* key;
        std::uint8_t keycode;
        std::vector<HookReport> reports;
    };
    const Case cases[] = {
        {"A", kKeyA, kTapA},
        {"right Ctrl", 105, {{0xA3, 0x01}, {0xA3, 0x81}}},
        {"left Shift", 50, {{0xA0, 0}, {0xA0, 0x80}}},
        {"arrow up", 111, {{0x26, 0x01}, {0x26, 0x81}}},
        {"keypad Enter", 104, {{0x0D, 0x01}, {0x0D, 0x81}}},
        {"keypad 8", 80, {{0x68, 0}, {0x68, 0x80}}},
        {"a launcher key without a virtual key", 156, {}},
    };
    ReportWindow window;
    hook_->installhook(&window);
    std::vector<HookReport> expected;
    for (const Case& c : cases) {
        input_->tap(c.keycode);
        expected.insert(expected.end(), c.reports.begin(), c.reports.end());
    }
    // The last key shows that nothing came after the one without a report.
    input_->tap(kKeyB);
    expected.insert(expected.end(), kTapB.begin(), kTapB.end());
    ASSERT_TRUE(waitFor(window, expected.size()));
    EXPECT_EQ(window.reports, expected);
}

TEST_F(HookOnXServer, AKeyPressedAgainBeforeItsReleaseIsReportedTwice) {
    ReportWindow window;
    hook_->installhook(&window);
    input_->key(kKeyA, true);
    input_->key(kKeyA, true);
    input_->key(kKeyA, false);
    ASSERT_TRUE(waitFor(window, 3));
    EXPECT_EQ(window.reports, (std::vector<HookReport>{{0x41, 0}, {0x41, 0}, {0x41, 0x80}}));
}

TEST_F(HookOnXServer, MouseButtonsAreReportedAsButtonMessagesAndTheWheelIsNot) {
    ReportWindow window;
    hook_->installmousehook(&window);
    input_->click(1);
    input_->click(3);
    input_->click(4); // the wheel
    input_->click(2);
    ASSERT_TRUE(waitFor(window, 6));
    EXPECT_EQ(window.reports, joined({kLeftClick, kRightClick, kMiddleClick}));
}

TEST_F(HookOnXServer, InputWhileDisabledIsNeverReportedAndEnablingResumes) {
    ReportWindow keys;
    ReportWindow buttons;
    hook_->installhook(&keys);
    hook_->installmousehook(&buttons);
    hook_->enablehook(0);
    hook_->enablemousehook(0);
    input_->tap(kKeyA);
    input_->click(1);
    input_->sync();
    hook_->enablehook(1);
    hook_->enablemousehook(1);
    input_->tap(kKeyB);
    input_->click(3);
    // Reports of the disabled input, however late they were read, would come first.
    ASSERT_TRUE(waitFor(keys, 2));
    ASSERT_TRUE(waitFor(buttons, 2));
    EXPECT_EQ(keys.reports, kTapB);
    EXPECT_EQ(buttons.reports, kRightClick);
}

TEST_F(HookOnXServer, EachSideIsRemovedOnItsOwnAndInstallsAgain) {
    ReportWindow keys;
    ReportWindow buttons;
    hook_->installhook(&keys);
    hook_->installmousehook(&buttons);

    hook_->removehook();
    input_->tap(kKeyA);
    input_->click(1);
    ASSERT_TRUE(waitFor(buttons, 2));
    hook_->installhook(&keys);
    input_->tap(kKeyB);
    ASSERT_TRUE(waitFor(keys, 2));

    hook_->removemousehook();
    input_->click(3);
    input_->tap(kKeyC);
    ASSERT_TRUE(waitFor(keys, 4));
    hook_->installmousehook(&buttons);
    input_->click(2);
    ASSERT_TRUE(waitFor(buttons, 4));

    EXPECT_EQ(keys.reports, joined({kTapB, kTapC}));
    EXPECT_EQ(buttons.reports, joined({kLeftClick, kMiddleClick}));
}

TEST_F(HookOnXServer, CallsInAnyOrderDoNoHarmAndTheLastWindowInstalledGetsTheReports) {
    hook_->removehook();
    hook_->removemousehook();
    hook_->enablehook(0);
    hook_->enablemousehook(1);
    hook_->enablehook(1);
    hook_->installhook(nullptr);
    hook_->installmousehook(nullptr);
    ReportWindow first;
    ReportWindow second;
    hook_->installhook(&first);
    hook_->installhook(&second);
    input_->tap(kKeyA);
    ASSERT_TRUE(waitFor(second, 2));
    EXPECT_EQ(second.reports, kTapA);
    EXPECT_TRUE(first.reports.empty());
    hook_->removehook();
    hook_->removehook();
}

TEST_F(HookOnXServer, RemovingTheHookWhileHandlingAReportStopsTheRest) {
    // As an editor does when its recording reaches the event limit.
    ReportWindow window;
    window.onReport = [this] { hook_->removehook(); };
    hook_->installhook(&window);
    input_->tap(kKeyA);
    ASSERT_TRUE(waitFor(window, 1));
    window.onReport = nullptr;
    hook_->installhook(&window);
    input_->tap(kKeyB);
    ASSERT_TRUE(waitFor(window, 3));
    EXPECT_EQ(window.reports, joined({{kTapA.front()}, kTapB}));
}

} // namespace
} // namespace vornik::test
