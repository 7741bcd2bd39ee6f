#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vornik {

// The folder of the running program, ending with a separator; the suite's
// helper programs, skins and description files lie beside it.
[[nodiscard]] std::filesystem::path programFolder();

// One of the suite's programs as a plug-in in a device folder finds it:
// beside the program that loaded the plug-in (the configurator, in the build
// tree as installed), else in the installed program folder seen from the
// device folder (lib/vornik/devices/<key>/ beside lib/vornik/bin/), else in
// the device folder itself. Nothing when none of them holds it.
[[nodiscard]] std::optional<std::filesystem::path>
findSuiteProgram(std::string_view name, const std::filesystem::path& hostProgramFolder,
                 const std::filesystem::path& deviceFolder);

} // namespace vornik
