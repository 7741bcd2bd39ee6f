/*
 * Moves profile files between the data folder and places the user chose. Export copies the slot's
 * fixed-name file to the target. Import reads a foreign file and then repairs its lighting. Rename
 * first writes a copy under the new name, then points config.ini at it, and only then removes the
 * old file; if either write fails, the new copy is removed again.
 */
#include "pages/ProfileTransfer.h"

#include "base/Utf16.h"
#include "config/IniFile.h"
#include "config/IniKeys.h"
#include "config/ProfileDefaults.h"
#include "config/ProfileFiles.h"
#include "config/ProfileList.h"
#include "config/ProfilePath.h"
#include "config/Settings.h"

#include <string>
#include <system_error>

namespace vornik {

namespace {

bool copyReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    // A missing source or a directory fails here instead of in copy_file, so nothing is written to
    // the target.
    if (!std::filesystem::is_regular_file(from, error))
        return false;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing,
                                      error) &&
           !error;
}

} // namespace

bool ExportProfileFile(const std::filesystem::path& dataFolder, std::size_t slot,
                       const std::filesystem::path& target) {
    const auto source = profileFilePath(dataFolder, utf8ToUtf16("Profile " + std::to_string(slot)));
    return source && copyReplacing(*source, target);
}

void ImportProfileFile(const std::filesystem::path& file, PROFILE_DATA& data) {
    ReadForeignProfileFile(file, data);
    RepairProfileLighting(data);
}

bool RenameProfileFile(const std::filesystem::path& dataFolder, std::size_t slot,
                       std::u16string_view oldName, std::u16string_view newName) {
    // With the same name there is nothing to copy or rewrite, and removing the "old" file at the
    // end would delete the profile's only file.
    if (newName == oldName)
        return true;
    const auto oldPath = profileFilePath(dataFolder, oldName);
    const auto newPath = profileFilePath(dataFolder, newName);
    if (!newPath)
        return false;
    std::error_code error;
    // With no old file there is nothing to copy; the new file gets only what IniFile writes below,
    // and nothing is removed at the end.
    const bool hadOldFile = oldPath && std::filesystem::exists(*oldPath, error);
    if (hadOldFile && !copyReplacing(*oldPath, *newPath))
        return false;
    // Until config.ini names the new file, the old one stays the profile's.
    const auto undo = [&] { std::filesystem::remove(*newPath, error); };

    IniFile renamed(*newPath);
    if (!renamed.writeString(kGroupSection, kCurrentProfileNameKey, newName) || !renamed.save()) {
        undo();
        return false;
    }
    tagPROFILE_ICONINFO entry{};
    entry.ProfileID = static_cast<std::int32_t>(slot);
    setFieldText(entry.ProfileName, newName);
    IniFile config(configFilePath(dataFolder));
    if (!WriteProfileEntry(config, slot, entry) || !config.save()) {
        undo();
        return false;
    }

    if (hadOldFile)
        std::filesystem::remove(*oldPath, error);
    return true;
}

} // namespace vornik
