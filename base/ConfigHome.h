#pragma once

#include <filesystem>

namespace vornik {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, otherwise $HOME/.config (the home folder from the password database
// when HOME is unset). Empty when no home folder can be found.
[[nodiscard]] std::filesystem::path userConfigHome();

// The user's cache folder by the same rules: $XDG_CACHE_HOME, else $HOME/.cache.
[[nodiscard]] std::filesystem::path userCacheHome();

} // namespace vornik
