#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornik {

// What a desktop file (the launcher files of Linux desktops, our stand-in for
// shell shortcuts) says to start. Only its [Desktop Entry] group counts;
// localised keys ("Name[de]") are ignored, and a key given twice takes its
// last value, as the desktops' own reader does.
struct DesktopEntry {
    std::string type; // "Application", "Link", ...; empty when missing
    std::vector<std::string>
        command;                // Exec: program then arguments; empty when missing or malformed
    std::string tryExec;        // TryExec: a program the entry needs, a path or a bare name
    std::string url;            // URL of a "Link" entry
    std::string workingFolder;  // Path: the folder to start the program in
    std::string icon;           // Icon: a theme icon name or an absolute file path
    std::string startupWmClass; // StartupWMClass: the class (or app id) of the program's windows
};

// Reads a desktop file's text (UTF-8). desktopFile is where it lies, for %k.
[[nodiscard]] DesktopEntry ParseDesktopEntry(std::string_view text, std::string_view desktopFile);

// Whether a path names a desktop file: its extension is ".desktop" in any case.
[[nodiscard]] bool HasDesktopFileExtension(const std::filesystem::path& path);

// Reads and parses a desktop file. Empty when it is missing, unreadable, not a
// regular file, or too large to be one (over 1 MiB).
[[nodiscard]] std::optional<DesktopEntry> ReadDesktopFile(const std::filesystem::path& file);

// The fields an Exec line may refer to.
struct ExecFields {
    std::string_view icon;        // %i
    std::string_view name;        // %c
    std::string_view desktopFile; // %k
};

// Splits an Exec value (after the file's own escapes are undone) into program
// and arguments by the desktop files' quoting rules and expands its field
// codes. Nothing is started with files, so the file and URL codes (%f %F %u
// %U) drop out. Empty when the line is malformed (an unclosed quote) or names
// no program.
[[nodiscard]] std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec,
                                                                    const ExecFields& fields);

} // namespace vornik
