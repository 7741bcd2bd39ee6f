// The page's messages from the service and the editors, posted over the bus
// to its window "VORNIK" inside the frame's "VORNIK".
#include "base/WindowMessages.h"
#include "config/DataFolder.h"
#include "config/ProfileFiles.h"
#include "controls/MessageWindow.h"
#include "platform/BusWindow.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/pages/PageHost.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordingWindow.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

constexpr std::uint32_t kRestoreKey = 0x65B;
constexpr std::uint32_t kLockFrameButtons = 0x664;
constexpr std::uint32_t kAssignFunction = 0x665;
constexpr std::uint32_t kLightSaved = 0x668;
constexpr std::uint32_t kDisable = 0x1D3;
constexpr std::size_t kKey = 5;

PROFILE_DATA readProfile(std::u16string_view name) {
    PROFILE_DATA data{};
    ReadProfileFile(DataFolder(), name, {}, data);
    return data;
}

class PageMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.isOnBus() && frameWindow.isOnBus());
        ASSERT_TRUE(library.complete()) << library.error();
        library.InitialPageInfo(&frame);
        click("BUTTON_PROFILE_1");
        ASSERT_TRUE(processEventsUntil([&] { return !service.received.empty(); }));
        service.received.clear();
    }
    void TearDown() override { library.UnIntialPageInfo(); }

    void click(const char* name) {
        CBitmapBtn* button = findButton(frame, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Posts over the bus and waits until the page has handled it.
    void postToPage(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
        ASSERT_EQ(windows::postToPage(message, wParam, lParam), BusStatus::Ok);
        flushBus();
        QCoreApplication::processEvents();
        QTest::qWait(50);
    }
    std::uint8_t savedKeyState() {
        click("BUTTON_APPLY");
        return readProfile(u"Profile 1").keys[kKey].state;
    }
    CBitmapBtn& button(const char* name) { return *findButton(frame, QString::fromLatin1(name)); }

    HostFrame frame;
    BusWindow frameWindow{QString::fromLatin1(windows::kFrameTitle), &frame};
    RecordingWindow service{QString::fromLatin1(windows::kServiceTitle)};
    PageLibraryHandle library{deviceBuildFolder() / "Setting.so"};
};

TEST_F(PageMessagesTest, TheServicesProfileChangeIsFollowedWithoutEcho) {
    postToPage(msg::kSelectProfile, 0, 0);
    EXPECT_TRUE(button("BUTTON_PROFILE_0").isChecked());
    EXPECT_FALSE(findKey(frame, kKey)->isEnabled());
    EXPECT_TRUE(service.received.empty());
}

TEST_F(PageMessagesTest, AssignmentsGoToTheSelectedKeyAndAResetTakesThemBack) {
    click("KEY_5");
    const QString ownFunction = button("BUTTON_FUNC_TEXT").caption();
    postToPage(kAssignFunction, kDisable, 0);
    EXPECT_NE(button("BUTTON_FUNC_TEXT").caption(), ownFunction);
    EXPECT_EQ(savedKeyState(), 1);

    postToPage(kAssignFunction, 0, 32);
    EXPECT_EQ(button("BUTTON_FUNC_TEXT").caption(), ownFunction);
    EXPECT_EQ(savedKeyState(), 0);
}

TEST_F(PageMessagesTest, RestoringAKeyTakesItsRecordFromTheFileOfTheCurrentProfileOnly) {
    click("KEY_5");
    postToPage(kAssignFunction, kDisable, 0);
    postToPage(kRestoreKey, 2, makeParam(kKey, 0)); // another profile: dropped
    postToPage(kRestoreKey, 1, makeParam(kKey, 1)); // flag set: the record stays
    EXPECT_EQ(savedKeyState(), 1);

    postToPage(kAssignFunction, 0, 32);
    PROFILE_DATA file = readProfile(u"Profile 1");
    ASSERT_EQ(file.keys[kKey].state, 1);
    postToPage(kRestoreKey, 1, makeParam(kKey, 0));
    EXPECT_EQ(savedKeyState(), 1);
}

TEST_F(PageMessagesTest, TheMacroEditorLocksTheFrameButtonsWhileRecording) {
    for (const auto& [lock, enabled] : {std::pair{0, false}, std::pair{1, true}}) {
        postToPage(kLockFrameButtons, lock, 0);
        for (const char* name : {"BUTTON_MIN", "BUTTON_CLOSE", "BUTTON_APPLY"})
            EXPECT_EQ(button(name).isEnabled(), enabled) << name << lock;
    }
}

TEST_F(PageMessagesTest, SavedLightSettingsReachTheFileAndTheService) {
    postToPage(msg::kBrightnessChanged, 0, 3);
    postToPage(kLightSaved, 0, 0);
    ASSERT_TRUE(processEventsUntil([&] { return !service.received.empty(); }));
    EXPECT_EQ(service.received, (std::vector<Received>{{kLightSaved, 1, 0}}));
    EXPECT_EQ(readProfile(u"Profile 1").lightInfo.brightness, 3);
}

TEST_F(PageMessagesTest, TheDisableButtonAsksFirst) {
    click("KEY_5");
    for (const auto& [answer, state] :
         {std::pair{Qt::Key_Escape, 0}, std::pair{Qt::Key_Return, 1}}) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [answer] {
            if (QWidget* box = QApplication::activeModalWidget())
                QTest::keyClick(box, answer);
        });
        poll.start(10);
        click("BUTTON_DISABLE");
        poll.stop();
        EXPECT_EQ(savedKeyState(), state) << answer;
    }
}

} // namespace
} // namespace vornik::test
