#pragma once

#include "config/ProfileIconInfo.h"
#include "config/SettingInfo.h"

#include <array>
#include <filesystem>

namespace vornik {

class IniFile;

using ProfileList = std::array<tagPROFILE_ICONINFO, kProfileSlotCount>;

// The list before config.ini is read: slot n is entry n, "Profile n".
[[nodiscard]] ProfileList DefaultProfileList();

// Reads the six profile list entries from config.ini. A slot without an entry
// keeps its current one, which is written to config.ini (and its name into its
// profile file, once the Profiles folder exists) so that the list is complete
// afterwards. False when that repair could not be saved.
[[nodiscard]] bool ReadProfileList(const std::filesystem::path& dataFolder, IniFile& config,
                                   ProfileList& profiles);

// Stores a slot's entry in the config.ini section its [ProfileData] Mode
// value names; a slot without one gets entry number `slot`, recorded there.
// The entry's ProfileID is not used: the section number is written instead.
// Nothing is saved; false when a value could not be stored.
bool WriteProfileEntry(IniFile& config, std::size_t slot, const tagPROFILE_ICONINFO& entry);

// The list as the service reads it, for programs that only look: a slot
// without an entry shows the default one the service completes it with.
// Nothing is written.
[[nodiscard]] ProfileList ViewProfileList(const IniFile& config);

} // namespace vornik
