#pragma once

#include "foreground/ForegroundWindow.h"

#include <filesystem>
#include <optional>
#include <span>

namespace vornik {

// What to link so that the service switches for `window`'s program, as it
// matches links: for a window whose owner's pid is known, the launcher of a
// Flatpak application, else the script an interpreter runs, else the program
// file the process runs; otherwise the installed launcher (among the desktop
// files of `applicationFolders`) that claims the window's app id or X class.
// Empty when nothing names the program.
[[nodiscard]] std::optional<std::filesystem::path>
ProgramToLink(const ForegroundWindow& window,
              std::span<const std::filesystem::path> applicationFolders);

} // namespace vornik
