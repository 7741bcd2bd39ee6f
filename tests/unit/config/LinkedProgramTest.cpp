/*
 * Tests how a foreground program is matched to a profile slot through the programs linked to each
 * slot. Stored path fields go through LinksByFileName into FindLinkedSlot, while links with an
 * executable path or a desktop id are built directly as ProgramLinks. The tables fix the rules:
 * match by file name without case, by identical executable path, or by exact desktop id. The
 * lowest slot wins, and some programs, such as OSD, block any switch.
 */
#include "config/LinkedProgram.h"

#include "base/Utf16.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

// One path field to fill: the profile slot, the place within that slot's links, and the text.
struct LinkEntry {
    std::size_t slot;
    std::size_t index;
    std::u16string_view name;
};

// The links start value-initialized, so every field not listed is empty.
ProfileLinks makeLinks(std::initializer_list<LinkEntry> entries) {
    ProfileLinks links{};
    for (const LinkEntry& entry : entries)
        setFieldText(links[entry.slot][entry.index], entry.name);
    return links;
}

struct MatchCase {
    const char* what;
    ProfileLinks links;
    std::string foreground;
    std::optional<std::size_t> slot;
    bool blocked = false;
};

TEST(LinkedProgramTest, FindsTheSlotToSwitchTo) {
    const std::vector<MatchCase> cases = {
        {"Windows path with upper-case extension, program name in lower case",
         makeLinks({{3, 0, u"C:\\Games\\RUN.EXE"}}), "run", 3},
        {"same link against a program that keeps the .exe (Wine-style name)",
         makeLinks({{3, 0, u"C:\\Games\\RUN.EXE"}}), "run.exe", 3},
        {"Linux path", makeLinks({{2, 4, u"/usr/games/Frozen-Bubble"}}), "frozen-bubble", 2},
        {"bare name", makeLinks({{5, 1, u"steam"}}), "steam", 5},
        {"mixed separators", makeLinks({{1, 0, u"D:/Games\\sub/Run.exe"}}), "Run", 1},
        {"drive-relative Windows name", makeLinks({{1, 0, u"C:Run.exe"}}), "run", 1},
        {"two profiles link the same program: lower slot wins",
         makeLinks({{4, 0, u"run"}, {2, 3, u"C:\\x\\Run.exe"}}), "run", 2},
        {"slot 0 can be linked too", makeLinks({{0, 4, u"run"}, {1, 0, u"run"}}), "run", 0},
        {"linked to the active slot still reports it (the caller skips the switch)",
         makeLinks({{1, 0, u"run"}}), "run", 1},
        {"letters outside ASCII compare without case",
         makeLinks({{2, 0, u"C:\\Spiele\\ÄRGER.exe"}}), "ärger", 2},
        {"on-screen display blocks even when linked", makeLinks({{1, 0, u"OSD.exe"}}), "OSD",
         std::nullopt, true},
        {"on-screen display with extension", makeLinks({}), "osd.EXE", std::nullopt, true},
        {"ombra blocks", makeLinks({{3, 0, u"run"}}), "Ombra", std::nullopt, true},
        {"link without .exe does not name a program with it", makeLinks({{1, 0, u"run"}}),
         "run.exe", std::nullopt},
        {"other extension is not dropped", makeLinks({{1, 0, u"run.sh"}}), "run", std::nullopt},
        {"name is the whole file name, not a prefix", makeLinks({{1, 0, u"run.exe"}}), "runner",
         std::nullopt},
        {"folder part is not the name", makeLinks({{1, 0, u"C:\\run\\"}}), "run", std::nullopt},
        {"empty links never match an empty name", makeLinks({}), "", std::nullopt},
        {"name that is not UTF-8 matches nothing", makeLinks({{1, 0, u"run\uFFFD"}}), "run\xFF",
         std::nullopt},
        {"nothing linked", makeLinks({{1, 0, u"other"}}), "run", std::nullopt},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // LinksByFileName turns the stored fields into ProgramLinks; here the foreground has only
        // a name, no path.
        const LinkedSlotMatch match = FindLinkedSlot(LinksByFileName(c.links), c.foreground);
        EXPECT_EQ(match.slot, c.slot);
        EXPECT_EQ(match.blocked, c.blocked);
    }
}

struct ProgramCase {
    const char* what;
    std::vector<std::pair<std::size_t, ProgramLink>> links; // slot, link at its first place
    std::string foregroundName;
    std::filesystem::path foregroundExecutable;
    std::optional<std::size_t> slot;
    bool blocked = false;
};

