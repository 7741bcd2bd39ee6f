#pragma once

#include <filesystem>

namespace vornik {

// The folder of the running program, ending with a separator; the suite's
// helper programs, skins and description files lie beside it.
[[nodiscard]] std::filesystem::path programFolder();

// The per-user application-data folder: $XDG_CONFIG_HOME when it is an
// absolute path, else ~/.config. Not created here.
[[nodiscard]] std::filesystem::path appDataFolder();

} // namespace vornik
