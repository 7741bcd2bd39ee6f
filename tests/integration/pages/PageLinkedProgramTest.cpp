// A program linked on the page switches the keyboard, and the page with it,
// when it comes to the front: the page in this process, the real service and
// simulator on Xvfb with a window manager, and a plain X client as the program.
#include "base/Utf16.h"
#include "config/ProfileData.h"
#include "tests/integration/pages/PageHost.h"
#include "tests/integration/pages/PageWithService.h"
#include "tests/integration/service/ServiceFixture.h"
#include "tests/support/ChildProcess.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTest>

#include <chrono>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

using namespace std::chrono_literals;

using PageLinkedProgramTest = PageWith<ServiceOnXServer>;

// The linked programs dialog's second link.
constexpr std::size_t kLink = 1;

TEST_F(PageLinkedProgramTest, AProgramLinkedOnThePageSwitchesKeyboardAndPageWhenItComesToTheFront) {
    const QString program = ChildProcess::builtProgram(QStringLiteral("foreground-test-window"));
    const auto isSlot = [](int slot) {
        return [slot](const QJsonObject& s) { return activeSlot(s) == slot; };
    };
    QWidget* dialog = openLinkedProgramsOfProfile1();
    ASSERT_NE(dialog, nullptr);
    const auto dialogButton = [&](const QString& name) {
        return dialog->findChild<CBitmapBtn*>(name);
    };
    const auto dialogClick = [&](const QString& name) {
        CBitmapBtn* button = dialogButton(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        press(*button);
    };
    {
        // The program is typed into the chooser's file name field.
        ModalAnswerer chooser(Qt::Key_Escape, program);
        dialogClick(QStringLiteral("BUTTON_SYNC_2"));
        EXPECT_EQ(chooser.fileDialogs, 1);
        EXPECT_EQ(chooser.boxes, 0);
    }
    EXPECT_EQ(dialogButton(QStringLiteral("TEXT_SYNC_2"))->caption(),
              QStringLiteral("foreground-test-window"));
    dialogClick(QStringLiteral("BUTTON_OK"));
    EXPECT_TRUE(dialog->isHidden());
    click("BUTTON_APPLY");
    settle();
    EXPECT_EQ(fieldText(readProfile(u"Profile 1").LinkExe[kLink]), program.toStdU16String());

    // Another slot is active when the program comes to the front.
    {
        ModalAnswerer noQuestions(Qt::Key_Escape);
        click("BUTTON_PROFILE_0");
        EXPECT_EQ(noQuestions.boxes, 0);
    }
    ASSERT_TRUE(waitForKeyboard(isSlot(0)));
    ASSERT_TRUE(findButton(host, QStringLiteral("BUTTON_PROFILE_0"))->isChecked());

    ChildProcess running(program, {}, {QStringLiteral("DISPLAY=") + display});
    // The service looks every two seconds.
    EXPECT_TRUE(processEventsUntil([&] { return activeSlot(state()) == 1; }, 6s));
    EXPECT_TRUE(processEventsUntil(
        [&] { return findButton(host, QStringLiteral("BUTTON_PROFILE_1"))->isChecked(); }, 6s));
    EXPECT_FALSE(findButton(host, QStringLiteral("BUTTON_PROFILE_0"))->isChecked());
    EXPECT_EQ(state()[QStringLiteral("violations")].toInt(), 0)
        << violations().join(u'\n').toStdString();
}

// A window of the X display, found by its title.
QString windowCalled(const QString& display, const QString& title) {
    ChildProcess search(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--sync"),
                         QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title},
                        {QStringLiteral("DISPLAY=") + display});
    if (!search.waitForExit())
        return {};
    return search.lines().value(0).trimmed();
}

TEST_F(PageLinkedProgramTest, PickWindowLinksTheProgramOfTheWindowClicked) {
    // The picker grabs the X server's pointer; this process's windows stay offscreen.
    qputenv("DISPLAY", display.toLocal8Bit());
    qunsetenv("WAYLAND_DISPLAY");
    const QString program = ChildProcess::builtProgram(QStringLiteral("foreground-test-window"));
    // Without _NET_WM_PID: the X server tells the pid of its local client.
    ChildProcess running(program, {QStringLiteral("--no-pid")},
                         {QStringLiteral("DISPLAY=") + display});
    const QString window = windowCalled(display, QStringLiteral("foreground test window"));
    ASSERT_FALSE(window.isEmpty());

    QWidget* dialog = openLinkedProgramsOfProfile1();
    ASSERT_NE(dialog, nullptr);
    CBitmapBtn* pick = dialog->findChild<CBitmapBtn*>(QStringLiteral("BUTTON_PICK"));
    ASSERT_NE(pick, nullptr);
    const auto pickClick = [&] { press(*pick); };

    // Escape gives the pointer back and links nothing.
    pickClick();
    ASSERT_TRUE(pick->isChecked());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(processEventsUntil([&] { return !pick->isChecked(); }, 5s));
    EXPECT_TRUE(dialog->findChild<CBitmapBtn*>(QStringLiteral("TEXT_SYNC_1"))->caption().isEmpty());

    pickClick();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("20"),
             QStringLiteral("20"), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(processEventsUntil([&] { return !pick->isChecked(); }, 5s));
    EXPECT_EQ(dialog->findChild<CBitmapBtn*>(QStringLiteral("TEXT_SYNC_1"))->caption(),
              QStringLiteral("foreground-test-window"));
    QTest::mouseClick(dialog->findChild<CBitmapBtn*>(QStringLiteral("BUTTON_OK")), Qt::LeftButton);
    click("BUTTON_APPLY");
    settle();
    EXPECT_EQ(fieldText(readProfile(u"Profile 1").LinkExe[0]), program.toStdU16String());

    {
        ModalAnswerer noQuestions(Qt::Key_Escape);
        click("BUTTON_PROFILE_0");
    }
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 0; }));
    xdotool({QStringLiteral("windowactivate"), window});
    EXPECT_TRUE(processEventsUntil([&] { return activeSlot(state()) == 1; }, 6s));
}

} // namespace
} // namespace vornik::test
