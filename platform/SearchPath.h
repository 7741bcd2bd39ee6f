#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vornik {

// The folders programs are looked up in: PATH as this process has it, or the
// usual folders when it is unset.
[[nodiscard]] std::string ProgramSearchPath();

// A regular file this process may execute.
[[nodiscard]] bool IsExecutableFile(const std::filesystem::path& path);

// A program named without a folder, looked up along `searchPath` (folders
// separated by ':'): the first executable file of that name. Empty entries,
// which mean the current folder, are skipped: a service must not start or
// match whatever lies in the folder it happens to run in.
[[nodiscard]] std::optional<std::filesystem::path> FindInSearchPath(std::string_view name,
                                                                    std::string_view searchPath);

} // namespace vornik
