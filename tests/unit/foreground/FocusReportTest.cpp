// Reading what a KWin script or a GNOME Shell extension says about the focus:
// JavaScript numbers, every bus integer type, and what a broken or hostile
// caller could send.
#include "foreground/FocusReport.h"

#include <QString>
#include <QVariant>

#include <limits>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

// Builds the four arguments of a focus report in their order: pid, app id, title, class. The app
// id and title defaults name a window even when the pid is 0.
QVariantList report(QVariant pid, QString appId = QStringLiteral("org.example.Writer"),
                    QString title = QStringLiteral("Notes"), QString windowClass = QString()) {
    return {std::move(pid), appId, title, windowClass};
}

// Each integer type the bus can carry, and a whole double (how a JavaScript number arrives), must
// give the same pid 4242 and the same window.
TEST(FocusReportTest, ReadsTheWindowWhateverNumberTypeCarriesThePid) {
    const QVariant pids[] = {QVariant(int(4242)), QVariant(uint(4242)), QVariant(qlonglong(4242)),
                             QVariant(qulonglong(4242)), QVariant(4242.0)};
    for (const QVariant& pid : pids) {
        const auto read = ReadFocusReport(report(pid));
        // The type name streamed here tells which variant failed. Because this is an ASSERT, the
        // loop stops at the first failure.
        ASSERT_TRUE(read && read->window) << pid.typeName();
        EXPECT_EQ(*read->window, (ForegroundWindow{4242, "org.example.Writer", "Notes", ""}));
    }
}

// A pid of 0 is not a rejection. The window is kept when an app id names it, or failing that only
// a class.
TEST(FocusReportTest, AWindowWithoutPidOrWithOnlyAClassIsStillAWindow) {
    const auto byAppId = ReadFocusReport(report(0));
    ASSERT_TRUE(byAppId && byAppId->window);
    EXPECT_EQ(byAppId->window->pid, 0);
    // The two {} give empty app id and title, so only the class "xterm" identifies this window.
    const auto byClass = ReadFocusReport(report(0, {}, {}, QStringLiteral("xterm")));
    ASSERT_TRUE(byClass && byClass->window);
    EXPECT_EQ(byClass->window->windowClass, "xterm");
}

// The pid 0.0 with all three strings empty still reads as a valid report, so read is engaged. Only
// its window is empty, which means nothing has the focus, unlike the rejected reports below.
TEST(FocusReportTest, PidZeroAndNoTextMeansNothingHasTheFocus) {
    const auto read = ReadFocusReport(report(0.0, {}, {}, {}));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->window);
}

// Each case must make ReadFocusReport return no report at all. The numeric cases sit one past
// kLargestPid, kLongestName or kLongestTitle, or beyond the signed range. A pid of the wrong type
// is rejected even where its content could convert, as with the text "4242" or true.
TEST(FocusReportTest, NonsenseIsNotAReport) {
    const struct {
        const char* what;
        QVariantList arguments;
    } cases[] = {
        {"no arguments", {}},
        {"three arguments", {4242, QStringLiteral("a"), QStringLiteral("b")}},
        {"five arguments", report(4242) << QStringLiteral("extra")},
        {"negative pid", report(-1)},
        {"pid past the kernel's limit", report(qlonglong(kLargestPid) + 1)},
        {"huge unsigned pid", report(qulonglong(1) << 63)},
        {"fractional pid", report(42.5)},
        {"infinite pid", report(std::numeric_limits<double>::infinity())},
        {"pid as text", report(QStringLiteral("4242"))},
        {"boolean pid", report(true)},
        {"app id as a number", {4242, 7, QStringLiteral("t"), QStringLiteral("c")}},
        {"title as a list",
         {4242, QStringLiteral("a"), QStringList{QStringLiteral("t")}, QString()}},
        {"huge app id", report(4242, QString(kLongestName + 1, QLatin1Char('a')))},
        {"huge title", report(4242, {}, QString(kLongestTitle + 1, QLatin1Char('t')))},
        {"huge class", report(4242, {}, {}, QString(kLongestName + 1, QLatin1Char('c')))},
    };
    for (const auto& nonsense : cases)
        EXPECT_FALSE(ReadFocusReport(nonsense.arguments)) << nonsense.what;
}

// Values of exactly kLargestPid, kLongestName and kLongestTitle pass, so each limit is inclusive.
TEST(FocusReportTest, TheLimitsThemselvesAreAccepted) {
    const auto read =
        ReadFocusReport(report(qlonglong(kLargestPid), QString(kLongestName, QLatin1Char('a')),
                               QString(kLongestTitle, QLatin1Char('t'))));
    ASSERT_TRUE(read && read->window);
    EXPECT_EQ(read->window->pid, kLargestPid);
}

} // namespace
