// The KWin source against a stand-in for KWin on the same private session bus:
// loading and starting the script in both Plasma layouts, also where KWin
// gave its path to another script; the script's calls (good, bad and
// from someone other than KWin), a KWin that refuses the script, and a KWin
// that restarts.
#include "foreground/KWinForegroundSource.h"

#include "tests/support/EventLoop.h"
#include "tests/unit/foreground/FakeKWin.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTemporaryDir>

#include <fstream>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

// Each test gets a fresh temporary folder holding a script file, and a named connection on which
// the source publishes its callback object. The fake KWin makes its calls from its own connection.
class KWinForegroundSourceTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // This relies on member order: folder is declared first, so it exists before its path is taken
    // here.
    QString script = folder.filePath(QStringLiteral("foreground.js"));
    // The connection is named "service", and the destructor disconnects it by that name. A later
    // fixture that connects under the same name then gets a new connection rather than the old
    // one.
    QDBusConnection service =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("service"));
    // Counts how often the source reports a change of the foreground window.
    int changes = 0;

    // The file holds only a comment; the tests check just the calls KWin receives with its path.
    KWinForegroundSourceTest() { std::ofstream(script.toStdString()) << "// a KWin script\n"; }
    ~KWinForegroundSourceTest() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    }

    std::unique_ptr<KWinForegroundSource> start() {
        auto source = std::make_unique<KWinForegroundSource>(service, script);
        source->setChangeCallback([this] { ++changes; });
        return source;
    }
    // What the script does: a call to the callback object, from `caller`.
    void activated(QDBusConnection& caller, const QVariantList& arguments) {
        // The call is addressed to the source's own unique bus name, at the object path, interface
        // and method the source declares.
        QDBusMessage call = QDBusMessage::createMethodCall(
            service.baseService(), QLatin1String(KWinForegroundSource::kObjectPath),
            QLatin1String(KWinForegroundSource::kInterface),
            QLatin1String(KWinForegroundSource::kMethod));
        call.setArguments(arguments);
        // Not a blocking call: the object answers on this thread's event loop.
        QDBusPendingCall reply = caller.asyncCall(call);
        // A failing ASSERT here only leaves this helper, not the whole test.
        ASSERT_TRUE(test::processEventsUntil([&] { return reply.isFinished(); }));
        ASSERT_FALSE(reply.isError()) << qPrintable(reply.error().message());
    }
    // The expected sequence is an unload by the script name, then a load of this path under that
    // same name.
    QStringList loadCalls() const {
        return {QStringLiteral("unloadScript vornik-foreground"),
                QStringLiteral("loadScript %1 vornik-foreground").arg(script)};
    }
};

TEST_F(KWinForegroundSourceTest, LoadsAndRunsTheScriptWhereEachPlasmaPutsIt) {
    struct Case {
        test::FakeKWin::Layout layout;
        bool offersStart;
        bool pathsTaken;
    };
    // The four cases are: Plasma 6 with a start call, the same with the script paths already taken
    // by another script, Plasma 6 without a start call, and Plasma 5.
    for (const Case& kind : {Case{test::FakeKWin::Layout::Plasma6, true, false},
                             Case{test::FakeKWin::Layout::Plasma6, true, true},
                             Case{test::FakeKWin::Layout::Plasma6, false, false},
                             Case{test::FakeKWin::Layout::Plasma5, false, false}}) {
        test::FakeKWin kwin(QStringLiteral("kwin"), kind.layout);
        kwin.offersStart = kind.offersStart;
        kwin.pathsTaken = kind.pathsTaken;
        const auto source = start();
        EXPECT_EQ(source->name(), "kwin");
        // Until KWin has run the script, the source reports a problem; the test then waits for
        // that problem to clear.
        EXPECT_FALSE(source->problem().empty());
        ASSERT_TRUE(test::processEventsUntil([&] { return source->problem().empty(); }))
            << source->problem();
        // In every layout, KWin must see exactly one run and exactly the unload and load calls.
        EXPECT_EQ(kwin.runs, 1);
        EXPECT_EQ(kwin.calls, loadCalls());
    }
}

