#pragma once

#include "config/KeyRecord.h"

#include <string>
#include <string_view>

namespace vornik {

// Section and key names of config.ini and of the profile files. Other
// installations read the same names, so they never change.

inline constexpr std::u16string_view kConfigFileName = u"config.ini";
inline constexpr std::u16string_view kProfilesFolderName = u"Profiles";
inline constexpr std::u16string_view kProfileFileExtension = u".ini";

// config.ini
inline constexpr std::u16string_view kSettingSection = u"Setting";
inline constexpr std::u16string_view kPlugKey = u"Plug";
inline constexpr std::u16string_view kFirmwareVersionKey = u"FWVersion";
inline constexpr std::u16string_view kListNumberSection = u"MyXlistNumber";
inline constexpr std::u16string_view kTotalListNumberKey = u"TotalListNumber";
inline constexpr std::u16string_view kProfileDataSection = u"ProfileData";
inline constexpr std::u16string_view kModeKeyPrefix = u"Mode_";
inline constexpr std::u16string_view kIconInfoSectionPrefix = u"MyXlistIconInfo";
inline constexpr std::u16string_view kProfileIdKey = u"ProfileID";
inline constexpr std::u16string_view kProfileNameKey = u"ProfileName";
inline constexpr std::u16string_view kProfileIconNameKey = u"ProfileIconName";
inline constexpr std::u16string_view kProfileColorKey = u"ProfileColor";

// Profile files: one section.
inline constexpr std::u16string_view kGroupSection = u"GROUP";
inline constexpr std::u16string_view kCurrentProfileNameKey = u"CurrentProfileName";
inline constexpr std::u16string_view kLinkExeKeyPrefix = u"LinkExe"; // 0 to 4
inline constexpr std::u16string_view kLightInfoKey = u"LIGHT_INFO";
inline constexpr std::u16string_view kLightDataKeyPrefix = u"LIGHT_DATA_";       // 0 to 4
inline constexpr std::u16string_view kButtonInfoKeyPrefix = u"BUTTON_INFO_PART"; // 1 to 12
inline constexpr int kKeysPerButtonInfoPart = 10;
// BUTTON_INFO_PART1 to PART12: ten keys each, the last one key 110 alone.
inline constexpr int kButtonInfoParts =
    (static_cast<int>(kKeyCount) + kKeysPerButtonInfoPart - 1) / kKeysPerButtonInfoPart;

// "Prefix" followed by the number in decimal, as the files name numbered keys.
[[nodiscard]] inline std::u16string numberedName(std::u16string_view prefix, int number) {
    const std::string digits = std::to_string(number);
    std::u16string name(prefix);
    name.append(digits.begin(), digits.end());
    return name;
}

} // namespace vornik
