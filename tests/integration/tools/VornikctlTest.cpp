// vornikctl run as a user would, against windows of another process.
#include "tests/support/ChildProcess.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

using vornik::test::ChildProcess;

namespace {

// Runs vornikctl as a child process per call and returns its exit status and merged output lines
// as a ToolRun. The fixture first starts bus-test-window with a top-level window and a child, both
// titled VORNIK. That program echoes each message as a line and answers Send with wParam + lParam,
// so tests can check both what vornikctl prints and what the window received. Other tests check
// one-line errors, help for each verb, and that status reads a settings file without changing it.
struct ToolRun {
    int status = -1;
    QStringList lines;
};

// The child is killed when tool goes out of scope; a run that does not finish within the default
// limit fails the test.
ToolRun vornikctl(const QStringList& args, const QStringList& environment = {}) {
    ChildProcess tool(ChildProcess::builtProgram("vornikctl"), args, environment);
    EXPECT_TRUE(tool.waitForExit());
    return {tool.exitCode(), tool.lines()};
}

class VornikctlTest : public ::testing::Test {
protected:
    // The window prints 'ready' only once it is on the bus, so tests start after that.
    void SetUp() override { ASSERT_TRUE(window.waitForLine(QStringLiteral("ready"))); }
    ChildProcess window{ChildProcess::builtProgram("bus-test-window"),
                        {QStringLiteral("--title"), QStringLiteral("VORNIK"),
                         QStringLiteral("--child"), QStringLiteral("VORNIK")}};
};

} // namespace

TEST_F(VornikctlTest, DrivesWindowsOnTheBus) {
    // The path names the child inside the top-level window.
    EXPECT_EQ(vornikctl({QStringLiteral("find"), QStringLiteral("VORNIK/VORNIK")}).status, 0);

    EXPECT_EQ(vornikctl({QStringLiteral("post"), QStringLiteral("VORNIK"), QStringLiteral("0x658"),
                         QStringLiteral("-1"), QStringLiteral("2")})
                  .status,
              0);
    // The window prints the message number in hex with no prefix.
    EXPECT_TRUE(window.waitForLine(QStringLiteral("VORNIK message 658 -1 2")));

    const ToolRun sent =
        vornikctl({QStringLiteral("send"), QStringLiteral("VORNIK/VORNIK"), QStringLiteral("1"),
                   QStringLiteral("0x10"), QStringLiteral("-20")});
    EXPECT_EQ(sent.status, 0);
    // The child answers wParam + lParam: 0x10 is 16, and 16 + (-20) = -4.
    EXPECT_EQ(sent.lines, QStringList{QStringLiteral("-4")});

    EXPECT_EQ(vornikctl({QStringLiteral("broadcast"), QStringLiteral("QIRA_DEV_SYNC"),
                         QStringLiteral("0"), QStringLiteral("3")})
                  .status,
              0);
    // A registered message is printed with its number and its name.
    EXPECT_TRUE(window.waitForLine(QStringLiteral("message c000 0 3 QIRA_DEV_SYNC")));

    EXPECT_TRUE(vornikctl({QStringLiteral("windows")}).lines.contains(QStringLiteral("VORNIK")));
}

TEST_F(VornikctlTest, SaysWhatIsWrongAndFails) {
    struct Case {
        QStringList args;
        QStringList environment;
        QString error;
    };
    // Each case must fail and print exactly one line beginning with 'vornikctl: ' that contains
    // the expected text; the last case points the session bus at a path that does not exist.
    const Case cases[] = {
        {{QStringLiteral("find"), QStringLiteral("Nobody")}, {}, QStringLiteral("not found")},
        {{QStringLiteral("post"), QStringLiteral("Nobody"), QStringLiteral("1"),
          QStringLiteral("2"), QStringLiteral("3")},
         {},
         QStringLiteral("window 'Nobody' not found")},
        {{QStringLiteral("send"), QStringLiteral("VORNIK"), QStringLiteral("x1"),
          QStringLiteral("0"), QStringLiteral("0")},
         {},
         QStringLiteral("message 'x1' is not a number")},
        {{QStringLiteral("post"), QStringLiteral("VORNIK")}, {}, QStringLiteral("usage:")},
        {{QStringLiteral("frobnicate")}, {}, QStringLiteral("unknown verb")},
        {{QStringLiteral("switch"), QStringLiteral("1")}, {}, QStringLiteral("not running")},
        {{QStringLiteral("switch"), QStringLiteral("6")}, {}, QStringLiteral("slot '6' is not")},
        {{QStringLiteral("apply"), QStringLiteral("now")}, {}, QStringLiteral("usage:")},
        {{QStringLiteral("windows")},
         {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus")},
         QStringLiteral("cannot reach the session bus")},
    };
    for (const auto& c : cases) {
        const ToolRun run = vornikctl(c.args, c.environment);
        EXPECT_NE(run.status, 0) << c.args.join(u' ').toStdString();
        ASSERT_EQ(run.lines.size(), 1) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(run.lines[0].startsWith(QStringLiteral("vornikctl: ")));
        EXPECT_TRUE(run.lines[0].contains(c.error)) << run.lines[0].toStdString();
    }
}

TEST(Vornikctl, HelpForEveryVerb) {
    for (const char* verb : {"find", "post", "send", "broadcast", "windows", "status", "switch",
                             "apply", "upload-lighting"}) {
        const ToolRun run = vornikctl({QString::fromLatin1(verb), QStringLiteral("--help")});
        EXPECT_EQ(run.status, 0) << verb;
        // value(0) yields an empty string when nothing was printed, so empty output fails here
        // instead of indexing past the end.
        EXPECT_TRUE(run.lines.value(0).startsWith(QStringLiteral("usage: vornikctl ")));
    }
    EXPECT_EQ(vornikctl({QStringLiteral("--help")}).status, 0);
}

TEST(Vornikctl, StatusReadsTheStoreWithoutWritingIt) {
    // Settings written before the profile list was ever completed.
    const auto folder =
        std::filesystem::path(qPrintable(qEnvironmentVariable("XDG_CONFIG_HOME"))) / "VORNIK";
    std::filesystem::create_directories(folder);
    const auto config = folder / "config.ini";
    // CRLF line ends, written in binary mode so the bytes compared at the end are exactly these.
    const std::string settings = "[Setting]\r\nPlug=1\r\nFWVersion=15\r\nProfile=2\r\n";
    std::ofstream(config, std::ios::binary) << settings;

    const ToolRun run = vornikctl({QStringLiteral("status")});
    // Slot 0 gets the name Profile 0 although the file has no profile list, and slot 2 is marked
    // active from Profile=2.
    EXPECT_TRUE(run.lines.contains(QStringLiteral("slot 0:   Profile 0")))
        << run.lines.join(u'\n').toStdString();
    EXPECT_TRUE(run.lines.contains(QStringLiteral("slot 2:   Profile 2 (active)")));

    std::ifstream in(config, std::ios::binary);
    // The file must be byte-for-byte unchanged, and no Profiles folder may be created.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), settings);
    EXPECT_FALSE(std::filesystem::exists(folder / "Profiles"));
}
