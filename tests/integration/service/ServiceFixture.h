#pragma once

// The service against the keyboard simulator on a private bus. Protocol
// waits are shortened (VORNIK_TEST_WAIT_DIVISOR) and the simulator's timing
// check relaxed; its sequence checks stay on.
#include "base/Utf16.h"
#include "config/DataFolder.h"
#include "config/ProfileFiles.h"
#include "markup/ButtonDescriptor.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"
#include "platform/BusClient.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"
#include "tests/support/VirtualDisplay.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace vornik::test {

inline const WindowAddress kService{QStringLiteral("VORNIK_Hid"), {}};

inline QString socketPath() {
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kb.sock");
}

inline std::filesystem::path configIni() {
    return DataFolder() / "config.ini";
}

// A keyboard simulator, a stand-in frame with its page window "VORNIK/VORNIK",
// and the service talking to the simulator with shortened protocol waits.
class ServiceWithKeyboard : public ::testing::Test {
protected:
    void SetUp() override { start({}); }

    void start(const QStringList& serviceEnvironment) {
        simulator = std::make_unique<ChildProcess>(
            ChildProcess::builtProgram("vornik-kbsim"),
            QStringList{QStringLiteral("serve"), QStringLiteral("--socket"), socketPath(),
                        QStringLiteral("--relaxed-timing")});
        ASSERT_TRUE(simulator->waitForLine(QStringLiteral("keyboard ready")));
        startFrame();
        service = std::make_unique<ChildProcess>(
            ChildProcess::builtProgram("vornikhid"), QStringList{},
            QStringList{QStringLiteral("VORNIK_HID=sim:") + socketPath(),
                        QStringLiteral("VORNIK_TEST_WAIT_DIVISOR=50")} +
                serviceEnvironment);
        // The plug procedure runs once per interface and tells the frame each time.
        ASSERT_TRUE(
            test::processEventsUntil([&] { return plugReports() == 5; }, std::chrono::seconds(20)));
        ctl({QStringLiteral("reset")}); // a clean log for the test
    }

    // The frame the service reports to: a stand-in process with its page
    // window, unless a test brings its own.
    virtual void startFrame() {
        frame = std::make_unique<ChildProcess>(
            ChildProcess::builtProgram("bus-test-window"),
            QStringList{QStringLiteral("--title"), QStringLiteral("VORNIK"),
                        QStringLiteral("--child"), QStringLiteral("VORNIK")});
        ASSERT_TRUE(frame->waitForLine(QStringLiteral("ready")));
    }
    // How often the frame was told that the keyboard arrived.
    virtual int plugReports() { return frameLines(QStringLiteral("VORNIK message 5401 1 0")); }

    int frameLines(const QString& text) { return frame->lines().filter(text).size(); }

    QString ctl(const QStringList& verb) {
        ChildProcess tool(
            ChildProcess::builtProgram("vornik-kbsim"),
            QStringList{QStringLiteral("ctl"), QStringLiteral("--socket"), socketPath()} + verb);
        EXPECT_TRUE(tool.waitForExit());
        return tool.lines().join(u'\n');
    }

    // What `vornikctl status` prints, a line each.
    QStringList statusLines() {
        ChildProcess tool(ChildProcess::builtProgram(QStringLiteral("vornikctl")),
                          {QStringLiteral("status")});
        EXPECT_TRUE(tool.waitForExit());
        return tool.lines();
    }

    // Links `program` in the first link of profile `slot`'s file and has the
    // service read its settings and links again.
    void linkProgram(int slot, std::u16string_view program) {
        const std::u16string name =
            u"Profile " + std::u16string(1, static_cast<char16_t>(u'0' + slot));
        PROFILE_DATA profile{};
        ReadProfileFile(DataFolder(), name, {}, profile);
        setFieldText(profile.LinkExe[0], program);
        ASSERT_TRUE(WriteProfileFile(DataFolder(), name, {}, profile));
        sendWindowMessage(kService, 0x651, 0, 0);
    }

    QJsonObject state() {
        return QJsonDocument::fromJson(ctl({QStringLiteral("state")}).toUtf8()).object();
    }

