#pragma once

// The configurator as a user meets it, for tests that work it like one: the
// real vornik on an X server with a window manager (a tray dock in its
// panel), the service and the keyboard simulator on the test's bus, every
// Qt program with its accessibility bridge on, and a walker of the
// accessibility tree on the bus (tests/integration/mainframe/atspi-walk.py).
#include "markup/ButtonDescriptor.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/service/ServiceFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStandardPaths>

#include <filesystem>
#include <memory>
#include <ranges>
#include <string>

#include <gtest/gtest.h>

namespace vornik::test {

inline const QString kSystemPython = QStringLiteral("/usr/bin/python3");

// The environment that turns Qt's accessibility bridge on without a desktop asking for it.
inline const QStringList kAccessibilityOn{QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"),
                                          QStringLiteral("QT_ACCESSIBILITY=1")};

// The real vornik on `display`, finding the devices the build tree installs.
inline std::unique_ptr<ChildProcess> startRealConfigurator(const QString& display,
                                                           const QStringList& environment = {}) {
    const QString program = ChildProcess::builtProgram(QStringLiteral("vornik"));
    return std::make_unique<ChildProcess>(
        program, QStringList{},
        QStringList{QStringLiteral("DISPLAY=") + display, QStringLiteral("QT_QPA_PLATFORM=xcb"),
                    QStringLiteral("VORNIK_MACHINE_REGISTRY_DIR=") + QFileInfo(program).path() +
                        QStringLiteral("/../share/vornik/registry.d")} +
            environment);
}

class ConfiguratorOnXServer : public ServiceOnXServer {
protected:
    // Whether the walker can run here: the system's Python with its AT-SPI
    // module, and the accessibility bus.
    static bool walkerAvailable() {
        if (!QFileInfo::exists(kSystemPython) ||
            QStandardPaths::findExecutable(QStringLiteral("at-spi-bus-launcher"),
                                           {QStringLiteral("/usr/libexec")})
                .isEmpty())
            return false;
        ChildProcess probe(kSystemPython, {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
        return probe.waitForExit() && probe.exitCode() == 0;
    }

    // Starts everything in `language` (a LANGUAGE value; "en" for English),
    // the walker first: Qt's bridge finds only an accessibility bus that is
    // there when the program starts, and the walker's call brings the bus up.
    void startInLanguage(const QString& language, const QStringList& walkerArguments = {}) {
        if (!walkerAvailable())
            GTEST_SKIP() << "no AT-SPI walker: scripts/setup.sh installs python3-pyatspi";
        language_ = language;
        startWalker(walkerArguments);
        if (HasFatalFailure())
            return;
        startOnXServer(languageEnvironment() + kAccessibilityOn);
        if (IsSkipped() || HasFatalFailure())
            return;
        // The stand-in frame makes way for the real one.
        frame.reset();
        ASSERT_TRUE(processEventsUntil([] { return !windowExists(windows::frame()); }));
    }

    std::string windowManagerConfig() const override {
        // A panel with a dock, so that the tray program shows its icon.
        return "<?xml version=\"1.0\"?>\n<JWM><FocusModel>click</FocusModel>"
               "<Tray x=\"0\" y=\"-1\" height=\"32\"><Dock/></Tray></JWM>\n";
    }

    // The locale of a user of that language (a C locale would keep English).
    QStringList languageEnvironment() const {
        static const QMap<QString, QString> locales{
            {QStringLiteral("en"), QStringLiteral("en_US")},
            {QStringLiteral("de"), QStringLiteral("de_DE")},
            {QStringLiteral("fr"), QStringLiteral("fr_FR")},
            {QStringLiteral("es"), QStringLiteral("es_ES")},
            {QStringLiteral("ru"), QStringLiteral("ru_RU")},
            {QStringLiteral("ja"), QStringLiteral("ja_JP")},
            {QStringLiteral("zh_CN"), QStringLiteral("zh_CN")}};
        return {QStringLiteral("LANGUAGE=") + language_,
                QStringLiteral("LANG=") + locales.value(language_, language_) +
                    QStringLiteral(".UTF-8"),
                QStringLiteral("LC_ALL="), QStringLiteral("LC_MESSAGES=")};
    }

    // The configurator with its page on the screen, and the page's window.
    void openConfigurator() {
        configurator = startRealConfigurator(display, languageEnvironment() + kAccessibilityOn);
        ASSERT_TRUE(processEventsUntil([] { return windowExists(windows::page()); },
                                       std::chrono::seconds(20)))
            << configurator->lines().join(u'\n').toStdString();
        frameWindow = shownWindow(QStringLiteral("^VORNIK$"));
        ASSERT_FALSE(frameWindow.isEmpty());
    }

    // The walker on the test's accessibility bus; its extra arguments say
    // which strings the names must be translated from.
    void startWalker(const QStringList& arguments) {
        walker = std::make_unique<ChildProcess>(
            kSystemPython,
            QStringList{QStringLiteral(VORNIK_TEST_SOURCE_DIR "/atspi-walk.py")} + arguments);
        ASSERT_TRUE(walker->waitForLine(QStringLiteral("{\"ready\": true, \"apps\""),
                                        std::chrono::seconds(20)))
            << walker->lines().join(u'\n').toStdString();
    }

    // Asks the walker and waits for its one-line answer.
    QJsonObject askWalker(const QString& command) {
        const auto answers = [&] {
            qsizetype count = 0;
            for (const QString& line : walker->lines())
                count += line.startsWith(u'{') ? 1 : 0;
            return count;
        };
        const qsizetype before = answers();
        walker->process().write((command + u'\n').toUtf8());
        walker->process().waitForBytesWritten();
        if (!processEventsUntil([&] { return answers() > before; }, std::chrono::seconds(60))) {
            ADD_FAILURE() << "the walker did not answer " << command.toStdString() << ":\n"
                          << walker->lines().join(u'\n').toStdString();
            return {};
        }
        for (const QString& line : walker->lines() | std::views::reverse)
            if (line.startsWith(u'{'))
                return QJsonDocument::fromJson(line.toUtf8()).object();
        return {};
    }

    // Whether the programs named have their windows in the accessibility tree.
    bool onTheBus(const QStringList& programs) {
        return processEventsUntil(
            [&] {
                const QJsonArray apps =
                    askWalker(QStringLiteral("apps"))[QStringLiteral("apps")].toArray();
                for (const QString& program : programs)
                    if (!apps.contains(program))
                        return false;
                return true;
            },
            std::chrono::seconds(20));
    }

    // The first shown window whose title matches `pattern`, once there is one.
    QString shownWindow(const QString& pattern) {
        QString found;
        processEventsUntil([&] {
            found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), pattern})
                        .value(0);
            return !found.isEmpty();
        });
        return found;
    }

    // Keys as the user presses them, to the window that has the focus.
    void keys(const QStringList& combinations) {
        xdotool(
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} +
            combinations);
    }
    void activate(const QString& window) {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    }

    // A real click on a control of the page's description files, at the
    // centre of its place (the page and the editors on it share the frame's origin).
    void click(const std::filesystem::path& buttonsFile, std::u16string_view section,
               std::u16string_view element) {
        clickControl(frameWindow, buttonsFile, section, element);
    }
    void clickPage(std::u16string_view element) { click(pageButtons(), u"MAIN", element); }

    static std::filesystem::path pageButtons() {
        return std::filesystem::path(VORNIK_TEST_DEVICE_DIR) / "Buttons.xml";
    }
    static std::filesystem::path keyboardButtons() {
        return std::filesystem::path(VORNIK_TEST_DEVICE_DIR) / "KeyboardButtons.xml";
    }

    QString language_;
    QString frameWindow;
    std::unique_ptr<ChildProcess> configurator;
    std::unique_ptr<ChildProcess> walker;
};

} // namespace vornik::test
