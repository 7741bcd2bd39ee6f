#pragma once

#include <filesystem>

namespace vornik {

// The folder of the running program, ending with a separator; the suite's
// helper programs, skins and description files lie beside it.
[[nodiscard]] std::filesystem::path programFolder();

} // namespace vornik
