// The configurator as a user runs it: the real vornik program on an X server
// with a window manager, the service and the keyboard simulator on a private
// bus, the device installed by the build tree's registry drop-in.
#include "config/DataFolder.h"
#include "config/ProfileData.h"
#include "config/ProfileFiles.h"
#include "markup/ButtonDescriptor.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"
#include "pages/PageExports.h"
#include "platform/KeyboardPresence.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/mainframe/ConfiguratorOnXServer.h"

#include <QFile>

#include <csignal>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

class FrameEndToEndTest : public ServiceOnXServer {
protected:
    // The base fixture's SetUp is called with no extra service environment; FrameDuringPlugTest
    // overrides SetUp to pass its own.
    void SetUp() override { startForTheConfigurator({}); }

    // Every test here starts the configurator itself. This helper only readies the service side
    // and the display, and removes the fixture's own frame window.
    void startForTheConfigurator(const QStringList& serviceEnvironment) {
        startOnXServer(serviceEnvironment);
        // Returning early keeps a skipped or half-built fixture from resetting a frame it never
        // made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The stand-in frame made way for the real one.
        frame.reset();
        // After this wait, no frame window is registered, so a later
        // windowExists(windows::frame()) can only see the configurator the test starts.
        ASSERT_TRUE(processEventsUntil([] { return !windowExists(windows::frame()); }));
    }

    // The environment holds only the display; startRealConfigurator adds the build tree's registry
    // drop-in folder, so the device found is the one the build installs.
    std::unique_ptr<ChildProcess> startConfigurator() { return startRealConfigurator(display); }

    // Clicks a MAIN control of the device's Buttons.xml in the visible window titled exactly
    // "VORNIK". The anchors in "^VORNIK$" keep titles such as "VORNIK_Macro_Dlg" from matching.
    void clickPageControl(const std::u16string& element) {
        const QStringList frames =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QStringLiteral("^VORNIK$")});
        ASSERT_FALSE(frames.isEmpty());
        clickControl(frames.front(), std::filesystem::path(VORNIK_TEST_DEVICE_DIR) / "Buttons.xml",
                     u"MAIN", element);
    }

    // The windows a process shows besides its frame.
    QStringList windowsBesideTheFrame(qint64 pid) {
        // Lists every visible window of `pid` and keeps those whose name is anything but exactly
        // "VORNIK", so warnings and editors count but the frame does not.
        QStringList shown;
        for (const QString& window :
             xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), QString::number(pid)}))
            if (xdotool({QStringLiteral("getwindowname"), window}) !=
                QStringList{QStringLiteral("VORNIK")})
                shown << window;
        return shown;
    }

    // Reads the process's resident set from its status file in kilobytes. A line "VmRSS:   51234
    // kB" becomes "51234 kB" after mid(6) and trimmed(), and its first word gives 51234. An
    // unreadable file or no VmRSS line gives -1.
    static long residentKilobytes(qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').front().toLong();
        return -1;
    }
};

// One run covers the whole life: the page appears, a profile click reaches the service, a second
// start leaves, and an unplug ends the first instance.
TEST_F(FrameEndToEndTest, TheConfiguratorOpensTheKeyboardFollowsItAndRunsOnce) {
    auto configurator = startConfigurator();
    ASSERT_TRUE(
        processEventsUntil([] { return windowExists(windows::page()); }, std::chrono::seconds(20)))
        << configurator->lines().join(u'\n').toStdString();

    clickPageControl(u"BUTTON_PROFILE_1");
    // The service's state reports the slot the page selected, so this proves the click went
    // through the page to the keyboard.
    EXPECT_TRUE(
        processEventsUntil([&] { return state()[QStringLiteral("active_slot")].toInt() == 1; },
                           std::chrono::seconds(10)));

    // A second start leaves the one frame there is.
    auto second = startConfigurator();
    // The second instance must end on its own with status 0 while the first frame stays
    // registered.
    EXPECT_TRUE(second->waitForExit());
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(windowExists(windows::frame()));

    // The keyboard goes: its page closes the frame.
    ctl({QStringLiteral("unplug")});
    // No frame is closed by the test: the exit must come from the page reacting to the unplug.
    EXPECT_TRUE(configurator->waitForExit(std::chrono::seconds(10)));
    EXPECT_EQ(configurator->exitCode(), 0);
    // The service fixture records violations while the test runs; none may have been raised by
    // this sequence.
    EXPECT_TRUE(violations().isEmpty());
}