    // The reports the service wrote since the last reset, as hex strings.
    QStringList written() {
        QStringList out;
        for (const QString& line : ctl({QStringLiteral("log")}).split(u'\n', Qt::SkipEmptyParts)) {
            const auto entry = QJsonDocument::fromJson(line.toUtf8()).object();
            if (entry[QStringLiteral("direction")].toString() == QLatin1String("out"))
                out << entry[QStringLiteral("bytes")].toString();
        }
        return out;
    }

    QStringList violations() {
        QStringList out;
        for (const QString& line : ctl({QStringLiteral("log")}).split(u'\n', Qt::SkipEmptyParts))
            if (!QJsonDocument::fromJson(line.toUtf8())
                     .object()[QStringLiteral("violation")]
                     .isNull())
                out << line;
        return out;
    }

    bool waitForWritten(int count) {
        return test::processEventsUntil([&] { return written().size() >= count; },
                                        std::chrono::seconds(20));
    }

    // The service handles messages in order: a Send returns once every
    // message posted before it has been handled.
    void drain() { sendWindowMessage(kService, 0x669, 0, 0); }

    std::unique_ptr<ChildProcess> simulator;
    std::unique_ptr<ChildProcess> frame;
    std::unique_ptr<ChildProcess> service;
};

// The same on a real X server: Xvfb and a small window manager, the service
// started with that display (extra environment may override the fixture's).
class ServiceOnXServer : public ServiceWithKeyboard {
protected:
    void SetUp() override { startOnXServer({}); }

    void startOnXServer(const QStringList& serviceEnvironment) {
        if (!VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
        server = std::make_unique<VirtualDisplay>();
        display = server->name();
        ASSERT_FALSE(display.isEmpty());
        const auto config =
            std::filesystem::path(qPrintable(qEnvironmentVariable("HOME"))) / "jwmrc";
        std::ofstream(config) << windowManagerConfig();
        windowManager = std::make_unique<ChildProcess>(
            QStringLiteral("jwm"),
            QStringList{QStringLiteral("-f"), QString::fromStdString(config)},
            QStringList{QStringLiteral("DISPLAY=") + display});
        // The service's windows go to that server, not to the tests' offscreen platform.
        start(QStringList{QStringLiteral("DISPLAY=") + display,
                          QStringLiteral("QT_QPA_PLATFORM=xcb")} +
              serviceEnvironment);
    }

    // What xdotool answers on the test's display, a line each. A window that
    // goes while xdotool looks at it makes it report an X error, which is no
    // answer.
    QStringList xdotool(const QStringList& arguments) {
        ChildProcess tool(QStringLiteral("xdotool"), arguments,
                          {QStringLiteral("DISPLAY=") + display});
        EXPECT_TRUE(tool.waitForExit());
        QStringList answer;
        bool inError = false;
        for (const QString& line : tool.lines()) {
            inError = line.startsWith(QLatin1String("X Error of failed request")) ||
                      (inError && line.startsWith(QLatin1String("  ")));
            if (!inError)
                answer << line;
        }
        return answer;
    }

    // A real click on a control of `window`, at the centre of its place in a
    // description file.
    void clickControl(const QString& window, const std::filesystem::path& buttonsFile,
                      std::u16string_view section, std::u16string_view element) {
        MarkupDoc buttons;
        ASSERT_TRUE(loadDescription(buttons, buttonsFile));
        const ButtonDescriptor place = parseButtonDescriptor(LookupText(buttons, section, element));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                 QString::number((place.left + place.right) / 2),
                 QString::number((place.top + place.bottom) / 2), QStringLiteral("click"),
                 QStringLiteral("1")});
    }

    // The window manager's configuration: focus by click, nothing else.
    virtual std::string windowManagerConfig() const {
        return "<?xml version=\"1.0\"?>\n<JWM><FocusModel>click</FocusModel></JWM>\n";
    }

    QString display;
    std::unique_ptr<VirtualDisplay> server;
    std::unique_ptr<ChildProcess> windowManager;
};

} // namespace vornik::test
