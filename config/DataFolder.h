#pragma once

#include <filesystem>

namespace vornik {

// All per-user state lives in `DataFolder`: $XDG_CONFIG_HOME/VORNIK (default
// ~/.config/VORNIK), holding config.ini and Profiles/.
[[nodiscard]] std::filesystem::path DataFolder();

// The user's configuration folder followed by sub (a relative path such as
// "VORNIK" or "VORNIK/Profiles"), after creating every missing level of it.
// Failures are not reported: later writes below a missing folder fail quietly.
std::filesystem::path EnsureDataFolder(const std::filesystem::path& sub);

// The same below any base folder.
void createFolderLevels(const std::filesystem::path& base, const std::filesystem::path& sub);

} // namespace vornik
