#include "ServiceConfiguration.h"

#include "base/Utf16.h"
#include "config/ActiveProfile.h"
#include "config/DataFolder.h"
#include "config/IniKeys.h"
#include "config/ProfileDefaults.h"
#include "config/ProfileFiles.h"
#include "config/ProfilePath.h"
#include "config/Settings.h"

#include <memory>
#include <system_error>

namespace vornik {

namespace {

bool profileFileExists(const std::filesystem::path& dataFolder, const tagPROFILE_ICONINFO& entry) {
    const auto path = profileFilePath(dataFolder, fieldText(entry.ProfileName));
    std::error_code error;
    return path && std::filesystem::exists(*path, error);
}

void readAllLinks(const std::filesystem::path& dataFolder, const SETTING_INFO& settings,
                  ProfileLinks& links) {
    for (std::size_t slot = 0; slot < kProfileSlotCount; ++slot)
        ReadProfileLinks(dataFolder, fieldText(settings.profiles[slot].ProfileName), {},
                         links[slot]);
}

} // namespace

void LoadServiceSettings(const std::filesystem::path& dataFolder, SETTING_INFO& settings,
                         ProfileLinks& links) {
    LoadSettings(dataFolder, settings, ConfigSide::Service);
    readAllLinks(dataFolder, settings, links);
}

void WriteDefaultProfileFiles(const std::filesystem::path& dataFolder,
                              const SETTING_INFO& settings) {
    createFolderLevels(dataFolder.parent_path(),
                       dataFolder.filename() / utf16ToUtf8(kProfilesFolderName));
    // 160 KB: kept off the stack.
    const auto data = std::make_unique<PROFILE_DATA>();
    for (std::size_t slot = 0; slot < kProfileSlotCount; ++slot) {
        const tagPROFILE_ICONINFO& entry = settings.profiles[slot];
        // Another slot's existing file holds the user's work; only missing ones are made.
        if (profileFileExists(dataFolder, entry))
            continue;
        *data = PROFILE_DATA{};
        DefaultProfileData(*data, true, slot);
        WriteProfileFile(dataFolder, fieldText(entry.ProfileName), {}, *data);
    }
}

void LoadServiceConfiguration(const std::filesystem::path& dataFolder, SETTING_INFO& settings,
                              ProfileLinks& links) {
    LoadServiceSettings(dataFolder, settings, links);
    if (profileFileExists(dataFolder, settings.profiles[settings.ProfileIndex]))
        return;
    WriteDefaultProfileFiles(dataFolder, settings);
    ReadActiveProfile(dataFolder, settings, ConfigSide::Service);
    readAllLinks(dataFolder, settings, links);
}

} // namespace vornik
