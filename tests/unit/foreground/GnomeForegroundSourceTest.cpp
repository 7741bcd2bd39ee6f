// The GNOME Shell source against a stand-in for the shell on the same private
// session bus: the extension's answer and signal, nonsense from it, a shell
// without the extension (told once, picked up later) and a shell that restarts.
#include "foreground/GnomeForegroundSource.h"

#include "tests/support/EventLoop.h"
#include "tests/unit/foreground/FakeGnomeShell.h"

#include <QDBusConnection>
#include <QtGlobal>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

// The warnings the source leaves in the trace while a test runs.
QStringList warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg)
        warnings << text;
}

QVariantList focus(int pid, const char* appId, const char* title = "", const char* wmClass = "") {
    return {pid, QString::fromUtf8(appId), QString::fromUtf8(title), QString::fromUtf8(wmClass)};
}

class GnomeForegroundSourceTest : public ::testing::Test {
protected:
    QDBusConnection service =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("service"));
    test::FakeGnomeShell shell{QStringLiteral("shell")};
    int changes = 0;
    QtMessageHandler previousHandler = qInstallMessageHandler(keepWarnings);

    GnomeForegroundSourceTest() { warnings.clear(); }
    ~GnomeForegroundSourceTest() override {
        qInstallMessageHandler(previousHandler);
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    }

    std::unique_ptr<GnomeForegroundSource> start() {
        auto source = std::make_unique<GnomeForegroundSource>(service);
        source->setChangeCallback([this] { ++changes; });
        return source;
    }
    static bool sees(GnomeForegroundSource& source, const char* appId) {
        return test::processEventsUntil([&] {
            const auto window = source.current();
            return window && window->appId == appId;
        });
    }
};

TEST_F(GnomeForegroundSourceTest, AsksAtTheStartAndFollowsTheSignal) {
    shell.enableExtension();
    shell.focus = focus(4242, "org.example.Writer", "Notes", "writer");
    const auto source = start();
    EXPECT_EQ(source->name(), "gnome");
    ASSERT_TRUE(sees(*source, "org.example.Writer"));
    EXPECT_EQ(source->current(), (ForegroundWindow{4242, "org.example.Writer", "Notes", "writer"}));
    EXPECT_EQ(changes, 1);

    shell.sendFocusChanged(focus(0, "org.example.Terminal"));
    ASSERT_TRUE(sees(*source, "org.example.Terminal"));
    EXPECT_EQ(changes, 2);
    shell.sendFocusChanged(focus(0, ""));
    ASSERT_TRUE(test::processEventsUntil([&] { return !source->current(); }));
    EXPECT_TRUE(source->problem().empty()) << source->problem();
}

TEST_F(GnomeForegroundSourceTest, NonsenseFromTheExtensionChangesNothing) {
    shell.enableExtension();
    shell.focus = {-1, QString(), QString(), QString()};
    const auto source = start();
    ASSERT_TRUE(test::processEventsUntil([&] { return shell.asked == 1 && !warnings.isEmpty(); }));
    EXPECT_FALSE(source->current());

    shell.sendFocusChanged(focus(4242, "org.example.Writer"));
    ASSERT_TRUE(sees(*source, "org.example.Writer"));
    shell.sendFocusChanged({QStringLiteral("4100"), QString(), QString(), QString()});
    shell.sendFocusChanged({4100, QString(100000, QLatin1Char('t')), QString(), QString()});
    shell.sendFocusChanged({4100});
    // Signals arrive in order: once this one is in, the ones before were seen.
    shell.sendFocusChanged(focus(4242, "org.example.Writer", "Notes"));
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return source->current() && source->current()->title == "Notes"; }));
    EXPECT_EQ(changes, 2);
}

TEST_F(GnomeForegroundSourceTest, AMissingExtensionIsToldOnceAndPickedUpWhenItAppears) {
    const auto source = start();
    ASSERT_TRUE(test::processEventsUntil([&] { return source->extensionMissing(); }));
    EXPECT_FALSE(source->current());
    EXPECT_NE(source->problem().find("gnome-extensions enable foreground@vornik.org"),
              std::string::npos)
        << source->problem();
    EXPECT_EQ(warnings.filter(QStringLiteral("not enabled")).size(), 1)
        << qPrintable(warnings.join('\n'));

    // A restarted shell still without it is asked again but not told again.
    shell.stop();
    shell.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return source->extensionMissing(); }));
    EXPECT_EQ(warnings.filter(QStringLiteral("not enabled")).size(), 1)
        << qPrintable(warnings.join('\n'));

    // The user enables it: its first signal is enough.
    shell.enableExtension();
    shell.sendFocusChanged(focus(4242, "org.example.Writer"));
    ASSERT_TRUE(sees(*source, "org.example.Writer"));
    EXPECT_FALSE(source->extensionMissing());
    EXPECT_TRUE(source->problem().empty()) << source->problem();
}

TEST_F(GnomeForegroundSourceTest, AnExtensionEnabledJustAfterTheShellCameIsNotCalledMissing) {
    // The shell takes its name first and enables its extensions a moment later.
    const auto source = start();
    test::processEventsUntil([] { return false; },
                             std::chrono::milliseconds(500)); // its first question is answered
    shell.enableExtension();
    shell.focus = focus(4242, "org.example.Writer");
    ASSERT_TRUE(sees(*source, "org.example.Writer"));
    EXPECT_TRUE(warnings.filter(QStringLiteral("not enabled")).isEmpty())
        << qPrintable(warnings.join('\n'));
}

TEST_F(GnomeForegroundSourceTest, AsksAgainWhenTheShellComesBack) {
    shell.enableExtension();
    shell.focus = focus(4242, "org.example.Writer");
    const auto source = start();
    ASSERT_TRUE(sees(*source, "org.example.Writer"));

    shell.stop();
    ASSERT_TRUE(test::processEventsUntil([&] { return !source->current(); }));
    EXPECT_NE(source->problem().find("not on the session bus"), std::string::npos);
    // Signals from whoever is not the shell are not believed.
    shell.sendFocusChanged(focus(4100, "org.example.Evil"));
    shell.focus = focus(4100, "org.example.Terminal");
    shell.start();
    ASSERT_TRUE(sees(*source, "org.example.Terminal"));
    EXPECT_EQ(shell.asked, 2);
}

} // namespace
