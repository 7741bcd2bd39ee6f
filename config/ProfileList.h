#pragma once

#include "config/ProfileIconInfo.h"
#include "config/SettingInfo.h"

#include <array>
#include <filesystem>

namespace vornik {

class IniFile;

using ProfileList = std::array<tagPROFILE_ICONINFO, kProfileSlotCount>;

// Reads the six profile list entries from config.ini. A slot without an entry
// keeps its current one, which is written to config.ini (and its name into its
// profile file, once the Profiles folder exists) so that the list is complete
// afterwards. False when that repair could not be saved.
[[nodiscard]] bool ReadProfileList(const std::filesystem::path& dataFolder, IniFile& config,
                                   ProfileList& profiles);

} // namespace vornik
