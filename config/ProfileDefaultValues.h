#pragma once

#include "config/SettingInfo.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vornik {

// The factory lighting of each profile slot.
struct SlotLighting {
    std::uint8_t effect;
    std::uint8_t option;
    std::uint32_t colour; // red + green * 256 + blue * 65536
};

inline constexpr std::array<SlotLighting, kProfileSlotCount> kSlotLighting = {{
    {5, 1, 0xFFFFFF},
    {6, 1, 0x0000FF},
    {6, 0, 0xFF0000},
    {6, 1, 0x00FF00},
    {6, 1, 0x00FFFF},
    {6, 1, 0xFF00FF},
}};

inline constexpr std::uint8_t kDefaultBrightness = 5;
inline constexpr std::u16string_view kFirstSetName = u"DEFAULT"; // colour set 0
inline constexpr std::u16string_view kOtherSetName = u"NEW";     // colour sets 1 to 4

// Colours the default per-key patterns take their colours from.
inline constexpr std::array<std::uint32_t, 15> kPatternPalette = {
    0xFFFFFF, 0x0000FF, 0x00FFFF, 0x0080FF, 0x00FF00, 0x00D7FF, 0xEEE471, 0x34FF00,
    0x19668D, 0x0066FF, 0xFFDD00, 0xFFFF00, 0xFF00FF, 0xC8C8C8, 0x006496,
};

// Key indices first to last (inclusive) take palette colour `colour`; keys
// that no run names keep their colour.
struct PatternRun {
    std::uint8_t first;
    std::uint8_t last;
    std::uint8_t colour;
};

inline constexpr auto kSlot2Pattern = std::to_array<PatternRun>({
    {0, 0, 0},
    {1, 5, 4},
    {6, 7, 0},
    {8, 8, 4},
    {9, 16, 0},
    {17, 20, 4},
    {21, 36, 0},
    {37, 41, 4},
    {42, 74, 0},
    {75, 80, 4},
    {81, 105, 0},
    {106, 108, 1},
});

inline constexpr auto kSlot3Pattern = std::to_array<PatternRun>({
    {0, 16, 5},
    {17, 19, 6},
    {20, 20, 0},
    {21, 22, 6},
    {23, 36, 5},
    {37, 41, 6},
    {42, 46, 5},
    {47, 47, 6},
    {48, 59, 5},
    {60, 63, 6},
    {64, 69, 5},
    {70, 70, 6},
    {71, 76, 5},
    {77, 79, 6},
    {80, 93, 5},
    {94, 94, 6},
    {95, 108, 5},
});

inline constexpr auto kSlot4Pattern = std::to_array<PatternRun>({
    {0, 3, 8},
    {4, 4, 7},
    {5, 5, 8},
    {6, 7, 7},
    {8, 8, 8},
    {9, 36, 7},
    {37, 38, 8},
    {39, 39, 0},
    {40, 40, 8},
    {41, 41, 7},
    {42, 42, 8},
    {43, 58, 7},
    {59, 61, 0},
    {62, 83, 7},
    {84, 84, 8},
    {85, 93, 7},
    {94, 94, 8},
    {95, 108, 7},
});

// Key 64 is in no run of slot 5: it keeps its colour.
inline constexpr auto kSlot5Pattern = std::to_array<PatternRun>({
    {0, 1, 9},   {2, 12, 0},   {13, 16, 9},  {17, 18, 10}, {19, 28, 9},  {29, 29, 10},
    {30, 36, 9}, {37, 38, 10}, {39, 39, 0},  {40, 42, 10}, {43, 45, 9},  {46, 47, 10},
    {48, 58, 9}, {59, 61, 0},  {62, 62, 10}, {63, 63, 9},  {65, 68, 9},  {69, 69, 10},
    {70, 74, 9}, {75, 78, 10}, {79, 80, 9},  {81, 81, 10}, {82, 90, 9},  {91, 91, 0},
    {92, 93, 9}, {94, 94, 0},  {95, 97, 9},  {98, 98, 0},  {99, 108, 9},
});

// The pattern of a slot; slots 0 and 1 have none.
[[nodiscard]] constexpr std::span<const PatternRun> slotPattern(std::size_t slot) {
    switch (slot) {
    case 2:
        return kSlot2Pattern;
    case 3:
        return kSlot3Pattern;
    case 4:
        return kSlot4Pattern;
    case 5:
        return kSlot5Pattern;
    default:
        return {};
    }
}

} // namespace vornik
