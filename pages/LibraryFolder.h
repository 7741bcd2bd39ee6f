#pragma once

#include <filesystem>

namespace vornik {

// The folder of the file this library was loaded from, ending with a
// separator: the page's skins and description files lie beside it.
[[nodiscard]] std::filesystem::path libraryFolder();

} // namespace vornik
