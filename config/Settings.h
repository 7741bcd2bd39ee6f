#pragma once

#include "config/ProfileDefaults.h"
#include "config/SettingInfo.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vornik {

class IniFile;
class RegistryStore;

// config.ini below dataFolder.
[[nodiscard]] std::filesystem::path configFilePath(const std::filesystem::path& dataFolder);

// Builds the settings from config.ini and the profile files: reset, create
// config.ini when missing, read [Setting] and the profile list, validate, and
// read the active slot's profile file into `active`. False when the new
// config.ini, the completed profile list or (once the Profiles folder exists)
// the active slot's profile file could not be saved.
bool LoadSettings(const std::filesystem::path& dataFolder, SETTING_INFO& settings, ConfigSide side);

// Writes the [Setting] keys Profile to SyncMode (not Plug, not FWVersion).
bool WriteSettings(const std::filesystem::path& dataFolder, const SETTING_INFO& settings);
bool WriteSettings(IniFile& config, const SETTING_INFO& settings);

// Replaces every value outside its range, then repairs the active profile's
// lighting with the defaults of slot `ProfileIndex`.
void ValidateSettings(SETTING_INFO& settings);

// A value for one of the byte settings as reading config.ini leaves it: one
// outside the key's range becomes the key's replacement (a PollingRate of 7
// is 3).
[[nodiscard]] std::uint8_t ValidatedSetting(std::uint8_t SETTING_INFO::*field, std::int64_t value);

// [Setting] Plug, then the registry's DevicePlug (skipped when the key
// kUserRegistryKey is missing). False when config.ini could not be saved.
[[nodiscard]] bool WritePlugState(const std::filesystem::path& dataFolder, RegistryStore& registry,
                                  std::uint8_t plugged);
// [Setting] FWVersion, then the registry's FWVersion (skipped when the key is
// missing). False when config.ini could not be saved.
[[nodiscard]] bool WriteFirmwareVersion(const std::filesystem::path& dataFolder,
                                        RegistryStore& registry, std::u16string_view version);

} // namespace vornik
