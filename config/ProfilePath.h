#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vornik {

// A profile name becomes a file name, so a name that could lead out of its
// folder (a separator of either kind, "." or "..", nothing at all) names no
// file: reads treat its file as missing and writes skip it.
[[nodiscard]] bool isSafeProfileName(std::u16string_view name);

// DataFolder/Profiles/<name>.ini, or folder/<name>.ini when a folder is given
// (profiles imported or exported by the pages); nothing for an unsafe name.
[[nodiscard]] std::optional<std::filesystem::path>
profileFilePath(const std::filesystem::path& dataFolder, std::u16string_view name,
                const std::filesystem::path& folder = {});

} // namespace vornik
