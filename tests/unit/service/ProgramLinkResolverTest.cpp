// Profile links to launchers (desktop files) name the program their Exec
// starts; ordinary links stay as they are stored.
#include "service/ProgramLinkResolver.h"

#include "base/Utf16.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

namespace fs = std::filesystem;

// Each launcher case writes its link into field 1 of this slot, and a case that switches expects
// FindLinkedSlot to report this same slot.
constexpr std::size_t kLauncherSlot = 2;
// 1 << 20 is 1,048,576 bytes. A launcher of exactly this size must still resolve and one byte more
// must not, so this is the size boundary the cases test.
constexpr std::size_t kMaxDesktopFileBytes = 1 << 20;

// A folder of programs and launchers in the test's own home: bin/ is the
// search path; bin/tool is a symbolic link to lib/tool-real, as distributions
// install many programs.
class ProgramLinkResolverTest : public ::testing::Test {
protected:
    // The links folder is removed and rebuilt for every test. Leftovers such as apps/game-shortcut
    // would otherwise remain, and create_symlink throws when its link path already exists.
    void SetUp() override {
        const char* home = std::getenv("HOME");
        ASSERT_NE(home, nullptr);
        root_ = fs::path(home) / "links";
        fs::remove_all(root_);
        for (const char* folder : {"bin", "lib", "opt/My Games", "apps"})
            fs::create_directories(root_ / folder);
        program("lib/tool-real");
        program("bin/prog");
        program("opt/My Games/run");
        // The link holds the absolute path of lib/tool-real. Cases that reach the program through
        // bin/tool, or by the bare name tool on the search path, therefore expect the tool-real
        // foreground.
        fs::create_symlink(at("lib/tool-real"), at("bin/tool"));
    }

    fs::path at(std::string_view relative) const { return root_ / relative; }
    std::string path(std::string_view relative) const { return at(relative).string(); }

