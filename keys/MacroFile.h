#pragma once

#include "keys/MacroData.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace vornik {

inline constexpr std::u16string_view kMacroSettingSection = u"Setting";
inline constexpr std::u16string_view kMacroFilePathKey = u"MacroFilePath";
inline constexpr std::u16string_view kMacroCountKey = u"Count";
inline constexpr std::u16string_view kMacroSettingKeyPrefix = u"MacroSetting_";
inline constexpr std::u16string_view kMacroFolderName = u"Macros";
inline constexpr std::u16string_view kMacroFileExtension = u".macro";

// The macro file of a macro name in the data folder: Macros/<name>.macro.
// Nothing when the name cannot be a file name (empty, a path separator, a
// NUL, "." or "..").
[[nodiscard]] std::optional<std::filesystem::path>
macroFilePath(const std::filesystem::path& dataFolder, std::u16string_view name);

// Writes the record of a macro to the file at path: in section "Setting" its
// own path, the event count and the event area (MacroSetting_0), keeping any
// other content of an existing file. Writes nothing when the folder does not
// exist (it is never created) or the file cannot be read or written; the
// result says whether the file now holds the macro.
bool WriteMacroFile(const std::filesystem::path& path, const MacroData& macro);

} // namespace vornik
