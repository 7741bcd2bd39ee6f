#pragma once

#include "config/KeyRecord.h"
#include "config/LightData.h"
#include "config/LightInfo.h"
#include "config/RecordText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vornik {

inline constexpr std::size_t kLinkCount = 5; // linked programs per profile
inline constexpr std::size_t kColourSetCount = 5;

// The programs that activate a profile (`LinkExe`), 2600 bytes.
using LinkExeList = std::array<PathText, kLinkCount>;

// The content of one profile file.
struct PROFILE_DATA {
    LinkExeList LinkExe{};
    std::array<KeyRecord, kKeyCount> keys{};
    LIGHT_INFO lightInfo{};
    std::array<std::uint8_t, 8> reserved{}; // not stored in the file
    std::array<LIGHT_DATA, kColourSetCount> colourSets{};
};

// The colour set the per-key colours come from: the one the lighting names,
// or set 0 when it names none (a stored 5 among them).
[[nodiscard]] inline std::size_t ColourSetInUse(const LIGHT_INFO& light) {
    return light.colourSet < kColourSetCount ? light.colourSet : 0;
}

static_assert(sizeof(LinkExeList) == 2600);
static_assert(sizeof(PROFILE_DATA) == 159864);
static_assert(offsetof(PROFILE_DATA, LinkExe) == 0);
static_assert(offsetof(PROFILE_DATA, keys) == 2600);
static_assert(offsetof(PROFILE_DATA, lightInfo) == 157112);
static_assert(offsetof(PROFILE_DATA, reserved) == 157136);
static_assert(offsetof(PROFILE_DATA, colourSets) == 157144);
static_assert(std::is_trivially_copyable_v<PROFILE_DATA> &&
              std::has_unique_object_representations_v<PROFILE_DATA>);

} // namespace vornik
