// "Pick window" on Wayland, where the configurator cannot see other programs'
// windows: under a headless sway, the linked programs dialog links the next
// program the service's foreground source reports, and that program then
// switches the keyboard like any link.
#include "base/Utf16.h"
#include "config/ProfileData.h"
#include "tests/integration/pages/PageHost.h"
#include "tests/integration/pages/PageWithService.h"
#include "tests/integration/service/AppIdWindow.h"
#include "tests/integration/service/ServiceFixture.h"
#include "tests/integration/service/SwaySession.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTest>

#include <chrono>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

using namespace std::chrono_literals;

// The service following sway's focus through its IPC socket.
class ServiceUnderSway : public ServiceWithKeyboard {
protected:
    void SetUp() override {
        if (!SwaySession::available())
            GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
        sway = std::make_unique<SwaySession>();
        ASSERT_TRUE(sway->running()) << "sway did not start";
        // The service runs as root and sway as nobody: root reaches both sockets.
        start({QStringLiteral("SWAYSOCK=") + sway->ipcSocket(),
               QStringLiteral("WAYLAND_DISPLAY=") + sway->waylandSocket(),
               QStringLiteral("VORNIK_FOREGROUND=sway")});
    }

    std::unique_ptr<ChildProcess> openWindow(const QString& program, const QString& appId) {
        auto window = StartAppIdWindow(program, appId, sway->waylandSocket());
        EXPECT_TRUE(processEventsUntil(
            [&] { return sway->command(QStringLiteral("[app_id=\"%1\"] focus").arg(appId)); }));
        return window;
    }

    std::unique_ptr<SwaySession> sway;
};

using PagePickUnderSwayTest = PageWith<ServiceUnderSway>;

TEST_F(PagePickUnderSwayTest, TheNextProgramInFrontIsLinkedAndSwitchesTheKeyboard) {
    qputenv("WAYLAND_DISPLAY", sway->waylandSocket().toLocal8Bit());
    const auto plain = openWindow(ChildProcess::builtProgram(QStringLiteral("app-id-test-window")),
                                  QStringLiteral("org.example.Plain"));
    QWidget* dialog = openLinkedProgramsOfProfile1();
    ASSERT_NE(dialog, nullptr);
    CBitmapBtn* pick = dialog->findChild<CBitmapBtn*>(QStringLiteral("BUTTON_PICK"));
    ASSERT_NE(pick, nullptr);
    const auto pickClick = [&] { press(*pick); };

    // A second click cancels the wait.
    pickClick();
    ASSERT_TRUE(pick->isChecked());
    pickClick();
    EXPECT_FALSE(pick->isChecked());

    pickClick();
    ASSERT_TRUE(pick->isChecked());
    const std::filesystem::path program = CopyOfAppIdWindow("picked-window");
    const auto picked =
        openWindow(QString::fromStdString(program.string()), QStringLiteral("org.example.Picked"));
    ASSERT_TRUE(processEventsUntil([&] { return !pick->isChecked(); }, 10s));
    EXPECT_EQ(dialog->findChild<CBitmapBtn*>(QStringLiteral("TEXT_SYNC_1"))->caption(),
              QStringLiteral("picked-window"));
    QTest::mouseClick(dialog->findChild<CBitmapBtn*>(QStringLiteral("BUTTON_OK")), Qt::LeftButton);
    click("BUTTON_APPLY");
    settle();
    EXPECT_EQ(fieldText(readProfile(u"Profile 1").LinkExe[0]), utf8ToUtf16(program.string()));

    {
        ModalAnswerer noQuestions(Qt::Key_Escape);
        click("BUTTON_PROFILE_0");
    }
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 0; }));
    ASSERT_TRUE(sway->command(QStringLiteral("[app_id=\"org.example.Plain\"] focus")));
    ASSERT_TRUE(sway->command(QStringLiteral("[app_id=\"org.example.Picked\"] focus")));
    EXPECT_TRUE(processEventsUntil([&] { return activeSlot(state()) == 1; }, 5s));
}

} // namespace
} // namespace vornik::test
