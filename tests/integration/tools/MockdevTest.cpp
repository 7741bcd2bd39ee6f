// vornik-kbsim mockdev: the simulated keyboard as kernel devices, seen by a
// plain program through hidapi and system calls under umockdev's preload.
#include "tests/support/ChildProcess.h"

#include <QFile>

#include <gtest/gtest.h>

using vornik::test::ChildProcess;
using namespace std::chrono_literals;

namespace {

// Runs vornik-kbsim in its mockdev mode, which presents the simulated keyboard as hidraw nodes to
// a command given after '--', and checks what a separate hidraw-probe program sees through them.
// The fixture's run starts one such session in the background and keeps it in mockdev. ctl talks
// to the simulator over the shared socket while the probe runs, and output reads the merged lines
// of both. The tests cover enumeration, query and interrupt transfers, poll with its timeout and
// hangup, and refusal of bad records, options and a missing command.
QString socketPath() {
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kb.sock");
}

class KeyboardAsKernelDevices : public ::testing::Test {
protected:
    // The probe run under mockdev with `arguments`.
    void run(const QStringList& arguments, const QStringList& options = {}) {
        // Assigning a new session destroys the previous ChildProcess, which kills it if it is
        // still running, so each call replaces the last one. The '--' ends mockdev's own options;
        // everything after it is the probe and its arguments.
        mockdev = std::make_unique<ChildProcess>(
            ChildProcess::builtProgram("vornik-kbsim"),
            QStringList{QStringLiteral("mockdev"), QStringLiteral("--socket"), socketPath()} +
                options +
                QStringList{QStringLiteral("--"), ChildProcess::builtProgram("hidraw-probe")} +
                arguments);
    }
    // Unlike the ctl helper in the simulator tests, this one does not check the exit code.
    QString ctl(const QStringList& verb) {
        ChildProcess tool(
            ChildProcess::builtProgram("vornik-kbsim"),
            QStringList{QStringLiteral("ctl"), QStringLiteral("--socket"), socketPath()} + verb);
        EXPECT_TRUE(tool.waitForExit());
        return tool.lines().join(u'\n');
    }
    QString output() { return mockdev->lines().join(u'\n'); }

    std::unique_ptr<ChildProcess> mockdev;
};

} // namespace

// Six hidraw nodes in order, checked line by line in the probe's list output: interface 0 with
// usage 0001:0006, and interfaces 1 to 5 on usage page FF00.
TEST_F(KeyboardAsKernelDevices, EnumerationFindsSixInterfacesByTheirDescriptors) {
    run({QStringLiteral("list")});
    ASSERT_TRUE(mockdev->waitForExit());
    EXPECT_EQ(mockdev->exitCode(), 0) << output().toStdString();
    // The ordinary keyboard interface beside the five vendor ones.
    for (const char* line : {"node /dev/hidraw0 interface 0 usage 0001:0006",
                             "node /dev/hidraw1 interface 1 usage FF00:0001",
                             "node /dev/hidraw2 interface 2 usage FF00:0002",
                             "node /dev/hidraw3 interface 3 usage FF00:0003",
                             "node /dev/hidraw4 interface 4 usage FF00:0004",
                             "node /dev/hidraw5 interface 5 usage FF00:0005"})
        EXPECT_TRUE(output().contains(QLatin1String(line))) << line << "\n"
                                                            << output().toStdString();
    // The serial number must come through as well.
    EXPECT_TRUE(output().contains(QStringLiteral("serial VK0090-SIM")));
}

TEST_F(KeyboardAsKernelDevices, QueriesAreAnsweredWithTheReportIdFirstBothWays) {
    // The same /dev/hidraw2 exchange runs once per transfer kind; both must send 8 bytes and get
    // the same 8-byte reply.
    for (const char* transfer : {"query", "interrupt"}) {
        run({QLatin1String(transfer), QStringLiteral("/dev/hidraw2")});
        ASSERT_TRUE(mockdev->waitForExit()) << transfer;
        EXPECT_EQ(mockdev->exitCode(), 0) << transfer << "\n" << output().toStdString();
        EXPECT_TRUE(output().contains(QStringLiteral("reply 8: 07 80 01 05 00 00 00 00")))
            << transfer << "\n"
            << output().toStdString();
        EXPECT_TRUE(output().contains(QStringLiteral("sent 8"))) << transfer;
    }
}