TEST_F(FrameEndToEndTest, AStormOfSwitchRequestsLeavesOneWarningAndEnds) {
    auto configurator = startConfigurator();
    ASSERT_TRUE(
        processEventsUntil([] { return windowExists(windows::page()); }, std::chrono::seconds(20)));
    // The baseline is taken once the page is up, so start-up memory is not counted against the
    // requests.
    const qint64 pid = configurator->process().processId();
    const long before = residentKilobytes(pid);

    // The one keyboard has no neighbour: every request asks for a device
    // that is not there, as a hostile program on the bus may ask.
    constexpr int kRequests = 3000;
    // Even i asks for the next device and odd i for the previous one, 1500 each. The posts do not
    // wait, so the frame gets them as one burst.
    for (int i = 0; i < kRequests; ++i)
        postWindowMessage(windows::frame(), kHolderSwitchDevice, 0, i % 2 == 0 ? 1 : -1);
    // Answered once the frame has taken every request before it.
    EXPECT_TRUE(sendWindowMessage(windows::frame(), 0x0400, 0, 0, 60000).ok());

    // However many requests fail, the frame must show a single warning, not one per request.
    const QStringList warnings = windowsBesideTheFrame(pid);
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u' ').toStdString();
    // 64 * 1024 kB is 64 MiB of growth allowed over the baseline after 3000 requests.
    EXPECT_LT(residentKilobytes(pid) - before, 64 * 1024) << "kB more after the requests";
    // Pressing the warning's OK is what ends the configurator; the exit status must be 0.
    clickControl(warnings.front(),
                 std::filesystem::path(VORNIK_TEST_PROGRAM_DIR) / "FrameButtons.xml", u"WARN_DLG",
                 u"BUTTON_OK_3");
    EXPECT_TRUE(configurator->waitForExit(std::chrono::seconds(10)));
    EXPECT_EQ(configurator->exitCode(), 0);
}

TEST_F(FrameEndToEndTest, CtrlZAndCtrlYTakeBackAndMakeAgainALightingStep) {
    auto configurator = startConfigurator();
    ASSERT_TRUE(
        processEventsUntil([] { return windowExists(windows::page()); }, std::chrono::seconds(20)));
    clickPageControl(u"BUTTON_PROFILE_1");
    ASSERT_TRUE(
        processEventsUntil([&] { return state()[QStringLiteral("active_slot")].toInt() == 1; },
                           std::chrono::seconds(10)));
    // The same anchored title search as clickPageControl, kept here because the lambdas below need
    // the window id again and again.
    const QString frameWindow = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), QStringLiteral("^VORNIK$")})
                                    .value(0);
    ASSERT_FALSE(frameWindow.isEmpty());
    const auto buttons = std::filesystem::path(VORNIK_TEST_DEVICE_DIR) / "Buttons.xml";
    // The lighting editor lies over the page; its Apply writes the lighting.
    const auto highBrightnessSaved = [&] {
        // Each call presses Apply in the lighting editor, waits for the service's reply after the
        // page's save, then reads "Profile 1" back from the data folder. Every check therefore
        // reads the value on disk, not the editor's.
        clickControl(frameWindow, buttons, u"LIGHTING", u"BUTTON_APPLY");
        EXPECT_TRUE(sendWindowMessage(kService, 0x669, 0, 0).ok()); // after the page's save
        // Zero-initialised before the read, so every field the read does not set stays zero.
        PROFILE_DATA profile{};
        ReadProfileFile(DataFolder(), u"Profile 1", {}, profile);
        return profile.lightInfo.highBrightness;
    };
    // Opens the lighting editor over the page; its LIGHTING controls share the frame's origin.
    clickPageControl(u"BUTTON_BACKLIGHT");
    const auto before = highBrightnessSaved();
    clickControl(frameWindow, buttons, u"LIGHTING", u"BUTTON_HIBRIGHT");
    const auto toggled = highBrightnessSaved();
    // Without a change here, the undo and redo checks below could not tell a working undo from
    // none.
    ASSERT_NE(toggled, before);

    // Keys as the user presses them, to the configurator's window.
    const auto keys = [&](const char* combination) {
        // Activation and the key press go in one xdotool call with --sync, so the key reaches the
        // frame and not a window that took the focus in between.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), frameWindow,
                 QStringLiteral("key"), QString::fromLatin1(combination)});
    };
    keys("ctrl+z");
    EXPECT_EQ(highBrightnessSaved(), before);
    keys("ctrl+y");
    EXPECT_EQ(highBrightnessSaved(), toggled);
    keys("ctrl+z");
    // After an undo, Ctrl+Shift+Z must redo just as Ctrl+Y does, bringing back the toggled value.
    keys("ctrl+shift+z");
    EXPECT_EQ(highBrightnessSaved(), toggled);
    // Undo and redo must leave the configurator running.
    EXPECT_EQ(configurator->process().state(), QProcess::Running);
}

// The service with the keyboard's true waits, seconds per interface.
class FrameDuringPlugTest : public FrameEndToEndTest {
protected:
    // A divisor of 1 leaves the keyboard's plug waits at full length, long enough to catch the
    // service in its Arriving state.
    void SetUp() override {
        startForTheConfigurator({QStringLiteral("VORNIK_TEST_WAIT_DIVISOR=1")});
    }
};

