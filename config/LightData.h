#pragma once

#include "config/KeyRecord.h"
#include "config/RecordText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vornik {

// One colour set: its name and a colour per key index.
struct LIGHT_DATA {
    SetNameText setName{};
    std::array<std::uint32_t, kKeyCount> keyColour{};
};

static_assert(sizeof(LIGHT_DATA) == 544);
static_assert(offsetof(LIGHT_DATA, setName) == 0);
static_assert(offsetof(LIGHT_DATA, keyColour) == 100);
static_assert(std::is_trivially_copyable_v<LIGHT_DATA> &&
              std::has_unique_object_representations_v<LIGHT_DATA>);

} // namespace vornik
