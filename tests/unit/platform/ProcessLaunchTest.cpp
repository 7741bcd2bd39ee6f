// How a process was started: argv[0] of a wrapper, the script an interpreter
// runs, a Flatpak application's id; against processes started for the test.
#include "platform/ProcessLaunch.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace vornik;
namespace fs = std::filesystem;

namespace {

// Each test gets a temporary folder for its scripts and one QProcess that TearDown kills, so a
// test can call TearDown itself and then start a second process.
class ProcessLaunchTest : public ::testing::Test {
protected:
    // Scripts are made executable so they can be started directly through their #! line.
    fs::path writeScript(const std::string& name, const std::string& text) {
        const fs::path file = fs::path(folder.path().toStdString()) / name;
        std::ofstream(file) << text;
        fs::permissions(file, fs::perms::owner_all);
        return file;
    }
    // Starts a program and waits until it has become what it execs, with its
    // new arguments in place (the kernel sets them up after the new program
    // file).
    qint64 start(const QString& program, const QStringList& arguments, const std::string& runs) {
        process.setWorkingDirectory(folder.path());
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted());
        const fs::path proc = "/proc/" + std::to_string(process.processId());
        // Polls up to 500 times at 10 ms, about five seconds. On timeout it still returns the pid,
        // and the test's own assertions then fail.
        for (int i = 0; i < 500; ++i) {
            // The error_code keeps read_symlink from throwing while the process changes program,
            // and the empty path it then gives just fails the comparison.
            std::error_code error;
            if (fs::read_symlink(proc / "exe", error).filename() == runs &&
                std::ifstream(proc / "cmdline").peek() != std::ifstream::traits_type::eof())
                break;
            QThread::msleep(10);
        }
        return process.processId();
    }
    void TearDown() override {
        process.kill();
        process.waitForFinished();
    }

    QTemporaryDir folder;
    QProcess process;
};

} // namespace

TEST_F(ProcessLaunchTest, AWrapperThatExecsUnderItsOwnNameKeepsItInArgvZero) {
    // exec -a "$0" runs sleep with the wrapper's path as argv[0], so startedAs must come from
    // argv[0], because the executable is sleep.
    const fs::path wrapper = writeScript("game-wrapper", "#!/bin/bash\nexec -a \"$0\" sleep 30\n");
    const auto launch = ProcessLaunchOf(
        static_cast<pid_t>(start(QString::fromStdString(wrapper.string()), {}, "sleep")));
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->startedAs, wrapper);
    EXPECT_TRUE(launch->script.empty()) << "sleep's argument is no script";
    EXPECT_TRUE(launch->flatpakId.empty());
}

TEST_F(ProcessLaunchTest, AScriptRunThroughItsHashBangLineIsFound) {
    // The interpreter takes an option from the #! line before the script.
    const fs::path script = writeScript("linked-tool", "#!/bin/sh -e\nsleep 30\n");
    const auto byPath = ProcessLaunchOf(
        static_cast<pid_t>(start(QString::fromStdString(script.string()), {}, "dash")));
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->script, script);
    // Killing the first process frees the shared QProcess for the second start.
    TearDown();

    // Started by a relative name from its folder: found from the process's folder.
    const auto relative =
        ProcessLaunchOf(static_cast<pid_t>(start(QStringLiteral("sh"), {"linked-tool"}, "dash")));
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->script, script);
}

TEST(ProcessLaunchParts, ScriptArgumentsAndFlatpakIds) {
    QTemporaryDir folder;
    const fs::path here = folder.path().toStdString();
    std::ofstream(here / "script") << "#!/usr/bin/python3\n";
    std::ofstream(here / "data.txt") << "not a script\n";
    // Each case is an argument list and the script expected from it, with relative names taken
    // from here. An empty path means no script.
    const struct {
        std::vector<std::string> arguments;
        fs::path script;
    } cases[] = {
        {{"python3", "script"}, here / "script"},
        {{"/bin/sh", "-e", "-x", (here / "script").string()}, here / "script"},
        {{"cat", "data.txt"}, {}},           // a program's file argument
        {{"cat", "data.txt", "script"}, {}}, // only the first non-option counts
        {{"python3", "missing"}, {}},
        {{"python3", ""}, {}},
        {{"python3"}, {}},
        {{"python3", "-c", "print()"}, {}},
    };
    // The trace prints the last argument, which tells the cases apart.
    for (const auto& c : cases)
        EXPECT_EQ(ScriptArgument(c.arguments, here), c.script) << c.arguments.back();

    using namespace std::string_view_literals;
    // The count limits how many NUL-ended arguments are taken: 8 takes all three and 2 only the
    // first two.
    EXPECT_EQ(CommandLineArguments("a\0b\0c\0"sv, 8), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(CommandLineArguments("a\0b\0c\0"sv, 2), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(CommandLineArguments("", 8).empty());

    // name is read only inside [Application]. Spaces around it and a trailing CR are trimmed, and
    // keys such as name[de] or names do not count.
    EXPECT_EQ(FlatpakApplicationId("[Application]\nname=org.example.Writer\nruntime=x\n"),
              "org.example.Writer");
    EXPECT_EQ(FlatpakApplicationId("[Instance]\nname=other\n[Application]\r\n name = org.a.B \r\n"),
              "org.a.B");
    EXPECT_EQ(FlatpakApplicationId("[Runtime]\nname=org.freedesktop.Platform\n"), "");
    EXPECT_EQ(FlatpakApplicationId("[Application]\nname[de]=x\nnames=y\n"), "");
    // A long run of NUL bytes holds no section header, so it gives an empty id.
    EXPECT_EQ(FlatpakApplicationId(std::string(100000, '\0')), "");
}

TEST(ProcessLaunchParts, NothingForProcessesThatAreNotThere) {
    // 0 and -1 name no single process, and 0x7FFFFFF0 is above the highest pid Linux allows, so
    // each must give nullopt.
    for (const pid_t pid : {0, -1, 0x7FFFFFF0})
        EXPECT_EQ(ProcessLaunchOf(pid), std::nullopt) << pid;
    // The test program itself must resolve, which shows that the nullopt results above come from
    // absent processes.
    const auto self = ProcessLaunchOf(::getpid());
    ASSERT_TRUE(self);
    EXPECT_FALSE(self->startedAs.empty());
}
