#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace vornik {

// An inclusive range of codes or virtual keys.
struct CodeRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

[[nodiscard]] constexpr bool inRanges(std::span<const CodeRange> ranges, std::uint32_t value) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [value](const CodeRange& r) { return value >= r.first && value <= r.last; });
}

// Key codes whose virtual key comes straight from the key code table, whatever
// the layout: mouse, media and keyboard-specific codes, the keypad Enter,
// right-hand modifiers and keys the layouts do not agree on.
inline constexpr CodeRange kCodesWithFixedVirtualKey[] = {
    {0x00, 0x00}, {0x32, 0x33}, {0x48, 0x48}, {0x58, 0x64}, {0x85, 0x85},
    {0x87, 0x87}, {0x90, 0x91}, {0xA4, 0xAB}, {0xB0, 0xB5}, {0xB7, 0xB9},
    {0xBB, 0xC0}, {0xC3, 0xC4}, {0xDB, 0xDB}, {0xDD, 0xDE}, {0xE4, 0xEB},
    {0xF1, 0xF1}, {0xF3, 0xF3}, {0xFA, 0xFA}, {0xFF, 0xFF},
};

// Extended keys that keep their virtual key when the layout has no answer for
// their extended scan code: Clear, the navigation block, Insert, Delete and
// the Windows keys.
inline constexpr CodeRange kLayoutIndependentExtendedKeys[] = {
    {0x0C, 0x0C},
    {0x21, 0x28},
    {0x2D, 0x2E},
    {0x5B, 0x5C},
};
// Virtual keys that always count as extended when converted back to a key
// code, so that they find the navigation key rather than the keypad key
// sharing its scan code.
inline constexpr CodeRange kExtendedVirtualKeys[] = {
    {0x0C, 0x0C},
    {0x21, 0x28},
    {0x2D, 0x2E},
};

// Virtual keys always named by table.xml or by "VK:%x": keys whose character
// would be useless or misleading as a label.
inline constexpr CodeRange kVirtualKeysNamedByTable[] = {
    {0x08, 0x09}, {0x0C, 0x0D},   {0x10, 0x14},   {0x1B, 0x1B},   {0x1D, 0x1D},
    {0x20, 0x2F}, {0x5B, 0x5D},   {0x60, 0x7B},   {0x90, 0x91},   {0xA0, 0xB7},
    {0xBA, 0xBB}, {0xBD, 0xBD},   {0xBF, 0xC0},   {0xDB, 0xDB},   {0xDD, 0xDE},
    {0xFF, 0xFF}, {0x201, 0x201}, {0x204, 0x204}, {0x207, 0x207},
};

} // namespace vornik