    // The file is written in binary mode so that the random bytes and exact sizes of the cases
    // reach the disk unchanged.
    void write(const fs::path& file, std::string_view bytes) const {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Each program is a bare shebang script given owner read, write and execute permissions.
    void program(std::string_view relative) const {
        write(at(relative), "#!/bin/sh\n");
        fs::permissions(at(relative), fs::perms::owner_all);
    }

    // Bare Exec names are looked up only in bin, never in the system's own search path.
    ProgramLinks resolve(const ProfileLinks& links) const {
        return ResolveProgramLinks(links, path("bin"));
    }

    fs::path root_;
};

// The foreground program: its file name and its file.
struct Foreground {
    std::string name;
    fs::path executable;
};

// switches is true when the launcher should make FindLinkedSlot match kLauncherSlot for this
// foreground, and false when it should match no slot.
struct LauncherCase {
    const char* what;
    std::optional<std::string> text; // empty: no file at all
    Foreground foreground;
    bool switches;
};

// Every case except Type=Link and no Type gets this header. It is 43 bytes long, and its Name=Game
// must not be taken as the program.
std::string application(std::string_view keys) {
    return "[Desktop Entry]\nType=Application\nName=Game\n" + std::string(keys);
}

// The fixed seed 7 gives the same bytes on every run. Each byte keeps the low 8 bits of one
// mt19937 output.
std::string garbage(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// A launcher whose Exec runs `prog` through env after settings filling about `size` bytes.
std::string envSettingsOf(std::size_t size) {
    // Each pass adds 4 bytes to the Exec line until it reaches at least `size`. For 1,048,476 the
    // line ends at exactly that size, and with " prog\n" and the header the file is 1,048,525
    // bytes, 51 under the limit.
    std::string exec = "Exec=env";
    while (exec.size() < size)
        exec += " A=1";
    return application(exec + " prog\n");
}

// A launcher padded with comments to `size` bytes.
std::string paddedTo(std::size_t size) {
    // The 53-byte entry plus '#' is 54 bytes; resize pads it with 'x' to size - 1, and the newline
    // makes exactly `size`. A `size` below 55 would cut the entry instead of padding it.
    std::string text = application("Exec=prog\n");
    text += '#';
    text.resize(size - 1, 'x');
    return text + '\n';
}

// Several launcher texts appear twice: once with the program that should match, and once with a
// wrong candidate (env itself, a word of a quoted path, the launcher's name) that must not match.
TEST_F(ProgramLinkResolverTest, ALauncherNamesTheProgramItsExecStarts) {
    const Foreground tool{"tool-real", at("lib/tool-real")};
    const Foreground prog{"prog", at("bin/prog")};
    const std::vector<LauncherCase> cases = {
        {"absolute Exec: its file name",
         application("Exec=" + path("bin/prog") + " -x\n"),
         {"prog", "/usr/games/prog"},
         true},
        {"absolute Exec through a symbolic link: the file it leads to",
         application("Exec=" + path("bin/tool") + "\n"), tool, true},
        {"bare Exec found on the search path: the file it leads to",
         application("Exec=tool --x %U\n"), tool, true},
        {"bare Exec that is nowhere still names by file name",
         application("Exec=absent-game\n"),
         {"absent-game", "/usr/games/absent-game"},
         true},
        {"env A=b prog --flag %U: the program env runs",
         application("Exec=env A=b prog --flag %U\n"), prog, true},
        {"env A=b prog --flag %U: not env itself",
         application("Exec=env A=b prog --flag %U\n"),
         {"env", "/usr/bin/env"},
         false},
        {"quoted Exec with spaces",
         application("Exec=\"" + path("opt/My Games/run") + "\" --level 3\n"),
         {"run", at("opt/My Games/run")},
         true},
        {"quoted Exec with spaces: no word of the path is the program",
         application("Exec=\"" + path("opt/My Games/run") + "\" --level 3\n"),
         {"My", "/usr/bin/My"},
         false},
        {"TryExec only", application("TryExec=tool\n"), tool, true},
        {"TryExec is not used when Exec names a program", application("Exec=prog\nTryExec=tool\n"),
         tool, false},
        {"the launcher's own name is not the program",
         application("Exec=prog\n"),
         {"game", "/usr/games/game"},
         false},
        {"Type=Link", "[Desktop Entry]\nType=Link\nURL=file:///usr/bin/prog\nExec=prog\n", prog,
         false},
        {"no Type", "[Desktop Entry]\nExec=prog\n", prog, false},
        {"no Exec", application(""), prog, false},
        {"missing file", std::nullopt, {"game", "/usr/games/game"}, false},
        {"garbage bytes", garbage(4096), prog, false},
        {"a good entry followed by garbage", application("Exec=prog\n") + garbage(512), prog, true},
        {"a program that is not UTF-8",
         application("Exec=/opt/\xff\xfe\n"),
         {"\xff\xfe", "/opt/\xff\xfe"},
         false},
        {"1 MiB is still a desktop file", paddedTo(kMaxDesktopFileBytes), prog, true},
        {"more than 1 MiB is not", paddedTo(kMaxDesktopFileBytes + 1), prog, false},
        {"a launcher of nearly 1 MiB of env settings", envSettingsOf(kMaxDesktopFileBytes - 100),
         prog, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const LauncherCase& c = cases[i];
        SCOPED_TRACE(c.what);
        // A numbered file per case means a missing-file case never finds the text an earlier case
        // wrote.
        const fs::path launcher = at("apps") / ("game" + std::to_string(i) + ".desktop");
        if (c.text)
            write(launcher, *c.text);
        ProfileLinks links{};
        // The link field is UTF-16, so the UTF-8 path is converted before it is stored.
        setFieldText(links[kLauncherSlot][1], utf8ToUtf16(launcher.string()));
        const LinkedSlotMatch match =
            FindLinkedSlot(resolve(links), c.foreground.name, c.foreground.executable);
        // Cases that switch expect exactly kLauncherSlot; all other cases expect no slot at all.
        EXPECT_EQ(match.slot, c.switches ? std::optional(kLauncherSlot) : std::nullopt);
    }
}

TEST_F(ProgramLinkResolverTest, OrdinaryLinksStayAsStored) {
    write(at("apps/game.desktop"), application("Exec=prog\n"));
    // The shortcut has no .desktop extension. The final check expects it to be resolved as a
    // launcher through its link all the same.
    fs::create_symlink(at("apps/game.desktop"), at("apps/game-shortcut"));
    ProfileLinks links{};
    setFieldText(links[1][0], u"C:\\Games\\RUN.EXE");
    setFieldText(links[1][1], utf8ToUtf16(path("bin/tool"))); // a program, even through a link
    setFieldText(links[2][0], u"steam");
    setFieldText(links[3][4], u"C:\\Games\\game.desktop"); // a launcher with no file here
    setFieldText(links[4][0], utf8ToUtf16(path("apps/game-shortcut")));

    // LinksByFileName gives the unresolved reading of the same links; the loop compares resolve's
    // result against it place by place.
    const ProgramLinks stored = LinksByFileName(links);
    const ProgramLinks resolved = resolve(links);
    using Place = std::pair<std::size_t, std::size_t>;
    // Place 0/3 is an empty field. Like the ordinary links, it must keep its stored program and
    // gain no canonical path.
    for (const auto& [slot, link] : {Place{1, 0}, Place{1, 1}, Place{2, 0}, Place{0, 3}}) {
        SCOPED_TRACE(std::to_string(slot) + "/" + std::to_string(link));
        EXPECT_EQ(resolved[slot][link].program, stored[slot][link].program);
        EXPECT_EQ(resolved[slot][link].canonicalPath, fs::path());
    }
    // The test expects the name run to match the Windows-style path RUN.EXE stored in slot 1.
    EXPECT_EQ(FindLinkedSlot(resolved, "run").slot, 1u);
    // A link to a program is compared by its own name, not its target's.
    EXPECT_EQ(FindLinkedSlot(resolved, "tool-real", at("lib/tool-real")).slot, std::nullopt);
    // The launcher path at 3/4 has no file here, so it is neither resolved nor matched by its own
    // file name.
    EXPECT_EQ(FindLinkedSlot(resolved, "game.desktop").slot, std::nullopt);
    // A symbolic link to a launcher is the launcher.
    EXPECT_EQ(FindLinkedSlot(resolved, "prog", at("bin/prog")).slot, 4u);
}

} // namespace
} // namespace vornik
