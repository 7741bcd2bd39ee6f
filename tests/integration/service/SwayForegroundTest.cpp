// Linked programs under sway: a headless sway, two Wayland windows with their
// own app ids and programs, the focus moved with swaymsg, and the service
// following the focus through either of sway's two ways of telling it: its
// IPC window events (with the pid) or the wlroots foreign-toplevel manager on
// its Wayland socket (with the app id, which an installed desktop file ties
// to the program).
#include "base/Utf16.h"
#include "foreground/InstalledApplications.h"
#include "tests/integration/service/AppIdWindow.h"
#include "tests/integration/service/ServiceFixture.h"
#include "tests/integration/service/SwaySession.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;
using namespace std::chrono_literals;

namespace {

// The parameter is the source the service is told to prefer.
class SwayForegroundTest : public vornik::test::ServiceWithKeyboard,
                           public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        if (!test::SwaySession::available())
            GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
        sway = std::make_unique<test::SwaySession>();
        ASSERT_TRUE(sway->running()) << "sway did not start";

        // The same window program under two names: only one is linked.
        linkedProgram = test::CopyOfAppIdWindow("linked-window");
        const std::filesystem::path applications = ApplicationFolders().front();
        std::filesystem::create_directories(applications);
        std::ofstream(applications / "org.example.Linked.desktop")
            << "[Desktop Entry]\nType=Application\nName=Linked\nExec=" << linkedProgram.string()
            << "\n";
        linked = openWindow(QString::fromStdString(linkedProgram.string()),
                            QStringLiteral("org.example.Linked"));
        plain = openWindow(ChildProcess::builtProgram(QStringLiteral("app-id-test-window")),
                           QStringLiteral("org.example.Plain"));
        // The last window opened has the focus when the service starts.
        // The service runs as root and sway as nobody: root reaches both sockets.
        start({QStringLiteral("SWAYSOCK=") + sway->ipcSocket(),
               QStringLiteral("WAYLAND_DISPLAY=") + sway->waylandSocket(),
               QStringLiteral("VORNIK_FOREGROUND=") + QString::fromLatin1(GetParam())});
        ASSERT_NO_FATAL_FAILURE(linkProgram(3, utf8ToUtf16(linkedProgram.string())));
        ctl({QStringLiteral("reset")});
    }

    std::unique_ptr<ChildProcess> openWindow(const QString& program, const QString& appId) {
        auto window = test::StartAppIdWindow(program, appId, sway->waylandSocket());
        EXPECT_TRUE(test::processEventsUntil(
            [&] { return sway->command(QStringLiteral("[app_id=\"%1\"] focus").arg(appId)); }));
        return window;
    }

    std::unique_ptr<test::SwaySession> sway;
    std::filesystem::path linkedProgram;
    std::unique_ptr<ChildProcess> linked;
    std::unique_ptr<ChildProcess> plain;
};

} // namespace

TEST_P(SwayForegroundTest, FocusOnALinkedProgramSwitchesAndAnUnlinkedOneChangesNothing) {
    EXPECT_TRUE(statusLines().contains(QStringLiteral("foreground source: ") +
                                       QString::fromLatin1(GetParam())))
        << statusLines().join(u'\n').toStdString();
    test::processEventsUntil([] { return false; }, 500ms);
    EXPECT_TRUE(written().isEmpty()) << "the unlinked window had the focus";

    ASSERT_TRUE(sway->command(QStringLiteral("[app_id=\"org.example.Linked\"] focus")));
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return written().contains(QStringLiteral("0a03030000000000")); }, 5s));
    EXPECT_EQ(state()[QStringLiteral("active_slot")].toInt(), 3);
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK/VORNIK message 658 0 3")));
    // sway's IPC tells the pid, and so the program; the toplevel manager the app id.
    const QString seenAs = std::string_view(GetParam()) == "sway"
                               ? QString::fromStdString(linkedProgram.string())
                               : QStringLiteral("app id org.example.Linked");
    const QStringList seen = statusLines();
    EXPECT_TRUE(seen.filter(QStringLiteral("foreground: ")).join(u' ').contains(seenAs))
        << seen.join(u'\n').toStdString();

    ctl({QStringLiteral("reset")});
    ASSERT_TRUE(sway->command(QStringLiteral("[app_id=\"org.example.Plain\"] focus")));
    test::processEventsUntil([] { return false; }, 1500ms);
    EXPECT_TRUE(written().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sources, SwayForegroundTest, ::testing::Values("sway", "wlr"),
                         [](const auto& info) { return std::string(info.param); });
