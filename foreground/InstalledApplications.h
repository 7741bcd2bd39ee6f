#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vornik {

// Where installed applications' desktop files lie, most important first:
// $XDG_DATA_HOME/applications (default ~/.local/share), then each
// $XDG_DATA_DIRS folder's (default /usr/local/share:/usr/share).
[[nodiscard]] std::vector<std::filesystem::path> ApplicationFolders();

// An installed application as a window's app id names it.
struct InstalledApplication {
    std::string desktopId; // "org.example.Writer" for .../applications/org.example.Writer.desktop
    std::filesystem::path desktopFile;
    std::string program; // what its Exec starts (DesktopEntryProgram), a path or a bare name
};

// The application whose windows carry `appId`, by the first rule that finds
// one: its desktop-file id, its StartupWMClass, the file name of the program
// its Exec (or TryExec) names; then the same rules without regard to ASCII
// case. Within a rule, the earlier folder wins, as a user's own file hides
// the system's. Files of subfolders have ids joined with '-'.
[[nodiscard]] std::optional<InstalledApplication>
FindApplicationByAppId(std::string_view appId, std::span<const std::filesystem::path> folders);

} // namespace vornik
