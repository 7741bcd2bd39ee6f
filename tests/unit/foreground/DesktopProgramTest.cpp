/*
 * Checks which program a launcher entry is expected to start, using a table of cases. Each case's
 * keys get a "[Desktop Entry]" header and are parsed with ParseDesktopEntry under one fixed path.
 * The program that DesktopEntryProgram returns is then compared with the case's expectation. The
 * first test covers env's settings, flags and split strings, the TryExec fallback and entry types
 * other than Application. The second test feeds lines of about a megabyte of env words, which must
 * still end in the program.
 */
#include "foreground/DesktopProgram.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

// One row of the table: a label for the failure trace, the entry's keys, and the expected program,
// where nullopt means the entry is expected to start nothing.
struct ProgramCase {
    const char* what;
    std::string_view keys; // the [Desktop Entry] lines after the group header
    std::optional<std::string> program;
};

// The rows fix a precedence: a program found in Exec wins over TryExec ("prog" over "game"),
// TryExec is used only when Exec is missing, malformed or names no program through env, and "envy"
// is expected as the program itself rather than read as env.
TEST(DesktopProgramTest, TheProgramAnApplicationStarts) {
    const std::vector<ProgramCase> cases = {
        {"first word of Exec", "Type=Application\nExec=/opt/game/run --level 3\n", "/opt/game/run"},
        {"bare name stays bare", "Type=Application\nExec=game %U\n", "game"},
        {"env with settings", "Type=Application\nExec=env A=b prog --flag %U\n", "prog"},
        {"env by its path", "Type=Application\nExec=/usr/bin/env LANG=C /opt/prog\n", "/opt/prog"},
        {"env's flags and the options that take the next word",
         "Type=Application\nExec=env -i -u HOME -C /tmp LANG=C prog\n", "prog"},
        {"values in the same word, and long options",
         "Type=Application\nExec=env -uHOME --chdir /tmp --unset=X --ignore-environment prog\n",
         "prog"},
        {"a cluster of flags ending in one that takes a value",
         "Type=Application\nExec=env -iu HOME prog\n", "prog"},
        {"'-' is a flag, '--' ends the options",
         "Type=Application\nExec=env - A=1 -- B=2 prog -x\n", "prog"},
        {"-S: its value is a command line", "Type=Application\nExec=env -S \"A=1 prog -x\"\n",
         "prog"},
        {"--split-string=", "Type=Application\nExec=env \"--split-string=-i prog\" other\n",
         "prog"},
        {"a program merely named like env", "Type=Application\nExec=envy A=b\n", "envy"},
        {"TryExec when env runs nothing", "Type=Application\nExec=env A=b\nTryExec=game\n", "game"},
        {"TryExec when Exec is missing", "Type=Application\nTryExec=/opt/game/run\n",
         "/opt/game/run"},
        {"TryExec when Exec is malformed", "Type=Application\nExec=\"game\nTryExec=game\n", "game"},
        {"TryExec does not override a program of Exec",
         "Type=Application\nExec=prog\nTryExec=game\n", "prog"},
        {"env running nothing and no TryExec", "Type=Application\nExec=env -i A=b -u\n",
         std::nullopt},
        {"a link entry starts nothing", "Type=Link\nURL=https://example.org/\nExec=prog\n",
         std::nullopt},
        {"an entry without a type starts nothing", "Exec=prog\n", std::nullopt},
        {"a folder entry starts nothing", "Type=Directory\nExec=prog\n", std::nullopt},
    };
    // All rows share one assertion, so SCOPED_TRACE is what tells a failure's row apart.
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The path is the same in every row, and no expectation depends on it.
        const DesktopEntry entry =
            ParseDesktopEntry("[Desktop Entry]\n" + std::string(c.keys), "/apps/game.desktop");
        EXPECT_EQ(DesktopEntryProgram(entry), c.program);
    }
}

// A launcher may hold up to 1 MiB; its Exec line may take nearly all of it.
constexpr std::size_t kExecBytes = 1000 * 1000;

// `unit` repeated until the line holds about kExecBytes.
std::string repeated(std::string_view unit) {
    // The unit must not be empty, or the loop never ends; with "A=1 " (4 bytes) the text stops at
    // exactly 250,000 copies, 1,000,000 bytes.
    std::string text;
    // The last append can overshoot kExecBytes by less than one unit, so this reservation holds
    // the whole text without growing again; "--split-string=" (15 bytes) ends at 66,667 copies,
    // 1,000,005 bytes.
    text.reserve(kExecBytes + unit.size());
    while (text.size() < kExecBytes)
        text += unit;
    return text;
}

// Each of these takes the words off env's line one at a time, so reading a
// launcher must cost each word once, not once for every word after it.
TEST(DesktopProgramTest, AMegabyteOfEnvWordsStillNamesTheProgram) {
    // Sizes traced through repeated(): "-u A " gives 200,000 options with values, "-S " about
    // 333,334 words, and "-S" with no spaces 500,000 copies in one word.
    const struct {
        const char* what;
        std::string exec;
    } cases[] = {
        {"settings", "env " + repeated("A=1 ") + "prog"},
        {"options with values", "env " + repeated("-u A ") + "prog"},
        {"-S words, each taking the next", "env " + repeated("-S ") + "prog"},
        {"-S nested in one word", "env " + repeated("-S") + " prog"},
        {"one -S value of many settings", "env -S \"" + repeated("A=1 ") + "prog\""},
        {"--split-string= nested in one word", "env " + repeated("--split-string=") + " prog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DesktopEntry entry = ParseDesktopEntry(
            "[Desktop Entry]\nType=Application\nExec=" + c.exec + "\n", "/apps/game.desktop");
        EXPECT_EQ(DesktopEntryProgram(entry), "prog");
    }
}

} // namespace
} // namespace vornik
