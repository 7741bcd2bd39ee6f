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
// profile file) so that the list is complete afterwards.
void ReadProfileList(const std::filesystem::path& dataFolder, IniFile& config,
                     ProfileList& profiles);

} // namespace vornik
