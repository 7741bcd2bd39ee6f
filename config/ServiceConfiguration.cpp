#include "ServiceConfiguration.h"

#include "base/Utf16.h"
#include "config/ActiveProfile.h"
#include "config/DataFolder.h"
#include "config/IniFile.h"
#include "config/IniKeys.h"
#include "config/ProfileDefaults.h"
#include "config/ProfileFiles.h"
#include "config/ProfilePath.h"
#include "config/ProfileStruct.h"
#include "config/Settings.h"

#include <memory>

namespace vornik {

namespace {

// A file that holds more than its name: what the user (or an earlier start) stored.
bool profileFileHasData(const std::filesystem::path& dataFolder, const tagPROFILE_ICONINFO& entry) {
    const auto path = profileFilePath(dataFolder, fieldText(entry.ProfileName));
    if (!path)
        return false;
    const IniFile file(*path);
    if (file.hasKey(kGroupSection, kLightInfoKey))
        return true;
    for (int i = 0; i < static_cast<int>(kLinkCount); ++i) {
        if (file.hasKey(kGroupSection, numberedName(kLinkExeKeyPrefix, i)))
            return true;
    }
    for (int i = 0; i < static_cast<int>(kColourSetCount); ++i) {
        if (file.hasKey(kGroupSection, numberedName(kLightDataKeyPrefix, i)))
            return true;
    }
    for (int part = 0; part < kButtonInfoParts; ++part) {
        if (file.hasKey(kGroupSection, numberedName(kButtonInfoKeyPrefix, part + 1)))
            return true;
    }
    return false;
}

void readAllLinks(const std::filesystem::path& dataFolder, const SETTING_INFO& settings,
                  ProfileLinks& links) {
    for (std::size_t slot = 0; slot < kProfileSlotCount; ++slot)
        ReadProfileLinks(dataFolder, fieldText(settings.profiles[slot].ProfileName), {},
                         links[slot]);
}

} // namespace

bool LoadServiceSettings(const std::filesystem::path& dataFolder, SETTING_INFO& settings,
                         ProfileLinks& links) {
    const bool saved = LoadSettings(dataFolder, settings, ConfigSide::Service);
    readAllLinks(dataFolder, settings, links);
    return saved;
}

bool WriteDefaultProfileFiles(const std::filesystem::path& dataFolder,
                              const SETTING_INFO& settings) {
    // "…/VORNIK" and "…/VORNIK/" name the same folder.
    const std::filesystem::path folder =
        dataFolder.has_filename() ? dataFolder : dataFolder.parent_path();
    createFolderLevels(folder.parent_path(), folder.filename() / utf16ToUtf8(kProfilesFolderName));
    // 160 KB: kept off the stack.
    const auto data = std::make_unique<PROFILE_DATA>();
    // The active slot last: while its file holds no profile the next start
    // comes back here, so a start cut short is completed by the next one.
    const std::size_t active = settings.ProfileIndex % kProfileSlotCount;
    bool written = true;
    for (std::size_t n = 1; n <= kProfileSlotCount; ++n) {
        const std::size_t slot = (active + n) % kProfileSlotCount;
        const tagPROFILE_ICONINFO& entry = settings.profiles[slot];
        // A file with profile data holds the user's work and is kept; only
        // missing files and files holding nothing but their name get defaults.
        if (profileFileHasData(dataFolder, entry))
            continue;
        zeroRecord(*data);
        DefaultProfileData(*data, true, slot);
        written = WriteProfileFile(dataFolder, fieldText(entry.ProfileName), {}, *data) && written;
    }
    return written;
}

bool LoadServiceConfiguration(const std::filesystem::path& dataFolder, SETTING_INFO& settings,
                              ProfileLinks& links) {
    const bool saved = LoadServiceSettings(dataFolder, settings, links);
    // Reading the active profile has just named its file when it was missing:
    // a file that holds only its name is still one without the defaults.
    if (profileFileHasData(dataFolder, settings.profiles[settings.ProfileIndex]))
        return saved;
    const bool defaultsWritten = WriteDefaultProfileFiles(dataFolder, settings);
    const bool activeNamed = ReadActiveProfile(dataFolder, settings, ConfigSide::Service);
    readAllLinks(dataFolder, settings, links);
    return saved && defaultsWritten && activeNamed;
}

} // namespace vornik