// A link holds a name and optionally an executable path, and either can match. "browser" matches
// "browser-esr" only through the identical path, while "/opt/game/run" matches a run in /usr/games
// by file name. The link's path gives no second name: "/usr/bin/x" does not match a foreground x
// that has no path, and empty paths never match. Paths compare as bytes, so a name that is not
// UTF-8 still matches through its path.
TEST(LinkedProgramTest, ALinkWithAPathNamesTheProgramAtThatPathToo) {
    const std::vector<ProgramCase> cases = {
        {"same file under another name (a symbolic link's target)",
         {{2, {u"browser", "/usr/lib/browser-esr/browser-esr", {}}}},
         "browser-esr",
         "/usr/lib/browser-esr/browser-esr",
         2},
        {"same name in another folder still counts, as ordinary links do",
         {{2, {u"/opt/game/run", "/opt/game/run", {}}}},
         "run",
         "/usr/games/run",
         2},
        {"another file under another name",
         {{2, {u"browser", "/usr/lib/browser", {}}}},
         "editor",
         "/usr/bin/editor",
         std::nullopt},
        {"a foreground without a path matches by name only",
         {{2, {u"browser", "/usr/bin/x", {}}}},
         "x",
         "",
         std::nullopt},
        {"a link that names nothing never matches, not even an empty path",
         {{2, {u"", "", {}}}},
         "run",
         "",
         std::nullopt},
        {"lowest slot wins between a path and a name",
         {{4, {u"run", "", {}}}, {1, {u"other", "/opt/game/run", {}}}},
         "run",
         "/opt/game/run",
         1},
        {"the on-screen display blocks even when linked by path",
         {{3, {u"display", "/usr/bin/OSD", {}}}},
         "OSD",
         "/usr/bin/OSD",
         std::nullopt,
         true},
        {"a name that is not UTF-8 still matches by path",
         {{5, {u"game", "/opt/game/\xff", {}}}},
         "\xff",
         "/opt/game/\xff",
         5},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramLinks links{};
        for (const auto& [slot, link] : c.links)
            links[slot][0] = link;
        const LinkedSlotMatch match =
            FindLinkedSlot(links, c.foregroundName, c.foregroundExecutable);
        EXPECT_EQ(match.slot, c.slot);
        EXPECT_EQ(match.blocked, c.blocked);
    }
}

// Slots 4 and 5 come from stored fields; slot 2 place 1 then gets a desktop id and slot 1 a path.
// In the first case slot 2 is reported, the lower of the id match at 2 and the name match at 4;
// when the id matches nothing, the name decides. Ids compare with case, and the OSD link at slot 5
// blocks even when the id would match.
TEST(LinkedProgramTest, AnApplicationKnownOnlyByItsAppId) {
    ProgramLinks links = LinksByFileName(makeLinks({{4, 0, u"writer"}, {5, 0, u"OSD"}}));
    links[2][1] = {u"/usr/bin/writer-launcher", {}, "org.example.Writer"};
    links[1][0] = {u"calc", "/usr/lib/calc/calc", {}};
    const struct {
        const char* what;
        std::string desktopId;
        std::string program;
        std::filesystem::path path;
        std::optional<std::size_t> slot;
        bool blocked = false;
    } cases[] = {
        {"a link to its desktop file wins over a higher slot naming its program",
         "org.example.Writer",
         "writer",
         {},
         2},
        {"its program by name when no link has its desktop id",
         "org.example.Other",
         "writer",
         {},
         4},
        {"a link to the desktop file alone", "org.example.Writer", "", {}, 2},
        {"its program by path", "calculator", "calc-bin", "/usr/lib/calc/calc", 1},
        {"desktop ids compare exactly", "org.example.writer", "", {}, std::nullopt},
        {"the on-screen display blocks even a linked id",
         "org.example.Writer",
         "OSD",
         {},
         std::nullopt,
         true},
        {"nothing linked", "org.example.None", "none", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const LinkedSlotMatch match =
            FindLinkedSlotForApplication(links, c.desktopId, c.program, c.path);
        EXPECT_EQ(match.slot, c.slot) << c.what;
        EXPECT_EQ(match.blocked, c.blocked) << c.what;
    }
}

// The file name is what follows the last "\\" or "/" or, if neither is present, the drive colon; a
// trailing separator or a bare drive gives an empty name, which then matches nothing.
TEST(LinkedProgramTest, FileNameOfALink) {
    EXPECT_EQ(LinkFileName(u"C:\\Program Files (x86)\\Game\\Run.exe"), u"Run.exe");
    EXPECT_EQ(LinkFileName(u"/usr/games/run"), u"run");
    EXPECT_EQ(LinkFileName(u"run"), u"run");
    EXPECT_EQ(LinkFileName(u"C:"), u"");
    EXPECT_EQ(LinkFileName(u"/usr/games/"), u"");
}

TEST(LinkedProgramTest, FullLengthLinkFieldStillMatches) {
    // A link that fills its whole field has no terminating NUL in the record.
    ProfileLinks links{};
    // kPathUnits units of "a" fill the field with no NUL; the match at slot 4 shows the whole
    // field is read and compared without case against the upper-case name.
    std::u16string longName(kPathUnits, u'a');
    std::copy(longName.begin(), longName.end(), links[4][2].begin());
    EXPECT_EQ(FindLinkedSlot(LinksByFileName(links), std::string(kPathUnits, 'A')).slot, 4u);
}

} // namespace
} // namespace vornik
