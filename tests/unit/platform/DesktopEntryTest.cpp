/*
 * Feeds desktop-file text to ParseDesktopEntry and checks the command, type, URL, working folder
 * and icon it returns. The command cases cover splitting and quoting of Exec, field codes, which
 * group and keys are read, and inputs that yield no command.
 */
#include "platform/DesktopEntry.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using Command = std::vector<std::string>;

// text is the whole file; an empty command means no usable Exec was found.
struct EntryCase {
    const char* what;
    std::string_view text;
    Command command;
};

TEST(DesktopEntryTest, ExecLineBecomesProgramAndArguments) {
    // %f, %F, %u, %U and %D vanish, even inside a word. An unknown code such as %x is removed. %k
    // becomes the path given as the second argument, and %c the unlocalised Name. Within the first
    // [Desktop Entry] group the last unlocalised Exec wins, and a later group of the same name is
    // ignored. An unclosed quote, a line of codes only or an empty program gives no command.
    const std::vector<EntryCase> cases = {
        {"plain words",
         "[Desktop Entry]\nType=Application\nExec=/usr/bin/game --fullscreen -w 2\n",
         {"/usr/bin/game", "--fullscreen", "-w", "2"}},
        {"quoted words keep spaces and escaped quote, backquote, dollar and backslash",
         R"([Desktop Entry]
Exec="/opt/My Game/run" "say \\"hi\\" \\`x\\` \\$HOME \\\\" "" tail
)",
         {"/opt/My Game/run", R"(say "hi" `x` $HOME \)", "", "tail"}},
        {"\\s of the file's escapes is a space inside quotes",
         "[Desktop Entry]\nExec=\"/opt/My\\sGame/run\"\n",
         {"/opt/My Game/run"}},
        {"shell-style escaped space outside quotes",
         "[Desktop Entry]\nExec=/opt/My\\ Game/run\n",
         {"/opt/My Game/run"}},
        {"file and URL codes drop out, %% is a percent sign",
         "[Desktop Entry]\nExec=game %U %f --file=%u 100%% %F %D\n",
         {"game", "--file=", "100%"}},
        {"%i gives --icon and the icon, %c the name, %k the file",
         "[Desktop Entry]\nName=Big Game\nName[de]=Grosses Spiel\nIcon=big\nExec=game %i "
         "--title=%c %k\n",
         {"game", "--icon", "big", "--title=Big Game", "/apps/game.desktop"}},
        {"%i without an icon gives nothing", "[Desktop Entry]\nExec=game %i\n", {"game"}},
        {"unknown code is removed", "[Desktop Entry]\nExec=game -%x- %x\n", {"game", "--"}},
        {"only the [Desktop Entry] group counts",
         "[Desktop Action Edit]\nExec=editor\n[Desktop Entry]\nExec=game\n[Desktop Action New]\n"
         "Exec=other\n[Desktop Entry]\nExec=second\n",
         {"game"}},
        {"localised keys are ignored",
         "[Desktop Entry]\nExec[de]=falsch\nExec=game\nExec[fr]=faux\n",
         {"game"}},
        {"comments, CRLF, blanks around '=', last of a repeated key",
         "# launcher\r\n[Desktop Entry]\r\n  Exec = first\r\nExec\t=  game   -x  \r\n",
         {"game", "-x"}},
        {"missing Exec", "[Desktop Entry]\nType=Application\nName=Game\n", {}},
        {"Exec outside any group", "Exec=game\n[Desktop Entry]\nName=Game\n", {}},
        {"unclosed quote", "[Desktop Entry]\nExec=\"/opt/game --x\n", {}},
        {"only field codes, no program", "[Desktop Entry]\nExec=%U\n", {}},
        {"empty program", "[Desktop Entry]\nExec=\"\" game\n", {}},
        {"not a desktop file at all",
         "\x7f"
         "ELF\x02\x01\x01\0\0\0",
         {}},
    };
    for (const EntryCase& c : cases) {
        // SCOPED_TRACE labels any failure with the case's description.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseDesktopEntry(c.text, "/apps/game.desktop").command, c.command);
    }
}

TEST(DesktopEntryTest, TypeUrlAndWorkingFolder) {
    const DesktopEntry link = ParseDesktopEntry(
        "[Desktop Entry]\nType=Link\nURL=https://example.org/a b\n", "/x.desktop");
    EXPECT_EQ(link.type, "Link");
    EXPECT_EQ(link.url, "https://example.org/a b");
    EXPECT_TRUE(link.command.empty());

    const DesktopEntry app = ParseDesktopEntry(
        "[Desktop Entry]\nType=Application\nPath=/opt/game\nExec=./run\n", "/x.desktop");
    EXPECT_EQ(app.type, "Application");
    EXPECT_EQ(app.workingFolder, "/opt/game");
    EXPECT_EQ(app.command, Command{"./run"});
}

TEST(DesktopEntryTest, IconIsTheUnlocalisedIconKey) {
    // Icon[de] is passed over for Icon. A path is kept as it is, and a file with no Icon key gives
    // an empty string.
    EXPECT_EQ(
        ParseDesktopEntry("[Desktop Entry]\nIcon[de]=spiel\nIcon=game\nExec=run\n", "/x.desktop")
            .icon,
        "game");
    EXPECT_EQ(ParseDesktopEntry("[Desktop Entry]\nIcon=/opt/game/game.png\n", "/x.desktop").icon,
              "/opt/game/game.png");
    EXPECT_EQ(ParseDesktopEntry("[Desktop Entry]\nExec=run\n", "/x.desktop").icon, "");
}

} // namespace
} // namespace vornik
