// Finding the installed application of a window known only by its app id.
#include "foreground/InstalledApplications.h"

#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

using namespace vornik;
namespace fs = std::filesystem;

namespace {

// Writes a minimal desktop entry: the group header, Type and Name, then the caller's extra lines.
// Type defaults to Application, so a test passes "Link" to write an entry the search has to
// reject.
void writeEntry(const fs::path& file, std::string_view body,
                std::string_view type = "Application") {
    // Creates every missing parent first, so entries in nested folders such as system-apps/kde can
    // be written; otherwise the ofstream would fail to open and nothing would be written.
    fs::create_directories(file.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before any search reads it.
    std::ofstream(file) << "[Desktop Entry]\nType=" << type << "\nName=Test\n" << body << "\n";
}

} // namespace

TEST(InstalledApplications, TheFirstRuleThatFindsAnApplicationDecides) {
    const fs::path home = fs::path(qPrintable(qEnvironmentVariable("HOME")));
    const fs::path user = home / "user-apps";
    const fs::path system = home / "system-apps";
    // The same desktop file name sits in both the user and the system folder; the user folder
    // comes first in the list, so "org.example.Writer" is expected to give this Exec's program.
    writeEntry(user / "org.example.Writer.desktop", "Exec=/opt/writer/bin/writer --new %U");
    writeEntry(system / "org.example.Writer.desktop", "Exec=system-writer");
    // A file in a subfolder is expected to get the id "kde-konsole", with the subfolder and file
    // name joined by a dash.
    writeEntry(system / "kde" / "konsole.desktop", "Exec=konsole");
    writeEntry(system / "gimp.desktop", "Exec=gimp-2.10 %U\nStartupWMClass=Gimp-2.10");
    // The expected program is /usr/lib/calc/calc-bin, not env, so a leading env and its
    // assignments must be skipped before the program is taken.
    writeEntry(system / "calc.desktop", "Exec=env LANG=C /usr/lib/calc/calc-bin");
    writeEntry(system / "tool.desktop", "TryExec=/usr/bin/toolbox\nExec=");
    writeEntry(system / "Player.desktop", "Exec=mediaplayer");
    writeEntry(system / "site.desktop", "URL=https://example.org", "Link");
    // The last folder is never created, and the search must still find entries in the other two.
    const std::vector<fs::path> folders = {user, system, home / "missing"};

    // The cases run through the rules in order: exact desktop id, StartupWMClass, the name of
    // Exec's program (its path kept and %U dropped), TryExec's name when Exec is empty, and last
    // the same again without regard to case. "player" finds only "Player", and "GIMP-2.10" finds
    // gimp through its StartupWMClass.
    const struct {
        const char* appId;
        const char* desktopId; // empty: none found
        const char* program = "";
    } cases[] = {
        {"org.example.Writer", "org.example.Writer", "/opt/writer/bin/writer"}, // the user's file
        {"kde-konsole", "kde-konsole", "konsole"},                              // a subfolder's id
        {"Gimp-2.10", "gimp", "gimp-2.10"},                                     // StartupWMClass
        {"calc-bin", "calc", "/usr/lib/calc/calc-bin"}, // Exec's program name
        {"writer", "org.example.Writer", "/opt/writer/bin/writer"},
        {"toolbox", "tool", "/usr/bin/toolbox"}, // TryExec's name
        {"player", "Player", "mediaplayer"},     // then without regard to case
        {"GIMP-2.10", "gimp", "gimp-2.10"},
        {"site", ""}, // not an application
        {"org.example.Unknown", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const auto found = FindApplicationByAppId(c.appId, folders);
        // An empty desktopId marks a case where nothing may be found, including the Link entry and
        // the empty app id.
        if (std::string_view(c.desktopId).empty()) {
            EXPECT_EQ(found, std::nullopt) << c.appId;
            continue;
        }
        // ASSERT ends the test here, so the dereferences below never touch an empty optional.
        ASSERT_TRUE(found) << c.appId;
        EXPECT_EQ(found->desktopId, c.desktopId) << c.appId;
        EXPECT_EQ(found->program, c.program) << c.appId;
    }
}

TEST(InstalledApplications, FoldersFollowTheXdgVariables) {
    qputenv("XDG_DATA_HOME", "/home/someone/data");
    // The empty entry between the two colons is expected to be dropped. Each remaining folder gets
    // "applications" appended, and XDG_DATA_HOME comes before them.
    qputenv("XDG_DATA_DIRS", "/usr/share::/opt/share");
    EXPECT_EQ(ApplicationFolders(),
              (std::vector<fs::path>{"/home/someone/data/applications", "/usr/share/applications",
                                     "/opt/share/applications"}));
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    qputenv("HOME", "/home/someone");
    // With both variables unset, the expected folders are the XDG defaults: HOME/.local/share
    // first, then /usr/local/share and /usr/share, each with "applications" appended.
    EXPECT_EQ(ApplicationFolders(),
              (std::vector<fs::path>{"/home/someone/.local/share/applications",
                                     "/usr/local/share/applications", "/usr/share/applications"}));
}
