/*
 * Looks up a program by bare name the way a shell does: through the PATH folders in order, taking
 * the first regular file this process may execute.
 */
#include "SearchPath.h"

#include <cstdlib>

#include <unistd.h>

namespace vornik {

namespace {

constexpr const char* kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

} // namespace

bool IsExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::string ProgramSearchPath() {
    const char* variable = std::getenv("PATH");
    // The default is used only when PATH is unset; a PATH that is set but empty gives no folders,
    // so no lookup succeeds.
    return variable != nullptr ? variable : kDefaultSearchPath;
}

std::optional<std::filesystem::path> FindInSearchPath(std::string_view name,
                                                      std::string_view searchPath) {
    // A name that contains a slash is already a path, so it is not looked up.
    if (name.empty() || name.find('/') != std::string_view::npos)
        return std::nullopt;
    while (true) {
        const auto colon = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, colon);
        if (!folder.empty()) {
            std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (IsExecutableFile(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            return std::nullopt;
        searchPath.remove_prefix(colon + 1);
    }
}

} // namespace vornik
