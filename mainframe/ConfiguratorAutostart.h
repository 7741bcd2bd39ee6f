#pragma once

#include <filesystem>

namespace vornik {

// Whether the configurator opens at login: [Setting] UI_Autorun of config.ini
// in dataFolder, read as the settings read it (on when the key is missing and
// when the value lies outside 0 to 1). Without config.ini it is what the new
// file the service makes will say: off.
[[nodiscard]] bool AutorunWanted(const std::filesystem::path& dataFolder);

// The configurator's XDG autostart entry below the user's configuration
// folder ($XDG_CONFIG_HOME/autostart/vornik.desktop).
[[nodiscard]] std::filesystem::path AutostartEntryPath(const std::filesystem::path& configHome);

// Writes the autostart entry, which starts `program`, when autorun is on and
// removes it when it is off. False when the entry could not be written or
// removed, or when there is no configuration folder.
bool UpdateAutostartEntry(const std::filesystem::path& configHome, bool autorun,
                          const std::filesystem::path& program);

} // namespace vornik
