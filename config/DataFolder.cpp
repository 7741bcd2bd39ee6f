/*
 * Builds the per-user data paths below userConfigHome and creates missing folders one level at a
 * time, passing an error_code to each filesystem call so no failure throws or is reported.
 */
#include "DataFolder.h"

#include "base/ConfigHome.h"

#include <system_error>

namespace vornik {

namespace {

constexpr std::string_view kDataFolderName = "VORNIK";

} // namespace

std::filesystem::path DataFolder() {
    return userConfigHome() / kDataFolderName;
}

void createFolderLevels(const std::filesystem::path& base, const std::filesystem::path& sub) {
    std::filesystem::path level = base;
    // Each level is checked and created on its own, so one that already exists or fails does not
    // stop the loop; sub VORNIK/Profiles creates base/VORNIK, then base/VORNIK/Profiles.
    for (const auto& part : sub.relative_path()) {
        if (part.empty())
            continue; // the trailing separator
        level /= part;
        std::error_code error;
        // A file where a folder should be stays; everything below it then fails.
        if (!std::filesystem::is_directory(level, error))
            std::filesystem::create_directory(level, error);
    }
}

std::filesystem::path EnsureDataFolder(const std::filesystem::path& sub) {
    const std::filesystem::path base = userConfigHome();
    std::error_code error;
    if (!base.empty() && !std::filesystem::is_directory(base, error))
        std::filesystem::create_directories(base, error);
    createFolderLevels(base, sub);
    return base / sub;
}

} // namespace vornik
