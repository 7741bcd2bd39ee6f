// vornikctl diagnose on the keyboard's hidraw nodes, here the simulator's
// keyboard as kernel devices (vornik-kbsim mockdev), and the record it
// writes turned back into a keyboard with mockdev --from.
#include "device/DiagnosticRecord.h"
#include "tests/support/ChildProcess.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace vornik;
using vornik::test::ChildProcess;

namespace {

// Reads HOME; the tests write their record files there and read them back.
QString home() {
    return qEnvironmentVariable("HOME");
}

// Returns the whole file, or an empty string when it cannot be opened, so a missing record reaches
// parseRecord as empty text.
std::string readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// vornikctl diagnose run under mockdev with `options`; its output and status.
struct Diagnosis {
    int status = -1;
    QString output;
};

// Builds one command line: vornik-kbsim mockdev with its socket and the extra options, then "--"
// and vornikctl diagnose with its own arguments; mockdev's exit code and output lines are
// returned.
Diagnosis diagnose(const QStringList& options, const QStringList& diagnoseArguments = {},
                   bool dropRoot = false) {
    QString program = ChildProcess::builtProgram("vornik-kbsim");
    QStringList arguments{QStringLiteral("mockdev"), QStringLiteral("--socket"),
                          qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kb.sock")};
    // dropRoot has an effect only when running as root; otherwise the usual command runs
    // unchanged.
    if (dropRoot && ::geteuid() == 0) {
        // Root may open every node; run as a user who may not, with a socket
        // that user can make.
        arguments = QStringList{
            QStringLiteral("--reuid=nobody"),
            QStringLiteral("--regid=nogroup"),
            QStringLiteral("--clear-groups"),
            program,
            QStringLiteral("mockdev"),
            QStringLiteral("--socket"),
            QStringLiteral("/tmp/vornik-diagnose-%1.sock").arg(QCoreApplication::applicationPid())};
        // setpriv becomes the program and vornik-kbsim its argument; the socket moves to /tmp and
        // carries this test's pid, so the nobody user can create it under a name of its own.
        program = QStringLiteral("setpriv");
    }
    ChildProcess mockdev(program,
                         arguments + options +
                             QStringList{QStringLiteral("--"),
                                         ChildProcess::builtProgram("vornikctl"),
                                         QStringLiteral("diagnose")} +
                             diagnoseArguments,
                         {QStringLiteral("TMPDIR=/tmp")});
    // Twenty seconds bound the whole run; on a timeout the expectation fails but a status and
    // output are still returned.
    EXPECT_TRUE(mockdev.waitForExit(std::chrono::seconds(20)));
    return {mockdev.exitCode(), mockdev.lines().join(u'\n')};
}

} // namespace

TEST(Diagnose, NamesTheInterfacesTheirUsagesAndTheFirmware) {
    const QString file = home() + QStringLiteral("/diagnosis.txt");
    // The record file's path is passed to diagnose as its argument, then the file is read back and
    // parsed.
    const auto [status, output] = diagnose({}, {file});
    ASSERT_EQ(status, 0) << output.toStdString();
    const ParsedRecord parsed = parseRecord(readFile(file));
    ASSERT_EQ(parsed.error, "");
    // Six nodes are expected: node 0 with collection 0001:0006, nodes 1 to 5 on the vendor page.
    ASSERT_EQ(parsed.record.nodes.size(), 6u);
    EXPECT_EQ(parsed.record.nodes[0].field("collections"), "0001:0006");
    // rfind at position 0 is a prefix test. For usage 3 the field must start with "FF00:0003
    // (vendor usage 3)", and whatever follows is not checked.
    for (int usage = 1; usage <= 5; ++usage)
        EXPECT_EQ(parsed.record.nodes[static_cast<std::size_t>(usage)]
                      .field("collections")
                      .rfind("FF00:000" + std::to_string(usage) + " (vendor usage " +
                                 std::to_string(usage) + ")",
                             0),
                  0u)
            << usage;
    // Only the start of the firmware and active-slot fields is fixed; the rest of each line may
    // vary.
    EXPECT_EQ(parsed.record.field("firmware").rfind("15 (reply 07 80 01 05", 0), 0u);
    EXPECT_EQ(parsed.record.field("active-slot").rfind("0 ", 0), 0u);
    EXPECT_EQ(parsed.record.field("service"), "not running");
    // The suite version must equal the VORNIK_VERSION this test was built with.
    EXPECT_EQ(parsed.record.field("suite-version"), VORNIK_VERSION);
    EXPECT_EQ(parsed.record.nodes[2].field("open"), "yes, for reading and writing");
    EXPECT_EQ(parsed.record.nodes[2].field("serial"), "VK0090-SIM");
}

TEST(Diagnose, ARecordBecomesTheKeyboardOfATest) {
    // A user's record: two nodes, the commands on a node that also carries
    // the events, and its own names.
    const QString record = home() + QStringLiteral("/user.txt");
    {
        // The enclosing scope closes the file before diagnose reads it, so the written text is
        // flushed.
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# from a user's machine\nservice: not running\n\n"
                   "node: /dev/hidraw7\n  idVendor: 258a\n  idProduct: 0090\n"
                   "  manufacturer: Someone\n  serial: USER-1\n  bInterfaceNumber: 02\n"
                   "  HID_NAME: Someone Board\n"
                   "  report-descriptor: 06 00 FF 09 01 A1 01 85 06 95 08 81 02 C0 06 00 FF 09 02 "
                   "A1 01 85 07 95 07 B1 02 85 0A 95 07 B1 02 C0\n"
                   "node: /dev/hidraw9\n  bInterfaceNumber: 03\n"
                   "  report-descriptor: 06 00 FF 09 03 A1 01 85 0B 95 07 B1 02 C0\n");
    }
    const QString file = home() + QStringLiteral("/again.txt");
    // --from builds the keyboard from the user's record; diagnose then writes a second record to
    // compare with it.
    const auto [status, output] = diagnose({QStringLiteral("--from"), record}, {file});
    EXPECT_EQ(status, 0) << output.toStdString();
    const ParsedRecord again = parseRecord(readFile(file));
    ASSERT_EQ(again.error, "");
    ASSERT_EQ(again.record.nodes.size(), 2u);
    EXPECT_EQ(again.record.nodes[0].devnode, "/dev/hidraw7");
    EXPECT_EQ(again.record.nodes[0].field("HID_NAME"), "Someone Board");
    EXPECT_EQ(again.record.nodes[0].field("serial"), "USER-1");
    EXPECT_EQ(again.record.nodes[0].field("bInterfaceNumber"), "02");
    // These are the collections and report numbers the test expects diagnose to find in the first
    // node's report descriptor.
    EXPECT_EQ(again.record.nodes[0].field("collections"),
              "FF00:0001 (vendor usage 1) reports 06, FF00:0002 (vendor usage 2) reports 07 0A");
    EXPECT_EQ(again.record.nodes[1].devnode, "/dev/hidraw9");
    // The firmware field is checked only up to its first number.
    EXPECT_EQ(again.record.field("firmware").rfind("15 ", 0), 0u);
}

TEST(Diagnose, SaysWhatItCouldNotReadAndFails) {
    // Each case names itself for failure messages, lists mockdev options, and gives a phrase the
    // output must contain.
    struct Case {
        const char* what;
        QStringList options;
        const char* says;
        bool dropRoot; // root may open every node
    };
    const Case cases[] = {
        {"unplugged", {QStringLiteral("--unplugged")}, "the keyboard is not plugged in", false},
        {"nodes the user may not open",
         {QStringLiteral("--node-mode"), QStringLiteral("000")},
         "this user may not open /dev/hidraw2 (Permission denied)",
         true},
    };
    // Every case must make diagnose exit with status 1 and say why; the permission case runs as
    // nobody, since root could open a node with mode 000.
    for (const auto& c : cases) {
        const auto [status, output] = diagnose(c.options, {}, c.dropRoot);
        EXPECT_EQ(status, 1) << c.what << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String(c.says))) << c.what << "\n"
                                                            << output.toStdString();
    }
}
