// Linked programs under KWin and GNOME Shell, neither of which is installed
// here: the real service beside stand-ins for KWin and the shell on the
// test's bus, and a running program whose pid they report as focused.
#include "base/Utf16.h"
#include "tests/integration/service/ServiceFixture.h"
#include "tests/unit/foreground/FakeGnomeShell.h"
#include "tests/unit/foreground/FakeKWin.h"

#include <QDBusMessage>
#include <QDBusPendingCall>

#include <filesystem>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;
using namespace std::chrono_literals;

namespace {

class DesktopForegroundTest : public vornik::test::ServiceWithKeyboard {
protected:
    void SetUp() override {} // each test starts the service beside its desktop

    // The service, with a program linked to slot 3 running under its own name.
    void startService(const QStringList& environment = {}) {
        const auto home = std::filesystem::path(qPrintable(qEnvironmentVariable("HOME")));
        linkedProgram = home / "linked-program";
        // Any program will do; the service knows it by its file.
        std::filesystem::copy_file("/bin/sleep", linkedProgram);
        linked = std::make_unique<ChildProcess>(QString::fromStdString(linkedProgram.string()),
                                                QStringList{QStringLiteral("600")});
        ASSERT_TRUE(linked->process().waitForStarted());
        start(environment);
        ASSERT_NO_FATAL_FAILURE(linkProgram(3, utf8ToUtf16(linkedProgram.string())));
        ctl({QStringLiteral("reset")});
    }

    QVariantList linkedFocus() const {
        return {static_cast<int>(linked->process().processId()), QString(),
                QStringLiteral("Linked"), QString()};
    }

    bool switchedToSlot3() {
        return test::processEventsUntil(
            [&] { return written().contains(QStringLiteral("0a03030000000000")); }, 5s);
    }

    QString status() { return statusLines().join(u'\n'); }

    std::filesystem::path linkedProgram;
    std::unique_ptr<ChildProcess> linked;
};

} // namespace

TEST_F(DesktopForegroundTest, KWinsScriptCallingTheServiceSwitchesToTheLinkedProgramsSlot) {
    test::FakeKWin kwin(QStringLiteral("kwin"), test::FakeKWin::Layout::Plasma6);
    startService({QStringLiteral("VORNIK_KWIN_SCRIPT=") + QStringLiteral(KWIN_SCRIPT)});
    ASSERT_TRUE(test::processEventsUntil([&] { return kwin.runs == 1; }));
    EXPECT_TRUE(kwin.calls.contains(
        QStringLiteral("loadScript %1 vornik-foreground").arg(QStringLiteral(KWIN_SCRIPT))));

    // What the script sends, to the name it calls.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.vornik.Window.VORNIK_5fHid"), QStringLiteral("/Foreground/KWin"),
        QStringLiteral("org.vornik.KWinForeground"), QStringLiteral("Activated"));
    // JavaScript numbers arrive as doubles.
    call.setArguments({static_cast<double>(linked->process().processId()), QString(),
                       QStringLiteral("Linked"), QString()});
    kwin.connection().send(call);
    ASSERT_TRUE(switchedToSlot3());
    const QString seen = status();
    EXPECT_TRUE(seen.contains(QStringLiteral("foreground source: kwin"))) << qPrintable(seen);
    EXPECT_TRUE(seen.contains(QString::fromStdString(linkedProgram.string()))) << qPrintable(seen);
}

TEST_F(DesktopForegroundTest, AShellWithoutTheExtensionIsShownInStatusUntilItIsEnabled) {
    test::FakeGnomeShell shell(QStringLiteral("shell"));
    startService();
    // Told once the shell has had its moment to enable its extensions.
    QString seen;
    EXPECT_TRUE(test::processEventsUntil([&] {
        seen = status();
        return seen.contains(QStringLiteral("gnome-extensions enable foreground@vornik.org"));
    })) << qPrintable(seen);
    EXPECT_TRUE(seen.contains(QStringLiteral("foreground source: gnome"))) << qPrintable(seen);

    shell.enableExtension();
    shell.sendFocusChanged(linkedFocus());
    ASSERT_TRUE(switchedToSlot3());
    seen = status();
    EXPECT_TRUE(seen.contains(QString::fromStdString(linkedProgram.string()))) << qPrintable(seen);
}
