// Profile switching driven by a foreground source that pushes its changes.
#include "base/Utf16.h"
#include "base/WindowMessages.h"
#include "config/ProfileFiles.h"
#include "foreground/ForegroundProcess.h"
#include "tests/unit/service/ServiceWindowFixture.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace vornik;

namespace {

// A desktop that the test moves the focus of.
class PushingSource final : public ForegroundSource {
public:
    [[nodiscard]] std::string_view name() const override { return "test"; }
    [[nodiscard]] std::optional<ForegroundWindow> current() override { return window; }
    // Reports pushed changes, so the tests expect the service to react to focus() while the
    // foreground timer is off.
    [[nodiscard]] bool pushesChanges() const override { return true; }

    // The window is stored before notifying, so current() already returns it when the service
    // asks.
    void focus(std::optional<ForegroundWindow> next) {
        window = std::move(next);
        notifyChanged();
    }

    std::optional<ForegroundWindow> window;
};

class ForegroundSwitchTest : public vornik::test::ServiceWindowTest {
protected:
    void SetUp() override {
        // The factory is called inside the base SetUp, so it has to be set first. The returned
        // unique_ptr gives up ownership, so source is only a borrowed pointer.
        foregroundSource = [this] {
            auto made = std::make_unique<PushingSource>();
            source = made.get();
            return made;
        };
        ServiceWindowTest::SetUp();
        // This test program, linked to slot 3.
        const auto self = ProcessExecutable(getpid());
        ASSERT_TRUE(self);
        linkSlotThree(self->executable.string());
        // Slot 3 must not already be active, or a switch to it could not be seen.
        ASSERT_NE(window->settings().ProfileIndex, 3);
    }

    // Writes the link into the first LinkExe field of Profile 3's file, then sends kLoadSettings
    // so the service reads the file again.
    void linkSlotThree(const std::string& link) {
        PROFILE_DATA profile{};
        ReadProfileFile(DataFolder(), u"Profile 3", {}, profile);
        setFieldText(profile.LinkExe[0], utf8ToUtf16(link));
        ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Profile 3", {}, profile));
        window->send(msg::kLoadSettings, 0, 0);
    }

    PushingSource* source = nullptr;
};

} // namespace

TEST_F(ForegroundSwitchTest, AFocusChangeToALinkedProgramSwitchesAtOnceWithoutATimer) {
    // The timer is checked before any focus change, to show that the switch needs no polling.
    EXPECT_FALSE(window->isTimerActive(CHidWnd::kForegroundTimer));
    source->focus(ForegroundWindow{getpid(), "org.example.Tests", "tests", {}});
    EXPECT_EQ(window->settings().ProfileIndex, 3);
    // Writes to the keyboard show that the switch reached the device and not only the settings.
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

TEST_F(ForegroundSwitchTest, AWindowKnownOnlyByItsAppIdSwitchesThroughItsDesktopFile) {
    // An installed launcher, linked by its file; the window names it by id.
    const std::filesystem::path applications =
        std::filesystem::path(qPrintable(qEnvironmentVariable("HOME"))) / "apps" / "applications";
    std::filesystem::create_directories(applications);
    // Desktop files are looked up in the applications folder under XDG_DATA_HOME, so the variable
    // points at that folder's parent.
    qputenv("XDG_DATA_HOME", QByteArray(applications.parent_path().c_str()));
    const auto launcher = applications / "org.example.Painter.desktop";
    std::ofstream(launcher) << "[Desktop Entry]\nType=Application\nName=Painter\n"
                               "Exec=painter-not-installed %U\nStartupWMClass=Painter\n";
    linkSlotThree(launcher.string());

    // A different app id must not switch, which shows the matches below depend on the id.
    source->focus(ForegroundWindow{0, "org.example.Other", "other", {}});
    EXPECT_NE(window->settings().ProfileIndex, 3);
    // The three ids are the desktop file's name without .desktop, its StartupWMClass and its Exec
    // program, and each is expected to reach slot 3.
    for (const char* appId : {"org.example.Painter", "Painter", "painter-not-installed"}) {
        window->send(msg::kSelectProfile, 0, 0);
        source->focus(ForegroundWindow{0, appId, "a picture", {}});
        EXPECT_EQ(window->settings().ProfileIndex, 3) << appId;
    }
}

TEST_F(ForegroundSwitchTest, NoSwitchWhileTheKeyboardIsAway) {
    const auto before = window->settings().ProfileIndex;
    hid->unplugAll();
    // settle lets the unplug be handled before the writes are cleared, so writes caused by the
    // unplug itself are not counted.
    settle();
    hid->clearWrites();
    // The focus is on this linked process, so only the missing keyboard can stop the switch.
    source->focus(ForegroundWindow{getpid(), {}, {}, {}});
    EXPECT_EQ(window->settings().ProfileIndex, before);
    EXPECT_TRUE(hid->writes().empty());
}
