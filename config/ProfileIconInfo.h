#pragma once

#include "config/RecordText.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vornik {

// One entry of the profile list in config.ini.
struct tagPROFILE_ICONINFO {
    std::int32_t ProfileID = 0; // n of the [MyXlistIconInfo<n>] section
    PathText ProfileName{};     // also the base name of the profile file
    PathText ProfileIconName{};
    std::uint32_t ProfileColor = 0;
};

static_assert(sizeof(tagPROFILE_ICONINFO) == 1048);
static_assert(offsetof(tagPROFILE_ICONINFO, ProfileID) == 0);
static_assert(offsetof(tagPROFILE_ICONINFO, ProfileName) == 4);
static_assert(offsetof(tagPROFILE_ICONINFO, ProfileIconName) == 524);
static_assert(offsetof(tagPROFILE_ICONINFO, ProfileColor) == 1044);
static_assert(std::is_trivially_copyable_v<tagPROFILE_ICONINFO> &&
              std::has_unique_object_representations_v<tagPROFILE_ICONINFO>);

} // namespace vornik
