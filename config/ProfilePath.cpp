/*
 * Turns a profile name into the path of its INI file, and refuses names that could leave the
 * folder.
 */
#include "ProfilePath.h"

#include "base/Utf16.h"
#include "config/IniKeys.h"

namespace vornik {

bool isSafeProfileName(std::u16string_view name) {
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(u"/\\") == std::u16string_view::npos &&
           name.find(u'\0') == std::u16string_view::npos;
}

std::optional<std::filesystem::path> profileFilePath(const std::filesystem::path& dataFolder,
                                                     std::u16string_view name,
                                                     const std::filesystem::path& folder) {
    if (!isSafeProfileName(name))
        return std::nullopt;
    // An empty folder selects the Profiles folder under dataFolder. The name and extension are
    // joined as UTF-8, so "Work" gives Profiles/Work.ini.
    const std::filesystem::path base =
        folder.empty() ? dataFolder / utf16ToUtf8(kProfilesFolderName) : folder;
    return base / (utf16ToUtf8(name) + utf16ToUtf8(kProfileFileExtension));
}

} // namespace vornik
