// Profile switching driven by a foreground source that pushes its changes.
#include "base/Utf16.h"
#include "base/WindowMessages.h"
#include "config/ProfileFiles.h"
#include "platform/ForegroundProcess.h"
#include "tests/unit/service/ServiceWindowFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace vornik;

namespace {

// A desktop that the test moves the focus of.
class PushingSource final : public ForegroundSource {
public:
    [[nodiscard]] std::string_view name() const override { return "test"; }
    [[nodiscard]] std::optional<ForegroundWindow> current() override { return window; }
    [[nodiscard]] bool pushesChanges() const override { return true; }

    void focus(std::optional<ForegroundWindow> next) {
        window = std::move(next);
        notifyChanged();
    }

    std::optional<ForegroundWindow> window;
};

class ForegroundSwitchTest : public vornik::test::ServiceWindowTest {
protected:
    void SetUp() override {
        foregroundSource = [this] {
            auto made = std::make_unique<PushingSource>();
            source = made.get();
            return made;
        };
        ServiceWindowTest::SetUp();
        // This test program, linked to slot 3.
        const auto self = ProcessExecutable(getpid());
        ASSERT_TRUE(self);
        PROFILE_DATA profile{};
        ReadProfileFile(DataFolder(), u"Profile 3", {}, profile);
        setFieldText(profile.LinkExe[0], utf8ToUtf16(self->executable.string()));
        ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Profile 3", {}, profile));
        window->send(msg::kLoadSettings, 0, 0);
        ASSERT_NE(window->settings().ProfileIndex, 3);
    }

    PushingSource* source = nullptr;
};

} // namespace

TEST_F(ForegroundSwitchTest, AFocusChangeToALinkedProgramSwitchesAtOnceWithoutATimer) {
    EXPECT_FALSE(window->isTimerActive(CHidWnd::kForegroundTimer));
    source->focus(ForegroundWindow{getpid(), "org.example.Tests", "tests", {}});
    EXPECT_EQ(window->settings().ProfileIndex, 3);
    EXPECT_FALSE(hid->writes().empty());
}

TEST_F(ForegroundSwitchTest, UnknownOrUndescribedFocusKeepsTheProfile) {
    const auto before = window->settings().ProfileIndex;
    source->focus(std::nullopt);                             // a window the desktop hides
    source->focus(ForegroundWindow{0, {}, "no pid", {}});    // nothing to match by
    source->focus(ForegroundWindow{0x7FFFFFF0, {}, {}, {}}); // a process that is gone
    EXPECT_EQ(window->settings().ProfileIndex, before);
    EXPECT_TRUE(hid->writes().empty());
}

TEST_F(ForegroundSwitchTest, NoSwitchWhileTheKeyboardIsAway) {
    const auto before = window->settings().ProfileIndex;
    hid->unplugAll();
    settle();
    hid->clearWrites();
    source->focus(ForegroundWindow{getpid(), {}, {}, {}});
    EXPECT_EQ(window->settings().ProfileIndex, before);
    EXPECT_TRUE(hid->writes().empty());
}
