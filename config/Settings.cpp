#include "Settings.h"

#include "base/Utf16.h"
#include "config/ActiveProfile.h"
#include "config/IniFile.h"
#include "config/IniKeys.h"
#include "config/ProfileList.h"
#include "config/RegistryStore.h"
#include "config/SettingKeys.h"
#include "config/UserRegistryKey.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace vornik {

namespace {

constexpr std::string_view kRegistryPlugValue = "DevicePlug";
constexpr std::string_view kRegistryFirmwareValue = "FWVersion";

std::int32_t fieldValue(const SETTING_INFO& settings, const SettingKey& key) {
    return key.byteField != nullptr ? settings.*key.byteField : settings.*key.intField;
}

void setField(SETTING_INFO& settings, const SettingKey& key, std::int32_t value) {
    if (key.intField != nullptr) {
        settings.*key.intField = value;
        return;
    }
    // A value that does not fit a byte is out of every byte field's range; it
    // must not wrap into the range (Profile=261 is not slot 5).
    const bool fits = value >= 0 && value <= std::numeric_limits<std::uint8_t>::max();
    settings.*key.byteField =
        static_cast<std::uint8_t>(fits ? value : std::numeric_limits<std::uint8_t>::max());
}

} // namespace

std::filesystem::path configFilePath(const std::filesystem::path& dataFolder) {
    return dataFolder / utf16ToUtf8(kConfigFileName);
}

void ValidateSettings(SETTING_INFO& settings) {
    for (const SettingKey& key : kSettingKeys) {
        const std::int32_t value = fieldValue(settings, key);
        if (key.validated && (value < key.min || value > key.max))
            setField(settings, key, key.replacement);
    }
    DefaultProfileData(settings.active, false, settings.ProfileIndex);
}

std::uint8_t ValidatedSetting(std::uint8_t SETTING_INFO::*field, std::int64_t value) {
    const auto key = std::ranges::find(kSettingKeys, field, &SettingKey::byteField);
    if (key != kSettingKeys.end() && key->validated && (value < key->min || value > key->max))
        return static_cast<std::uint8_t>(key->replacement);
    // As when read: a value that does not fit a byte must not wrap into it.
    const bool fits = value >= 0 && value <= std::numeric_limits<std::uint8_t>::max();
    return static_cast<std::uint8_t>(fits ? value : std::numeric_limits<std::uint8_t>::max());
}

bool WriteSettings(IniFile& config, const SETTING_INFO& settings) {
    bool ok = true;
    for (const SettingKey& key : kSettingKeys) {
        if (key.writtenBySettings)
            ok = config.writeInt(kSettingSection, key.key, fieldValue(settings, key)) && ok;
    }
    return ok;
}

bool WriteSettings(const std::filesystem::path& dataFolder, const SETTING_INFO& settings) {
    IniFile config(configFilePath(dataFolder));
    return WriteSettings(config, settings) && config.save();
}

bool LoadSettings(const std::filesystem::path& dataFolder, SETTING_INFO& settings,
                  ConfigSide side) {
    // The reset of `active` is left to ReadActiveProfile below, which clears it
    // completely before the profile is read; zeroing its 160 KB twice would
    // only cost time.
    std::memset(static_cast<void*>(&settings), 0, offsetof(SETTING_INFO, active));
    ValidateSettings(settings);
    settings.profiles = DefaultProfileList();

    IniFile config(configFilePath(dataFolder));
    bool saved = true;
    if (!config.exists()) {
        // A new config.ini holds the reset values, not the missing-key defaults.
        const bool written = WriteSettings(config, settings);
        saved = config.save() && written;
    }
    for (const SettingKey& key : kSettingKeys)
        setField(settings, key, config.readInt(kSettingSection, key.key, key.missingValue));
    saved = ReadProfileList(dataFolder, config, settings.profiles) && saved;
    ValidateSettings(settings);
    const bool activeNamed = ReadActiveProfile(dataFolder, settings, side);
    // Before a first start has made the Profiles folder there is no file to
    // name, as for the profile list: the service's start writes them next.
    std::error_code error;
    const bool profilesMade =
        std::filesystem::is_directory(dataFolder / utf16ToUtf8(kProfilesFolderName), error);
    return (activeNamed || !profilesMade) && saved;
}

bool WritePlugState(const std::filesystem::path& dataFolder, RegistryStore& registry,
                    std::uint8_t plugged) {
    IniFile config(configFilePath(dataFolder));
    const bool written = config.writeInt(kSettingSection, kPlugKey, plugged);
    const bool saved = config.save() && written;
    // Skipped when the key is missing: EnsureUserRegistryKey makes it at start.
    registry.writeDword(kUserRegistryKey, kRegistryPlugValue, plugged);
    return saved;
}

bool WriteFirmwareVersion(const std::filesystem::path& dataFolder, RegistryStore& registry,
                          std::u16string_view version) {
    IniFile config(configFilePath(dataFolder));
    const bool written = config.writeString(kSettingSection, kFirmwareVersionKey, version);
    const bool saved = config.save() && written;
    registry.writeString(kUserRegistryKey, kRegistryFirmwareValue, utf16ToUtf8(version));
    return saved;
}

} // namespace vornik
