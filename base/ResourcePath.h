#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vornik {

// Finds `relative` below `base` the way a case-insensitive file system
// would: the exact path when it exists, else each component matched without
// regard to ASCII case. Names read from description files may use `\` or `/`.
// Nothing when no such file or folder exists.
[[nodiscard]] std::optional<std::filesystem::path> findResource(const std::filesystem::path& base,
                                                                std::string_view relative);

} // namespace vornik
