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
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(waitForKeyboard(isSlot(1)));

    click("BUTTON_SYNC");
    auto* dialog = host.findChild<QWidget*>(QStringLiteral("SYNC_DLG"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->isHidden());
    const auto dialogButton = [&](const QString& name) {
        return dialog->findChild<CBitmapBtn*>(name);
    };
    const auto dialogClick = [&](const QString& name) {
        CBitmapBtn* button = dialogButton(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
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

} // namespace
} // namespace vornik::test
