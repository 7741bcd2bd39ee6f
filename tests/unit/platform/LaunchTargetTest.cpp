/*
 * Drives ResolveLaunchTarget over a scratch tree under HOME that holds executables, a plain
 * document, symbolic links and desktop entries, and compares the kind, program, arguments and
 * working folder it returns. The fixture rebuilds the tree before each test, and its helpers write
 * files, make them executable or link them. The cases cover link chains and loops, the " (x86)"
 * fallback for link and Exec targets, and how desktop Exec lines are split. They also cover
 * Windows separators, lookup of a bare name in PATH only, and inputs that must give nothing.
 */
#include "platform/LaunchTarget.h"

#include "base/Utf16.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

namespace fs = std::filesystem;
using Kind = LaunchTarget::Kind;

// A folder of programs, documents, links and desktop files, built fresh for
// each test inside its own temporary home.
class LaunchTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        ASSERT_NE(home, nullptr);
        root_ = fs::path(home) / "launch";
        // Everything from an earlier test is removed first, because create_symlink throws when the
        // link already exists and stale files could change the results.
        fs::remove_all(root_);
        fs::create_directories(root_ / "Program Files" / "Game");
        fs::create_directories(root_ / "Program Files (x86)" / "Old");
        fs::create_directories(root_ / "bin");
        program("Program Files/Game/run");
        program("Program Files (x86)/Old/old");
        program("bin/tool");
        write("readme.txt", "text");
        // data.exe is left without execute permission, so its .exe name alone must not make it a
        // program.
        write("Program Files/Game/data.exe", "not executable here");
    }

    fs::path at(std::string_view relative) const { return root_ / relative; }

    void write(std::string_view relative, std::string_view text) const {
        std::ofstream(at(relative), std::ios::binary) << text;
    }
    void program(std::string_view relative) const {
        write(relative, "#!/bin/sh\n");
        // owner_all gives the owner read, write and execute, and the cases expect files made this
        // way to come back as Program.
        fs::permissions(at(relative), fs::perms::owner_all);
    }
    void link(std::string_view relative, const fs::path& target) const {
        fs::create_symlink(target, at(relative));
    }

    // Paths are written as UTF-8 and converted to the UTF-16 text that ResolveLaunchTarget takes.
    std::optional<LaunchTarget> resolve(const std::string& path) const {
        return ResolveLaunchTarget(utf8ToUtf16(path));
    }

    fs::path root_;
};

struct Expected {
    Kind kind;
    std::string program;
    // The empty defaults mean no arguments and no working folder, which is what plain files and
    // links are expected to give.
    std::vector<std::string> arguments = {};
    std::string workingFolder = {};
};

