#pragma once

#include "config/ProfileDefaults.h"
#include "config/SettingInfo.h"

#include <filesystem>

namespace vornik {

// The forced reload of the active slot: clears `active` the side's way, reads
// the slot's profile file into it and repairs its lighting. Used when the
// settings are loaded and whenever the service makes a slot active. False
// when the file could not be created or named (ReadProfileFile).
bool ReadActiveProfile(const std::filesystem::path& dataFolder, SETTING_INFO& settings,
                       ConfigSide side);

} // namespace vornik
