#pragma once

#include "config/ProfileData.h"
#include "config/SettingInfo.h"

#include <array>
#include <filesystem>

namespace vornik {

// The programs linked to each of the six slots, as the service keeps them for
// switching profiles when a linked program comes to the foreground.
using ProfileLinks = std::array<LinkExeList, kProfileSlotCount>;

// The service's LoadSettings: the settings as LoadSettings builds them for the
// service, then the links of all six profiles. The service runs it at start-up
// (through LoadServiceConfiguration) and whenever it rereads its settings.
// False as for LoadSettings.
bool LoadServiceSettings(const std::filesystem::path& dataFolder, SETTING_INFO& settings,
                         ProfileLinks& links);

// Writes the factory profile of every slot whose profile file is missing or
// holds nothing but its name (creating the Profiles folder), the active slot's
// last. A file with any profile data is the user's and is never replaced.
// False when a file could not be written; the others are written all the same.
bool WriteDefaultProfileFiles(const std::filesystem::path& dataFolder,
                              const SETTING_INFO& settings);

// The service's start-up after `DataFolder` exists (EnsureDataFolder("VORNIK")):
// LoadServiceSettings, then, when the active slot's profile file is missing or
// holds nothing but its name (as on a first start, or after one cut short),
// the default profile files, after which the active profile and the links are
// read again so that memory matches the files.
// False as for LoadSettings, and when a default profile file could not be
// written.
bool LoadServiceConfiguration(const std::filesystem::path& dataFolder, SETTING_INFO& settings,
                              ProfileLinks& links);

} // namespace vornik
