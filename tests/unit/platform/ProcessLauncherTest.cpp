/*
 * Starts a script through startLaunchTarget with arguments that a shell would split or expand,
 * then reads back what the script recorded. The record shows each argument arrived as one word,
 * unchanged, and that the script ran in the given working folder.
 */
#include "platform/ProcessLauncher.h"

#include "tests/support/EventLoop.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using namespace vornik;
namespace fs = std::filesystem;

TEST(ProcessLauncher, LaunchTargetStartsWithItsArgumentsInItsFolderWithoutAShell) {
    const fs::path home = std::getenv("HOME");
    const fs::path folder = home / "game folder";
    fs::create_directories(folder);
    const fs::path record = home / "record";
    const fs::path program = home / "record-arguments";
    // The script writes to a .part file and renames it, so the wait below never sees a
    // half-written record.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s|' \"$@\" \"$PWD\" > \"" << record.string()
                           << ".part\"\nmv \"" << record.string() << ".part\" \"" << record.string()
                           << "\"\n";
    fs::permissions(program, fs::perms::owner_all);

    LaunchTarget target;
    target.program = program.string();
    target.arguments = {"two words", "$HOME;echo", ""};
    target.workingFolder = folder.string();
    ASSERT_TRUE(startLaunchTarget(target));
    ASSERT_TRUE(test::processEventsUntil([&] { return fs::exists(record); }));
    std::ostringstream text;
    text << std::ifstream(record).rdbuf();
    // Each value ends in |, so the empty argument shows as || and $HOME;echo stays literal.
    EXPECT_EQ(text.str(), "two words|$HOME;echo||" + folder.string() + "|");
}
