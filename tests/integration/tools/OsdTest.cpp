// The on-screen display program OSD, driven over the bus as the service drives it.
#include "base/Clock.h"
#include "base/WindowMessages.h"
#include "platform/BusClient.h"
#include "platform/OsdRequest.h"
#include "platform/WindowDirectory.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;

namespace {

// Starts the OSD program as a child, waits for its window to appear on the bus, and talks to it as
// the service would. It sends ShowOsd requests, sends raw copy-data records checked by the
// window's answer, and ends the program with kDestroy. The first test runs the same checks with no
// display variables and with the offscreen platform, reading the OSD's debug trace. The others
// check that a second OSD exits at once, that nothing is printed without the trace, and that
// ShowOsd starts the program itself from binFolder when the window is absent.
const WindowAddress kDisplay = windows::osd();
// Turns on the debug category whose 'show' lines the tests wait for.
const QString kTrace = QStringLiteral("QT_LOGGING_RULES=vornik.osd.debug=true");
// Entries with nothing after '=' set those variables empty in the child's environment.
const QStringList kHeadless = {QStringLiteral("QT_QPA_PLATFORM="), QStringLiteral("DISPLAY="),
                               QStringLiteral("WAYLAND_DISPLAY=")};
const QStringList kOffscreen = {QStringLiteral("QT_QPA_PLATFORM=offscreen")};

std::filesystem::path binFolder() {
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

bool displayRuns() {
    return test::processEventsUntil([] { return windowExists(kDisplay); });
}

} // namespace

TEST(OsdProgramTest, ShowsWellFormedRequestsAndIgnoresTheRest) {
    // Each pass ends the OSD with kDestroy and waits for it to exit, so the next pass starts with
    // no window at that address on the bus.
    for (const QStringList& environment : {kHeadless, kOffscreen}) {
        const auto where = environment.join(u' ').toStdString();
        ChildProcess osd(ChildProcess::builtProgram(QStringLiteral("OSD")), {},
                         environment + QStringList{kTrace});
        ASSERT_TRUE(displayRuns()) << where;

        EXPECT_TRUE(ShowOsd(u"Profile 3", 2, binFolder(), systemClock())) << where;
        EXPECT_TRUE(osd.waitForLine(
            QStringLiteral("show \"Profile 3\" colour #00ff00 height 40 font Arial for 1500 ms")))
            << where;

        // The answer is the text's length; -1 when the data is no record.
        const QByteArray record = encodeOsdRequest(makeOsdRequest(u"PC Mode", 1));
        struct Case {
            const char* name;
            std::uint64_t tag;
            QByteArray data;
            std::int64_t answer;
        };
        // 'PC Mode' has 7 characters, hence 7. A record cut to 10 bytes, one byte too long, or
        // sent with tag 7 instead of 0 is refused with -1. All-ones data is taken as a record and
        // answered 256.
        const Case cases[] = {
            {"record", 0, record, 7},
            {"short", 0, record.left(10), -1},
            {"long", 0, record + 'x', -1},
            {"other tag", 7, record, -1},
            {"all ones", 0, QByteArray(1044, '\xff'), 256},
        };
        for (const auto& c : cases) {
            const auto result = copyDataToWindow(kDisplay, 0, c.tag, c.data);
            ASSERT_TRUE(result.ok()) << where << " " << c.name;
            EXPECT_EQ(result.value, c.answer) << where << " " << c.name;
        }
        // Numbers out of range fall back to the usual height and time.
        ASSERT_TRUE(osd.waitForLine(QStringLiteral("colour #ffffff height 40 font"))) << where;
        const QStringList garbage =
            osd.lines().filter(QStringLiteral("colour #ffffff height 40 font"));
        // The last matching trace line belongs to the all-ones case and must show the usual 1500
        // ms.
        EXPECT_TRUE(garbage.last().endsWith(QStringLiteral("for 1500 ms"))) << where;

        EXPECT_EQ(postWindowMessage(kDisplay, msg::kDestroy, 0, 0), BusStatus::Ok);
        ASSERT_TRUE(osd.waitForExit()) << where;
        EXPECT_EQ(osd.exitCode(), 0) << where;
    }
}

TEST(OsdProgramTest, RunsQuietlyWithoutADisplayAndOnceOnly) {
    ChildProcess first(ChildProcess::builtProgram(QStringLiteral("OSD")), {}, kHeadless);
    ASSERT_TRUE(displayRuns());
    // Started while the first one holds the window, the second must exit with status 0.
    ChildProcess second(ChildProcess::builtProgram(QStringLiteral("OSD")), {}, kHeadless);
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(ShowOsd(u"Profile 1", 0, binFolder(), systemClock()));
    EXPECT_EQ(postWindowMessage(kDisplay, msg::kDestroy, 0, 0), BusStatus::Ok);
    ASSERT_TRUE(first.waitForExit());
    // Without kTrace neither program prints anything.
    EXPECT_TRUE(first.lines().isEmpty()) << first.lines().join(u'\n').toStdString();
    EXPECT_TRUE(second.lines().isEmpty()) << second.lines().join(u'\n').toStdString();
}

TEST(OsdProgramTest, ShowOsdStartsTheDisplayWhenItIsMissing) {
    // Requires that no OSD is left running from another test.
    ASSERT_FALSE(windowExists(kDisplay));
    EXPECT_TRUE(ShowOsd(u"Profile 2", 1, binFolder(), systemClock()));
    EXPECT_TRUE(windowExists(kDisplay));
    // The service's last word to it when the service ends.
    EXPECT_EQ(postWindowMessage(kDisplay, msg::kDestroy, 0, 0), BusStatus::Ok);
    // The window disappears only after the program handles kDestroy, so the event loop runs until
    // then.
    EXPECT_TRUE(test::processEventsUntil([] { return !windowExists(kDisplay); }));
}
