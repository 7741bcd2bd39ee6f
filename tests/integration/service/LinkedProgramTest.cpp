// Linked programs under a real X server: Xvfb, a small window manager and a
// plain X client in the foreground, with the service and the simulator.
#include "base/Utf16.h"
#include "tests/integration/service/ServiceFixture.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;
using namespace std::chrono_literals;

namespace {

class LinkedProgramTest : public vornik::test::ServiceOnXServer {
protected:
    void linkSlotThree(std::u16string_view link) { linkProgram(3, link); }
};

} // namespace

TEST_F(LinkedProgramTest, ForegroundProgramLinkedToASlotSwitchesToItOnce) {
    // Linked as a Windows path, in other case, with the extension programs have there.
    linkSlotThree(u"C:\\Games\\FOREGROUND-TEST-WINDOW.exe");
    ChildProcess program(ChildProcess::builtProgram("foreground-test-window"), {},
                         {QStringLiteral("DISPLAY=") + display});

    // The check runs every two seconds: one tick and a little.
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return written().contains(QStringLiteral("0a03030000000000")); }, 5s));
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK/VORNIK message 658 0 3")));
    EXPECT_EQ(state()[QStringLiteral("active_slot")].toInt(), 3);

    // The active slot's own program in the foreground causes nothing more.
    ctl({QStringLiteral("reset")});
    test::processEventsUntil([] { return false; }, 2500ms);
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(LinkedProgramTest, UnlinkedForegroundProgramChangesNothing) {
    linkSlotThree(u"/usr/games/another-program");
    ChildProcess program(ChildProcess::builtProgram("foreground-test-window"), {},
                         {QStringLiteral("DISPLAY=") + display});
    test::processEventsUntil([] { return false; }, 2500ms);
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(LinkedProgramTest, ALinkedLauncherSwitchesForTheProgramItsExecStarts) {
    const QString program = ChildProcess::builtProgram("foreground-test-window");
    // Named unlike its program, so only its Exec line can match.
    const auto launcher =
        std::filesystem::path(qPrintable(qEnvironmentVariable("HOME"))) / "Window Test.desktop";
    std::ofstream(launcher) << "[Desktop Entry]\nType=Application\nName=Window Test\nExec=\""
                            << program.toStdString() << "\" %U\n";
    linkSlotThree(utf8ToUtf16(launcher.string()));
    ChildProcess running(program, {}, {QStringLiteral("DISPLAY=") + display});

    ASSERT_TRUE(test::processEventsUntil(
        [&] { return state()[QStringLiteral("active_slot")].toInt() == 3; }, 6s));
    EXPECT_TRUE(written().contains(QStringLiteral("0a03030000000000")));
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK/VORNIK message 658 0 3")));
}

TEST_F(LinkedProgramTest, AWrapperScriptLinkedToASlotSwitchesForTheProgramItStarts) {
    // The wrapper hands over to the program under its own name, as many do.
    const auto wrapper =
        std::filesystem::path(qPrintable(qEnvironmentVariable("HOME"))) / "game-wrapper";
    std::ofstream(wrapper) << "#!/bin/bash\nexec -a \"$0\" \""
                           << ChildProcess::builtProgram("foreground-test-window").toStdString()
                           << "\"\n";
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    linkSlotThree(utf8ToUtf16(wrapper.string()));
    ChildProcess running(QString::fromStdString(wrapper.string()), {},
                         {QStringLiteral("DISPLAY=") + display});

    ASSERT_TRUE(test::processEventsUntil(
        [&] { return state()[QStringLiteral("active_slot")].toInt() == 3; }, 6s));
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK/VORNIK message 658 0 3")));
}
