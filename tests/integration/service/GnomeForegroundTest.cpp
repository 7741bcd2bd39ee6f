// Linked programs under a real GNOME Shell: the shell headless on the test's
// bus with our extension, two Wayland windows with their own app ids and
// programs, the focus moved by the shell itself, and the service following
// the focus through the extension's signal.
#include "base/Utf16.h"
#include "tests/integration/service/AppIdWindow.h"
#include "tests/integration/service/GnomeSession.h"
#include "tests/integration/service/ServiceFixture.h"

#include <filesystem>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;
using vornik::test::GnomeSession;
using namespace std::chrono_literals;

namespace {

class GnomeForegroundTest : public vornik::test::ServiceWithKeyboard {
protected:
    // Each test starts the shell the way it needs, then the service.
    void SetUp() override {
        if (!GnomeSession::available())
            GTEST_SKIP() << "GNOME Shell is not installed (apt-get install gnome-shell; "
                            "scripts/setup.sh leaves it out for its size)";
    }

    void startShell(GnomeSession::Extension extension) {
        shell = std::make_unique<GnomeSession>(GNOME_EXTENSIONS, extension);
        ASSERT_TRUE(shell->running()) << shell->output().join(u'\n').toStdString();
    }

    // The two windows, the service, and the linked one's program tied to slot 3.
    void startService() {
        linkedProgram = test::CopyOfAppIdWindow("linked-window");
        linked = openWindow(QString::fromStdString(linkedProgram.string()),
                            QStringLiteral("org.example.Linked"));
        plain = openWindow(ChildProcess::builtProgram(QStringLiteral("app-id-test-window")),
                           QStringLiteral("org.example.Plain"));
        // The last window opened has the focus when the service starts.
        start({QStringLiteral("VORNIK_FOREGROUND=gnome")});
        ASSERT_NO_FATAL_FAILURE(linkProgram(3, utf8ToUtf16(linkedProgram.string())));
        ctl({QStringLiteral("reset")});
    }

    std::unique_ptr<ChildProcess> openWindow(const QString& program, const QString& appId) {
        auto window = test::StartAppIdWindow(program, appId, shell->waylandSocket());
        EXPECT_TRUE(test::processEventsUntil([&] { return shell->focus(appId); }));
        return window;
    }

    QString status() { return statusLines().join(u'\n'); }

    std::unique_ptr<GnomeSession> shell;
    std::filesystem::path linkedProgram;
    std::unique_ptr<ChildProcess> linked;
    std::unique_ptr<ChildProcess> plain;
};

} // namespace

TEST_F(GnomeForegroundTest, FocusOnALinkedProgramSwitchesAndAnUnlinkedOneChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(startShell(GnomeSession::Extension::Enabled));
    ASSERT_NO_FATAL_FAILURE(startService());
    EXPECT_TRUE(status().contains(QStringLiteral("foreground source: gnome")))
        << qPrintable(status());
    test::processEventsUntil([] { return false; }, 500ms);
    EXPECT_TRUE(written().isEmpty()) << "the unlinked window had the focus";

    ASSERT_TRUE(shell->focus(QStringLiteral("org.example.Linked")));
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return written().contains(QStringLiteral("0a03030000000000")); }, 5s));
    EXPECT_EQ(state()[QStringLiteral("active_slot")].toInt(), 3);
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK/VORNIK message 658 0 3")));
    // The extension tells the pid, and so the program.
    const QString seen = status();
    EXPECT_TRUE(seen.contains(QString::fromStdString(linkedProgram.string()))) << qPrintable(seen);

    ctl({QStringLiteral("reset")});
    ASSERT_TRUE(shell->focus(QStringLiteral("org.example.Plain")));
    test::processEventsUntil([] { return false; }, 1500ms);
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(GnomeForegroundTest, AShellWithoutTheExtensionIsNamedUntilTheExtensionIsEnabled) {
    ASSERT_NO_FATAL_FAILURE(startShell(GnomeSession::Extension::Disabled));
    ASSERT_NO_FATAL_FAILURE(startService());
    QString seen;
    EXPECT_TRUE(test::processEventsUntil([&] {
        seen = status();
        return seen.contains(
            QStringLiteral("gnome-extensions enable foreground-legacy@vornik.org"));
    })) << qPrintable(seen);
    EXPECT_TRUE(seen.contains(QStringLiteral("foreground source: gnome"))) << qPrintable(seen);

    // The service hears from the extension once it is enabled and the focus moves.
    ASSERT_TRUE(shell->enableExtensions());
    ASSERT_TRUE(shell->focus(QStringLiteral("org.example.Linked")));
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return written().contains(QStringLiteral("0a03030000000000")); }, 5s));
    seen = status();
    EXPECT_TRUE(seen.contains(QString::fromStdString(linkedProgram.string()))) << qPrintable(seen);
}

TEST_F(GnomeForegroundTest, AShellThatRestartsIsFollowedAgain) {
    ASSERT_NO_FATAL_FAILURE(startShell(GnomeSession::Extension::Enabled));
    ASSERT_NO_FATAL_FAILURE(startService());

    // The windows go with their compositor.
    linked.reset();
    plain.reset();
    shell.reset();
    ASSERT_NO_FATAL_FAILURE(startShell(GnomeSession::Extension::Enabled));
    // The service asks the new shell as soon as it is on the bus, before its
    // extensions are up: it hears from the extension when that is.
    QString seen;
    EXPECT_TRUE(test::processEventsUntil([&] {
        seen = status();
        return !seen.contains(QStringLiteral("not enabled")) &&
               !seen.contains(QStringLiteral("not on the session bus"));
    })) << qPrintable(seen);

    ctl({QStringLiteral("reset")});
    linked = openWindow(QString::fromStdString(linkedProgram.string()),
                        QStringLiteral("org.example.Linked"));
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return written().contains(QStringLiteral("0a03030000000000")); }, 5s));
}
