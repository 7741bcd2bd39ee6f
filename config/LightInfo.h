/*
 * Fixes the 24-byte lighting record of a profile; the asserts pin each field's offset, so the
 * layout in profile files cannot drift.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vornik {

// The lighting of a profile. Colours are red + green * 256 + blue * 65536.
struct LIGHT_INFO {
    std::uint8_t effect = 0;     // 0 to 19; 16 one colour, 19 per-key colours
    std::uint8_t option = 0;     // 0 to 2
    std::uint8_t brightness = 0; // 1 to 5
    // ColourSetInUse reads any value of 5 or more as set 0, because only sets 0 to 4 exist.
    std::uint8_t colourSet = 0;  // 0 to 5
    std::uint32_t highBrightness = 0;
    std::uint32_t colour = 0; // colour of effect 16
    std::uint8_t customMode = 0;
    // Fills bytes 13 to 15 so that singleKeyColour starts at 16, a multiple of four, with no
    // hidden padding.
    std::array<std::uint8_t, 3> reserved{};
    std::uint32_t singleKeyColour = 0;
    std::uint32_t allKeyColour = 0;
};

static_assert(sizeof(LIGHT_INFO) == 24);
static_assert(offsetof(LIGHT_INFO, effect) == 0);
static_assert(offsetof(LIGHT_INFO, option) == 1);
static_assert(offsetof(LIGHT_INFO, brightness) == 2);
static_assert(offsetof(LIGHT_INFO, colourSet) == 3);
static_assert(offsetof(LIGHT_INFO, highBrightness) == 4);
static_assert(offsetof(LIGHT_INFO, colour) == 8);
static_assert(offsetof(LIGHT_INFO, customMode) == 12);
static_assert(offsetof(LIGHT_INFO, singleKeyColour) == 16);
static_assert(offsetof(LIGHT_INFO, allKeyColour) == 20);
static_assert(std::is_trivially_copyable_v<LIGHT_INFO> &&
              std::has_unique_object_representations_v<LIGHT_INFO>);

} // namespace vornik
