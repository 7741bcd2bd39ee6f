// Linked programs under a real X server: Xvfb, a small window manager and a
// plain X client in the foreground, with the service and the simulator.
#include "base/Utf16.h"
#include "config/ProfileFiles.h"
#include "tests/integration/service/ServiceFixture.h"
#include "tests/support/VirtualDisplay.h"

#include <fstream>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;
using namespace std::chrono_literals;

namespace {

class LinkedProgramTest : public vornik::test::ServiceWithKeyboard {
protected:
    void SetUp() override {
        if (!test::VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
        server = std::make_unique<test::VirtualDisplay>();
        display = server->name();
        ASSERT_FALSE(display.isEmpty());
        const auto config =
            std::filesystem::path(qPrintable(qEnvironmentVariable("HOME"))) / "jwmrc";
        std::ofstream(config)
            << "<?xml version=\"1.0\"?>\n<JWM><FocusModel>click</FocusModel></JWM>\n";
        windowManager = std::make_unique<ChildProcess>(
            QStringLiteral("jwm"),
            QStringList{QStringLiteral("-f"), QString::fromStdString(config)},
            QStringList{QStringLiteral("DISPLAY=") + display});
        start({QStringLiteral("DISPLAY=") + display});
    }

    void linkSlotThree(std::u16string_view link) {
        PROFILE_DATA profile{};
        ReadProfileFile(DataFolder(), u"Profile 3", {}, profile);
        setFieldText(profile.LinkExe[0], link);
        ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Profile 3", {}, profile));
        sendWindowMessage(vornik::test::kService, 0x651, 0, 0); // reread settings and links
    }

    QString display;
    std::unique_ptr<test::VirtualDisplay> server;
    std::unique_ptr<ChildProcess> windowManager;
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
