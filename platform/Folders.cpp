/*
 * Finds the running program's folder through the /proc/self/exe link, and searches three folders
 * in a fixed order for a suite program, returning the first regular file found.
 */
#include "Folders.h"

#include <array>
#include <system_error>

namespace vornik {

std::filesystem::path programFolder() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the working folder is used instead; appending an empty part
    // leaves the trailing separator.
    if (error)
        return std::filesystem::current_path(error) / "";
    return program.parent_path() / "";
}

std::optional<std::filesystem::path>
findSuiteProgram(std::string_view name, const std::filesystem::path& hostProgramFolder,
                 const std::filesystem::path& deviceFolder) {
    const std::array candidates = {hostProgramFolder / name,
                                   deviceFolder / ".." / ".." / "bin" / name, deviceFolder / name};
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        // A query error counts as absent, so the search simply moves on to the next candidate.
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.lexically_normal();
    }
    return std::nullopt;
}

} // namespace vornik
