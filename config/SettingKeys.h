#pragma once

#include "config/SettingInfo.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vornik {

// The [Setting] keys of config.ini in the order they are read, with the value
// a missing key reads as and the range a value must lie in; a value outside it
// becomes `replacement`. Exactly one of the two field pointers is set.
struct SettingKey {
    std::u16string_view key;
    std::uint8_t SETTING_INFO::*byteField;
    std::int32_t SETTING_INFO::*intField;
    std::int32_t missingValue;
    bool validated;
    std::int32_t min;
    std::int32_t max;
    std::int32_t replacement;
    bool writtenBySettings; // Plug belongs to the service's plug handling only
};

inline constexpr std::array<SettingKey, 10> kSettingKeys = {{
    {u"Plug", &SETTING_INFO::plug, nullptr, 0, false, 0, 0, 0, false},
    {u"Profile", &SETTING_INFO::ProfileIndex, nullptr, 0, true, 0, 5, 1, true},
    {u"KeyMode", &SETTING_INFO::keyMode, nullptr, 0, true, 0, 1, 0, true},
    {u"PollingRate", &SETTING_INFO::pollingRate, nullptr, 3, true, 0, 3, 3, true},
    {u"Language", &SETTING_INFO::language, nullptr, 0, true, 101, 107, 101, true},
    {u"OSD_Color", &SETTING_INFO::osdColor, nullptr, 0, true, 0, 2, 0, true},
    {u"OSD_Profile", nullptr, &SETTING_INFO::osdProfile, 1, true, 0, 1, 1, true},
    {u"OSD_Effect", nullptr, &SETTING_INFO::osdEffect, 1, true, 0, 1, 1, true},
    {u"UI_Autorun", nullptr, &SETTING_INFO::autorun, 1, true, 0, 1, 1, true},
    {u"SyncMode", &SETTING_INFO::syncMode, nullptr, 0, true, 0, 1, 0, true},
}};

// What a newly made config.ini holds for the key: the settings start from a
// record of zeros, and a zero outside the key's range is replaced.
[[nodiscard]] constexpr std::int32_t newFileValue(const SettingKey& key) {
    const bool zeroValid = !key.validated || (key.min <= 0 && 0 <= key.max);
    return zeroValid ? 0 : key.replacement;
}

} // namespace vornik
