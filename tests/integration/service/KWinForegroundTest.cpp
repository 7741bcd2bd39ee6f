// Linked programs under a real KWin: a headless KWin on the test's bus, two
// Wayland windows with their own app ids and programs, the focus moved by a
// KWin script, and the service following the focus through the script it
// loads into KWin, which calls back with the window's pid.
#include "base/Utf16.h"
#include "tests/integration/service/AppIdWindow.h"
#include "tests/integration/service/KWinSession.h"
#include "tests/integration/service/ServiceFixture.h"

#include <filesystem>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;
using namespace std::chrono_literals;

namespace {

class KWinForegroundTest : public vornik::test::ServiceWithKeyboard {
protected:
    void SetUp() override {
        if (!test::KWinSession::available())
            GTEST_SKIP() << "KWin is not installed (apt-get install kwin-wayland to run this)";
        kwin = std::make_unique<test::KWinSession>();
        ASSERT_TRUE(kwin->running()) << "KWin did not start:\n";

        // The same window program under two names: only one is linked.
        linkedProgram = test::CopyOfAppIdWindow("linked-window");
        linked = openWindow(QString::fromStdString(linkedProgram.string()),
                            QStringLiteral("org.example.Linked"));
        plain = openWindow(ChildProcess::builtProgram(QStringLiteral("app-id-test-window")),
                           QStringLiteral("org.example.Plain"));
        // The last window opened has the focus when the service starts. The
        // service finds KWin on the bus by itself, past the Wayland socket
        // that offers no toplevel manager.
        start({QStringLiteral("WAYLAND_DISPLAY=") + kwin->waylandSocket(),
               QStringLiteral("VORNIK_KWIN_SCRIPT=") + QStringLiteral(KWIN_SCRIPT)});
        ASSERT_NO_FATAL_FAILURE(linkProgram(3, utf8ToUtf16(linkedProgram.string())));
        ctl({QStringLiteral("reset")});
    }

    std::unique_ptr<ChildProcess> openWindow(const QString& program, const QString& appId) {
        auto window = test::StartAppIdWindow(program, appId, kwin->waylandSocket());
        EXPECT_TRUE(kwin->activate(appId));
        return window;
    }

    // The service tells, in its status, a window with `text` in its line.
    bool seesFocusOn(const QString& text) {
        return test::processEventsUntil(
            [&] {
                return statusLines()
                    .filter(QStringLiteral("foreground: "))
                    .join(u' ')
                    .contains(text);
            },
            10s);
    }

    std::unique_ptr<test::KWinSession> kwin;
    std::filesystem::path linkedProgram;
    std::unique_ptr<ChildProcess> linked;
    std::unique_ptr<ChildProcess> plain;
};

} // namespace

TEST_F(KWinForegroundTest, FocusOnALinkedProgramSwitchesAndAnUnlinkedOneChangesNothing) {
    // KWin has run our script once it reports the focused window.
    ASSERT_TRUE(seesFocusOn(QStringLiteral("org.example.Plain")))
        << statusLines().join(u'\n').toStdString();
    EXPECT_TRUE(statusLines().contains(QStringLiteral("foreground source: kwin")))
        << statusLines().join(u'\n').toStdString();
    EXPECT_TRUE(written().isEmpty()) << "the unlinked window had the focus";

    ASSERT_TRUE(kwin->activate(QStringLiteral("org.example.Linked")));
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return written().contains(QStringLiteral("0a03030000000000")); }, 5s))
        << statusLines().join(u'\n').toStdString();
    EXPECT_EQ(state()[QStringLiteral("active_slot")].toInt(), 3);
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK/VORNIK message 658 0 3")));
    const QStringList seen = statusLines();
    EXPECT_TRUE(seen.filter(QStringLiteral("foreground: "))
                    .join(u' ')
                    .contains(QString::fromStdString(linkedProgram.string())))
        << seen.join(u'\n').toStdString();

    ctl({QStringLiteral("reset")});
    ASSERT_TRUE(kwin->activate(QStringLiteral("org.example.Plain")));
    ASSERT_TRUE(seesFocusOn(QStringLiteral("org.example.Plain")));
    test::processEventsUntil([] { return false; }, 1s);
    EXPECT_TRUE(written().isEmpty());
}
