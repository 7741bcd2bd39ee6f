// What a screen reader finds on the bus, in every language the suite ships:
// the real configurator, service and tray with Qt's AT-SPI bridge on, every
// window brought up by real clicks and keys, and the whole accessibility
// tree walked in each state. No control a user acts on may lack a name or
// have an unknown role, and a name must not stay English where the
// translation has the text.
#include "tests/integration/mainframe/ConfiguratorOnXServer.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

class AccessibilityWalkTest : public ConfiguratorOnXServer,
                              public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        const QString language = QString::fromLatin1(GetParam());
        startInLanguage(language, translationArguments(language));
    }

    // The pairs of English and translated strings files the walker checks names against.
    static QStringList translationArguments(const QString& language) {
        if (language == QLatin1String("en"))
            return {};
        // The key names are the keycaps' own, in every language.
        QStringList arguments{QStringLiteral("--keep"),
                              QStringLiteral(VORNIK_TEST_DEVICE_DIR "/table.xml")};
        const QString program =
            QFileInfo(ChildProcess::builtProgram(QStringLiteral("vornik"))).path();
        for (const QString& folder : {QStringLiteral(VORNIK_TEST_DEVICE_DIR), program})
            arguments << QStringLiteral("--strings") << folder + QStringLiteral("/Strings.xml")
                      << folder + u'/' + language + QStringLiteral("/Strings.xml");
        return arguments;
    }

    // Walks the tree once the window last asked for is there: when the tree
    // has changed from the last state's, holds what `shows` looks for (when
    // given), and two walks in a row agree. What it finds wrong is kept under
    // `state`.
    void walk(const char* state, const QString& shows = {}) {
        const QString command = QStringLiteral("walk ") + QString::fromLatin1(state);
        const QRegularExpression wanted(shows);
        QJsonObject answer = askWalker(command);
        const bool settled = processEventsUntil(
            [&] {
                const QJsonObject again = askWalker(command);
                const QJsonValue names = again[QStringLiteral("names")];
                const bool same = names == answer[QStringLiteral("names")];
                answer = again;
                return same && names != lastTree &&
                       (shows.isEmpty() || !names.toObject().keys().filter(wanted).isEmpty());
            },
            std::chrono::seconds(15));
        EXPECT_TRUE(settled) << state << ": the tree did not change, or did not settle";
        lastTree = answer[QStringLiteral("names")];
        for (const auto offender : answer[QStringLiteral("offenders")].toArray())
            offenders[offender.toString()].insert(QString::fromLatin1(state));
    }

    // Waits for a window of the suite to be shown, by its title.
    void expectShown(const QString& title) {
        EXPECT_FALSE(shownWindow(title).isEmpty()) << title.toStdString() << " is not shown";
    }

    std::map<QString, std::set<QString>> offenders; // and the states they were found in
    QJsonValue lastTree;
};

TEST_P(AccessibilityWalkTest, EveryWindowNamesItsControls) {
    openConfigurator();
    ASSERT_FALSE(HasFatalFailure());
    // The tray program comes with the page; the service shows itself with its first window.
    ASSERT_TRUE(onTheBus({QStringLiteral("vornik"), QStringLiteral("glimmet")}))
        << askWalker(QStringLiteral("apps"))[QStringLiteral("apps")]
               .toVariant()
               .toStringList()
               .join(u' ')
               .toStdString();

    // The page with a profile and a key chosen, its key buttons enabled.
    clickPage(u"BUTTON_PROFILE_1");
    click(keyboardButtons(), u"KEYBOARD", u"BUTTON_21");
    walk("page");

    // A question before the profile is reset; Escape says no.
    clickPage(u"BUTTON_RESET");
    walk("warning");
    keys({QStringLiteral("Escape")});

    clickPage(u"BUTTON_KEYASSIGNMENT");
    walk("single-key dialog");
    keys({QStringLiteral("ctrl+Escape")});

    clickPage(u"BUTTON_MACRO");
    expectShown(QStringLiteral("^VORNIK_Macro_Dlg$"));
    walk("macro editor");
    keys({QStringLiteral("Escape")});

    clickPage(u"BUTTON_SYNC");
    walk("linked programs dialog");
    keys({QStringLiteral("Escape")});

    clickPage(u"BUTTON_BACKLIGHT");
    walk("lighting editor");
    click(pageButtons(), u"LIGHTING", u"BUTTON_MENU");
    walk("effect menu");
    keys({QStringLiteral("Escape"), QStringLiteral("Escape")});

    // What the service shows while a profile goes to the keyboard.
    ASSERT_EQ(postWindowMessage(kService, 0x670, 0, 0), BusStatus::Ok);
    expectShown(QStringLiteral("^") + QString::fromLatin1(windows::kLoadingTitle) + u'$');
    walk("loading window");
    ASSERT_EQ(postWindowMessage(kService, 0x650, 0, 0), BusStatus::Ok);

    // The tray icon's menu, opened by a right click on the icon. A click
    // that comes before the tray is ready for it is made again.
    // xdotool gives up its search when a window goes while it looks (the
    // loading window has just gone), so a search comes again.
    QString trayIcon;
    processEventsUntil([&] {
        trayIcon = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--classname"), QStringLiteral("^glimmet$")})
                       .value(0);
        return !trayIcon.isEmpty();
    });
    ASSERT_FALSE(trayIcon.isEmpty()) << "the tray shows no icon";
    const auto menuShown = [&] {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--classname"), QStringLiteral("^glimmet$")})
                   .size() > 1;
    };
    bool menuOpened = false;
    for (int attempt = 0; attempt < 3 && !menuOpened; ++attempt) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), trayIcon,
                 QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("click"),
                 QStringLiteral("3")});
        menuOpened = processEventsUntil(menuShown, std::chrono::seconds(8));
    }
    ASSERT_TRUE(menuOpened) << "the tray's menu did not open";
    walk("tray menu", QStringLiteral("^glimmet/.*menu item"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});

    QStringList report;
    for (const auto& [offender, states] : offenders)
        report << offender + QStringLiteral("  (") +
                      QStringList(states.begin(), states.end()).join(QStringLiteral(", ")) + u')';
    EXPECT_TRUE(report.isEmpty()) << language_.toStdString() << ":\n"
                                  << report.join(u'\n').toStdString();
    EXPECT_EQ(configurator->process().state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessibilityWalkTest,
                         ::testing::Values("en", "de", "fr", "es", "ru", "ja", "zh_CN"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace vornik::test
