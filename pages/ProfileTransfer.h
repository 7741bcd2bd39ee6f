#pragma once

#include "config/ProfileData.h"

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace vornik {

// Profiles carried in and out as files, and renamed in place.

// Copies the saved file of slot `slot`, "Profile <slot>" whatever the
// profile is called now, to `target`, replacing a file there. False, writing
// nothing, when that file does not exist or cannot be copied.
bool ExportProfileFile(const std::filesystem::path& dataFolder, std::size_t slot,
                       const std::filesystem::path& target);

// Reads a profile file the user chose into `data` (the file is only read),
// then makes its lighting valid: values out of range take slot 0's defaults
// and nameless colour sets become "DEFAULT" or "NEW" with no colours.
void ImportProfileFile(const std::filesystem::path& file, PROFILE_DATA& data);

// Renames the profile file of `slot` from `oldName` to `newName`: the file is
// copied to the new name and names itself so, the slot's entry in config.ini
// takes the new name (no icon, colour 0), and the old file goes. False when
// the new file or config.ini could not be written; the old file then stays.
bool RenameProfileFile(const std::filesystem::path& dataFolder, std::size_t slot,
                       std::u16string_view oldName, std::u16string_view newName);

} // namespace vornik
