/*
 * Finds the user's configuration and cache folders from the XDG variables, falling back to a
 * folder below the home folder, which comes from HOME or else from the password entry of the real
 * user id.
 */
#include "ConfigHome.h"

#include <cstdlib>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace vornik {

namespace {

std::filesystem::path homeFolder() {
    // An unset, empty or relative HOME is passed over in favour of the password database.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    // The empty path makes both callers return empty as well.
    return {};
}

} // namespace

std::filesystem::path userConfigHome() {
    // The XDG rules ignore a relative value.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return config;
    const std::filesystem::path home = homeFolder();
    return home.empty() ? std::filesystem::path{} : home / ".config";
}

std::filesystem::path userCacheHome() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/')
        return cache;
    const std::filesystem::path home = homeFolder();
    return home.empty() ? std::filesystem::path{} : home / ".cache";
}

} // namespace vornik