TEST_F(FrameDuringPlugTest, TheConfiguratorWaitsForAnArrivingKeyboardAndShowsItsPage) {
    ctl({QStringLiteral("unplug")});
    // The unplug must first reach None, so the following Arriving comes from this plug and not an
    // earlier one.
    ASSERT_TRUE(processEventsUntil([] { return askKeyboardPresence() == KeyboardPresence::None; },
                                   std::chrono::seconds(20)));
    ctl({QStringLiteral("plug")});
    ASSERT_TRUE(
        processEventsUntil([] { return askKeyboardPresence() == KeyboardPresence::Arriving; }));
    // The keyboard is held still, so that its plug procedure lasts until the
    // configurator has looked.
    const auto keyboard = static_cast<pid_t>(simulator->process().processId());
    ::kill(keyboard, SIGSTOP);
    // The status is read while the simulator is stopped, so it shows the service mid-procedure.
    const QStringList status = statusLines();
    auto configurator = startConfigurator();
    const bool waiting = configurator->waitForLine(QStringLiteral("waiting for the keyboard"),
                                                   std::chrono::seconds(20));
    // Taken before SIGCONT, so it shows only what the configurator shows while the keyboard is
    // still arriving.
    const QStringList shownWhileWaiting =
        windowsBesideTheFrame(configurator->process().processId());
    ::kill(keyboard, SIGCONT);
    // The checks come after SIGCONT, so a failing assertion cannot return with the simulator left
    // stopped.
    EXPECT_TRUE(
        status.contains(QStringLiteral("keyboard: connecting (the service is setting it up)")))
        << status.join(u'\n').toStdString();
    ASSERT_TRUE(waiting) << configurator->lines().join(u'\n').toStdString();
    EXPECT_TRUE(shownWhileWaiting.isEmpty()) << "no warning while the keyboard comes";

    // Thirty seconds, because the full-length waits run once the simulator continues.
    ASSERT_TRUE(
        processEventsUntil([] { return windowExists(windows::page()); }, std::chrono::seconds(30)))
        << configurator->lines().join(u'\n').toStdString();
    EXPECT_TRUE(windowsBesideTheFrame(configurator->process().processId()).isEmpty());
    EXPECT_EQ(configurator->process().state(), QProcess::Running);
}

// No keyboard and no simulator: a service with nothing to talk to, or no
// service at all.
class FrameWithoutKeyboardTest : public FrameEndToEndTest,
                                 public ::testing::WithParamInterface<bool> {
protected:
    // Builds the display and window manager by hand instead of calling startForTheConfigurator, so
    // no simulator is ever started.
    void SetUp() override {
        if (!VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
        server = std::make_unique<VirtualDisplay>();
        display = server->name();
        ASSERT_FALSE(display.isEmpty());
        windowManager =
            std::make_unique<ChildProcess>(QStringLiteral("jwm"), QStringList{},
                                           QStringList{QStringLiteral("DISPLAY=") + display});
        // With the parameter false there is no service at all; with true there is a service whose
        // simulator socket has nobody behind it.
        if (!GetParam())
            return;
        service = std::make_unique<ChildProcess>(
            ChildProcess::builtProgram(QStringLiteral("vornikhid")), QStringList{},
            QStringList{QStringLiteral("VORNIK_HID=sim:") + socketPath(),
                        QStringLiteral("DISPLAY=") + display,
                        QStringLiteral("QT_QPA_PLATFORM=xcb")});
        // The service counts as up once its window is registered; the configurator is started only
        // after that.
        ASSERT_TRUE(processEventsUntil([] { return windowExists(windows::service()); }));
    }
};

TEST_P(FrameWithoutKeyboardTest, TheConfiguratorSaysSoUnderAReadableTitleAndEnds) {
    auto configurator = startConfigurator();
    const qint64 pid = configurator->process().processId();
    QStringList warnings;
    // The assignment inside the condition keeps the last non-empty list for the checks that
    // follow.
    ASSERT_TRUE(
        processEventsUntil([&] { return !(warnings = windowsBesideTheFrame(pid)).isEmpty(); },
                           std::chrono::seconds(20)))
        << configurator->lines().join(u'\n').toStdString();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_FALSE(windowExists(windows::page()));
    // A title a person can read in a window list: the warning's own caption.
    MarkupDoc strings;
    ASSERT_TRUE(
        loadDescription(strings, std::filesystem::path(VORNIK_TEST_PROGRAM_DIR) / "Strings.xml"));
    // The expected title comes from the same Strings.xml the program reads, under WARN_DLG's
    // TEXT_TITLE, so the check holds in any language the file carries.
    const QString caption =
        QString::fromStdU16String(LookupText(strings, u"WARN_DLG", u"TEXT_TITLE"));
    ASSERT_FALSE(caption.isEmpty());
    // The window name must equal the caption exactly, as a one-element list from getwindowname.
    EXPECT_EQ(xdotool({QStringLiteral("getwindowname"), warnings.front()}), QStringList{caption});

    clickControl(warnings.front(),
                 std::filesystem::path(VORNIK_TEST_PROGRAM_DIR) / "FrameButtons.xml", u"WARN_DLG",
                 u"BUTTON_OK_3");
    EXPECT_TRUE(configurator->waitForExit(std::chrono::seconds(10)));
    EXPECT_EQ(configurator->exitCode(), 0);
}

// Names the two instances Running and Absent after whether a service was started.
INSTANTIATE_TEST_SUITE_P(Service, FrameWithoutKeyboardTest, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "Running" : "Absent");
                         });

} // namespace
} // namespace vornik::test
