#pragma once

#include "config/ProfileData.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vornik {

// Profile files: DataFolder/Profiles/<name>.ini, or folder/<name>.ini when a
// folder is given. A name that could lead out of its folder names no file:
// reads leave the record as it is and writes do nothing (and return false).

// Loads a profile file into data. The file is created (holding its name) when
// missing, and named after the profile when it holds another name. Values
// that are missing or damaged leave their bytes as they were; the links are
// cleared first and the first four lighting bytes are zeroed. False when the
// file could not be created or named (what it holds is read all the same).
bool ReadProfileFile(const std::filesystem::path& dataFolder, std::u16string_view name,
                     const std::filesystem::path& folder, PROFILE_DATA& data);

// Loads a profile file from elsewhere (an import) as ReadProfileFile does,
// only reading it: a missing or foreign file is neither created nor renamed.
void ReadForeignProfileFile(const std::filesystem::path& file, PROFILE_DATA& data);

// Stores a whole profile: its name, the links, the lighting, the five colour
// sets and the key records, in one replacement of the file.
bool WriteProfileFile(const std::filesystem::path& dataFolder, std::u16string_view name,
                      const std::filesystem::path& folder, const PROFILE_DATA& data);

// Stores only the name, the lighting, colour set 0 and the colour set the
// lighting works with.
bool WriteProfileLighting(const std::filesystem::path& dataFolder, std::u16string_view name,
                          const std::filesystem::path& folder, const PROFILE_DATA& data);

// Stores one lighting value that the keyboard changed by itself (its effect,
// option or brightness): the file's LIGHT_INFO gets `light.*field` and keeps
// its other bytes, and nothing else in the file changes, so whatever a page
// saved there since stays. A file without a readable LIGHT_INFO gets all of
// `light`. False, writing nothing, when the file does not exist or cannot be
// saved.
bool WriteProfileLightValue(const std::filesystem::path& dataFolder, std::u16string_view name,
                            const std::filesystem::path& folder, const LIGHT_INFO& light,
                            std::uint8_t LIGHT_INFO::*field);

// Reads only the links of a profile file (cleared first; nothing is written).
void ReadProfileLinks(const std::filesystem::path& dataFolder, std::u16string_view name,
                      const std::filesystem::path& folder, LinkExeList& links);

} // namespace vornik