TEST_F(LaunchTargetTest, ResolvesLinksDesktopFilesAndX86Paths) {
    link("run-link", at("Program Files/Game/run"));
    // The target is relative, so it has to be taken from root_, the link's folder, not from the
    // current folder.
    link("relative-link", "Program Files/Game/run");
    link("chained-link", at("run-link"));
    // A target that exists only without " (x86)", and one that exists with it.
    link("moved-link", at("Program Files (x86)/Game/run"));
    link("x86-link", at("Program Files (x86)/Old/old"));
    // Exec quotes the program path because the path holds a space, %U is a field code that the
    // expected arguments leave out, and Path becomes the working folder.
    write("game.desktop", "[Desktop Entry]\nType=Application\nPath=/opt/game\n"
                          "Exec=\"" +
                              at("Program Files/Game/run").string() + "\" --level 3 %U\n");
    write("moved.desktop",
          "[Desktop Entry]\nExec=\"" + at("Program Files (x86)/Game/run").string() + "\"\n");
    // The Exec program has no slash, and its "(x86)" is a separate argument that the case expects
    // to come through untouched.
    write("bare.desktop", "[Desktop Entry]\nExec=tool (x86) %f\n");
    // A Type=Link entry names a URL, which is expected back as a Document.
    write("site.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org/\n");
    link("desktop-link", at("game.desktop"));

    const std::string run = at("Program Files/Game/run").string();
    struct Case {
        const char* what;
        std::string path;
        std::optional<Expected> expected;
    };
    const std::vector<Case> cases = {
        {"executable file is started", run, Expected{Kind::Program, run}},
        {"file that is not executable is opened", at("readme.txt"),
         Expected{Kind::Document, at("readme.txt")}},
        {"a .exe without execute permission is a document", at("Program Files/Game/data.exe"),
         Expected{Kind::Document, at("Program Files/Game/data.exe")}},
        {"folder is opened", at("bin"), Expected{Kind::Document, at("bin")}},
        {"symbolic link gives its target", at("run-link"), Expected{Kind::Program, run}},
        {"relative link target is taken from the link's folder", at("relative-link"),
         Expected{Kind::Program, run}},
        {"links are followed to the end", at("chained-link"), Expected{Kind::Program, run}},
        {"missing link target under (x86) comes from the same place without it", at("moved-link"),
         Expected{Kind::Program, run}},
        {"existing target under (x86) is kept", at("x86-link"),
         Expected{Kind::Program, at("Program Files (x86)/Old/old")}},
        {"a plain path is not a shortcut: no (x86) rule", at("Program Files (x86)/Game/run"),
         std::nullopt},
        {"desktop file gives Exec's program, arguments and Path", at("game.desktop"),
         Expected{Kind::Program, run, {"--level", "3"}, "/opt/game"}},
        {"desktop file through a link", at("desktop-link"),
         Expected{Kind::Program, run, {"--level", "3"}, "/opt/game"}},
        {"missing Exec program under (x86) loses it", at("moved.desktop"),
         Expected{Kind::Program, run}},
        {"bare Exec program is left for PATH, arguments untouched", at("bare.desktop"),
         Expected{Kind::Program, "tool", {"(x86)"}}},
        {"link entry opens its URL", at("site.desktop"),
         Expected{Kind::Document, "https://example.org/"}},
        {"Windows separators", root_.string() + "\\Program Files\\Game\\run",
         Expected{Kind::Program, run}},
        {"missing file", at("nothing/run"), std::nullopt},
        {"empty path", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto target = resolve(c.path);
        // ASSERT_EQ ends the whole test at the first case whose presence differs, so the fields
        // below are never read from an empty optional.
        ASSERT_EQ(target.has_value(), c.expected.has_value());
        if (!target)
            continue;
        EXPECT_EQ(target->kind, c.expected->kind);
        EXPECT_EQ(target->program, c.expected->program);
        EXPECT_EQ(target->arguments, c.expected->arguments);
        EXPECT_EQ(target->workingFolder, c.expected->workingFolder);
    }
}

TEST_F(LaunchTargetTest, BrokenShortcutsGiveNothing) {
    write("no-exec.desktop", "[Desktop Entry]\nType=Application\nName=Game\n");
    write("folder.desktop", "[Desktop Entry]\nType=Directory\nExec=game\n");
    write("unclosed.desktop", "[Desktop Entry]\nExec=\"game\n");
    // 2 << 20 is 2097152 filler bytes after a valid Exec line, so the expected nothing can only
    // come from the file's size.
    std::ofstream(at("huge.desktop")) << "[Desktop Entry]\nExec=game\n"
                                      << std::string(2 << 20, '#');
    // loop-a and loop-b point at each other, so link following must stop instead of running
    // forever.
    link("loop-a", at("loop-b"));
    link("loop-b", at("loop-a"));
    link("dangling", at("gone"));
    for (const char* name : {"no-exec.desktop", "folder.desktop", "unclosed.desktop",
                             "huge.desktop", "loop-a", "dangling"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(resolve(at(name)), std::nullopt);
    }
}

TEST_F(LaunchTargetTest, BareNameIsFoundInPathOnly) {
    // The current folder holds a "tool" too; it must not be the one started.
    const fs::path before = fs::current_path();
    fs::current_path(at("Program Files/Game"));
    program("Program Files/Game/tool");
    ::setenv("PATH", (":" + at("bin").string()).c_str(), 1);
    const auto tool = resolve("tool");
    // run exists only in the current folder and not in bin, so it must not be found.
    const auto missing = resolve("run");
    // The current folder belongs to the whole process, so it is restored before any assertion can
    // end the test early.
    fs::current_path(before);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->kind, Kind::Program);
    EXPECT_EQ(tool->program, at("bin/tool"));
    EXPECT_EQ(missing, std::nullopt);
}

TEST_F(LaunchTargetTest, PathWithNulUnitsGivesNothing) {
    // The part before the NUL unit names an existing program, so the expected nothing comes from
    // the embedded NUL alone.
    const std::u16string path = utf8ToUtf16(at("Program Files/Game/run").string()) + u'\0' + u"x";
    EXPECT_EQ(ResolveLaunchTarget(path), std::nullopt);
}

} // namespace
} // namespace vornik
