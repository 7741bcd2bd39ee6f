#pragma once

#include "config/ProfileData.h"
#include "config/ProfileIconInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vornik {

inline constexpr std::size_t kProfileSlotCount = 6; // slot 0 ("PC Mode") and 1 to 5

// Whether a slot number asked for by a message names an entry of the profile list.
[[nodiscard]] constexpr bool isProfileSlot(std::int64_t slot) {
    return slot >= 0 && slot < static_cast<std::int64_t>(kProfileSlotCount);
}

// The settings of config.ini with the profile list and the active profile.
// It lives only in memory, so the gaps that alignment leaves are named
// fields: the record stays free of padding and is reset as a whole.
struct SETTING_INFO {
    std::uint8_t plug = 0;
    std::uint8_t ProfileIndex = 0;
    std::uint8_t reserved = 0;
    std::uint8_t language = 0;
    std::int32_t autorun = 0;
    std::uint8_t osdColor = 0;
    std::array<std::uint8_t, 3> gap1{};
    std::int32_t osdProfile = 0;
    std::int32_t osdEffect = 0;
    std::uint8_t pollingRate = 0;
    std::uint8_t keyMode = 0;
    std::uint8_t syncMode = 0;
    std::uint8_t gap2 = 0;
    std::array<tagPROFILE_ICONINFO, kProfileSlotCount> profiles{};
    PROFILE_DATA active{};
};

static_assert(offsetof(SETTING_INFO, autorun) == 4);
static_assert(offsetof(SETTING_INFO, osdProfile) == 12);
static_assert(offsetof(SETTING_INFO, pollingRate) == 20);
static_assert(offsetof(SETTING_INFO, profiles) == 24);
static_assert(offsetof(SETTING_INFO, active) == 24 + 6 * 1048);
static_assert(sizeof(SETTING_INFO) == 24 + 6 * 1048 + 159864);
static_assert(std::is_trivially_copyable_v<SETTING_INFO> &&
              std::has_unique_object_representations_v<SETTING_INFO>);

} // namespace vornik