TEST_F(KeyboardAsKernelDevices, PollWaitsForInputAndSeesTheRemoval) {
    // Nothing comes: poll times out as on an idle hidraw node.
    run({QStringLiteral("wait"), QStringLiteral("/dev/hidraw1"), QStringLiteral("200")});
    ASSERT_TRUE(mockdev->waitForExit());
    EXPECT_TRUE(output().contains(QStringLiteral("poll 0"))) << output().toStdString();

    // A keyboard-side profile change wakes it with the report, id first.
    run({QStringLiteral("wait"), QStringLiteral("/dev/hidraw1"), QStringLiteral("10000")});
    // The profile change is sent only after the probe prints 'waiting', so the input arrives while
    // it is blocked in poll rather than before it starts.
    ASSERT_TRUE(mockdev->waitForLine(QStringLiteral("waiting")));
    ctl({QStringLiteral("fn-profile"), QStringLiteral("3")});
    ASSERT_TRUE(mockdev->waitForExit());
    EXPECT_EQ(mockdev->exitCode(), 0) << output().toStdString();
    // Nine bytes arrive, one more than the 8-byte query reply above.
    EXPECT_TRUE(output().contains(QStringLiteral("input 9: 0D 03 03 00 00 00 00 00 00")))
        << output().toStdString();

    // Pulling the keyboard out hangs the node up and fails the read.
    run({QStringLiteral("wait"), QStringLiteral("/dev/hidraw1"), QStringLiteral("10000")});
    ASSERT_TRUE(mockdev->waitForLine(QStringLiteral("waiting")));
    // The same wait, ended this time by the unplug; the probe must see both the hangup and a
    // failing read.
    ctl({QStringLiteral("unplug")});
    ASSERT_TRUE(mockdev->waitForExit());
    EXPECT_TRUE(output().contains(QStringLiteral("hangup"))) << output().toStdString();
    EXPECT_TRUE(output().contains(QStringLiteral("read failed"))) << output().toStdString();
}

TEST_F(KeyboardAsKernelDevices, BadRecordsAndCommandsAreRefusedClearly) {
    // A record file in HOME whose second line holds the report descriptor, which is the line the
    // expected error names.
    const QString record = qEnvironmentVariable("HOME") + QStringLiteral("/record.txt");
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("node: /dev/hidraw0\n  report-descriptor: 06 00 FF 0\n");
    file.close();
    struct Case {
        const char* what;
        QStringList options;
        QStringList command;
        const char* says;
    };
    // Each case passes 'true' as the command where one is needed, so only the record or option
    // under test can make mockdev fail; 'no command' gives nothing after '--'.
    const Case cases[] = {
        {"damaged record",
         {QStringLiteral("--from"), record},
         {QStringLiteral("true")},
         "line 2: the report descriptor"},
        {"missing record",
         {QStringLiteral("--from"), record + QStringLiteral(".gone")},
         {QStringLiteral("true")},
         "cannot read"},
        {"no command", {}, {}, "needs a command"},
        {"bad mode",
         {QStringLiteral("--node-mode"), QStringLiteral("9z")},
         {QStringLiteral("true")},
         "--node-mode wants"},
    };
    // Every case must end with a non-zero status and output naming the problem.
    for (const auto& c : cases) {
        ChildProcess tool(
            ChildProcess::builtProgram("vornik-kbsim"),
            QStringList{QStringLiteral("mockdev"), QStringLiteral("--socket"), socketPath()} +
                c.options + QStringList{QStringLiteral("--")} + c.command);
        ASSERT_TRUE(tool.waitForExit()) << c.what;
        EXPECT_NE(tool.exitCode(), 0) << c.what;
        EXPECT_TRUE(tool.lines().join(u'\n').contains(QLatin1String(c.says)))
            << c.what << ": " << tool.lines().join(u'\n').toStdString();
    }
}