TEST_F(KWinForegroundSourceTest, FollowsTheScriptsCallsAndIgnoresNonsense) {
    test::FakeKWin kwin(QStringLiteral("kwin"), test::FakeKWin::Layout::Plasma6);
    const auto source = start();
    ASSERT_TRUE(test::processEventsUntil([&] { return kwin.runs == 1; }));
    EXPECT_FALSE(source->current());

    // KWin's JavaScript numbers arrive as doubles.
    activated(kwin.connection(), {4242.0, QStringLiteral("org.example.Writer"),
                                  QStringLiteral("Notes"), QStringLiteral("writer")});
    ASSERT_TRUE(test::processEventsUntil([&] { return changes == 1; }));
    // The pid arrives as the double 4242.0 and must come out as the integer 4242.
    EXPECT_EQ(source->current(), (ForegroundWindow{4242, "org.example.Writer", "Notes", "writer"}));

    // Each of these four calls must be ignored: a negative pid, a number where the app id belongs,
    // an app id 10000 characters long, and a single argument. The count of 2 at the end shows that
    // none of them took effect.
    activated(kwin.connection(),
              {-5, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    activated(kwin.connection(), {4100, 17, QStringLiteral("b"), QStringLiteral("c")});
    activated(kwin.connection(), {4100, QString(10000, QLatin1Char('a')), QString(), QString()});
    activated(kwin.connection(), {4100});
    // Someone other than KWin cannot tell us the focus.
    auto stranger =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
    // The stranger has its own unique bus name, so the source is expected to refuse its call even
    // though the call itself succeeds.
    activated(stranger, {4100, QStringLiteral("org.example.Evil"), QString(), QString()});
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
    // Calls are taken in order: once the last one is in, the ones before were seen.
    activated(kwin.connection(), {4242, QStringLiteral("org.example.Writer"),
                                  QStringLiteral("Notes"), QStringLiteral("writer")});
    // A pid of 0 with empty strings means that no window has the focus. The repeated Writer call
    // just before it changed nothing, so the count goes from 1 to 2 only here.
    activated(kwin.connection(), {0, QString(), QString(), QString()});
    ASSERT_TRUE(test::processEventsUntil([&] { return !source->current(); }))
        << "nothing has the focus";
    EXPECT_EQ(changes, 2);
}

TEST_F(KWinForegroundSourceTest, LoadsTheScriptAgainWhenKWinRestarts) {
    test::FakeKWin kwin(QStringLiteral("kwin"), test::FakeKWin::Layout::Plasma6);
    const auto source = start();
    ASSERT_TRUE(test::processEventsUntil([&] { return kwin.runs == 1; }));
    activated(kwin.connection(),
              {4242, QStringLiteral("org.example.Writer"), QString(), QString()});
    ASSERT_TRUE(test::processEventsUntil([&] { return source->current().has_value(); }));

    // Once KWin leaves the bus, the focus must become unknown and a problem must be reported.
    kwin.goAway();
    ASSERT_TRUE(test::processEventsUntil([&] { return !source->current(); }));
    EXPECT_FALSE(source->problem().empty());
    // The list is cleared so that the check after comeUp sees only the reload.
    kwin.calls.clear();
    kwin.comeUp();
    ASSERT_TRUE(test::processEventsUntil([&] { return kwin.runs == 2; }));
    EXPECT_EQ(kwin.calls, loadCalls());
}

TEST_F(KWinForegroundSourceTest, AScriptKWinRefusesIsLoadedAgainLater) {
    test::FakeKWin kwin(QStringLiteral("kwin"), test::FakeKWin::Layout::Plasma6);
    // The fake refuses the first two loads. The three loadScript calls counted below are those two
    // refusals plus the load that finally runs.
    kwin.refusalsLeft = 2;
    const auto source = start();
    ASSERT_TRUE(test::processEventsUntil([&] { return kwin.runs == 1; }));
    // The filter matches loads of the absolute script path; the unload lines contain "unloadScript
    // vornik-foreground" and so do not match.
    EXPECT_EQ(kwin.calls.filter(QStringLiteral("loadScript /")).size(), 3);
}

TEST_F(KWinForegroundSourceTest, UnloadsTheScriptWhenTheServiceStops) {
    test::FakeKWin kwin(QStringLiteral("kwin"), test::FakeKWin::Layout::Plasma6);
    auto source = start();
    ASSERT_TRUE(test::processEventsUntil([&] { return kwin.runs == 1; }));
    kwin.calls.clear();
    // Destroying the source sends the unload. The reply is asynchronous, so the test waits for
    // KWin to record it.
    source.reset();
    ASSERT_TRUE(test::processEventsUntil([&] { return !kwin.calls.isEmpty(); }));
    EXPECT_EQ(kwin.calls, QStringList{QStringLiteral("unloadScript vornik-foreground")});
}

} // namespace
