/*
 * Brings a profile record to valid or factory lighting using the per-slot tables of effect,
 * option, colour and per-key pattern. DefaultProfileData either resets everything for a slot or
 * repairs only out-of-range fields, ClearProfileData blanks the record before a file is read, and
 * RepairProfileLighting repairs a record just read, using slot 0's values.
 */
#include "ProfileDefaults.h"

#include "base/Utf16.h"
#include "config/ProfileDefaultValues.h"
#include "config/ProfileStruct.h"

#include <algorithm>

namespace vornik {

namespace {

constexpr std::uint8_t kMaxEffect = 20;
constexpr std::uint8_t kMaxOption = 2;
constexpr std::uint8_t kMaxColourSet = 5;
constexpr std::uint32_t kMaxColour = 0xFFFFFF;

// Every run in the tables ends at key 108 or below and names palette colour 10 or below, so both
// indices stay in range; keys 109 and 110 are never painted.
void applyPattern(LIGHT_DATA& set, std::size_t slot) {
    for (const PatternRun& run : slotPattern(slot)) {
        for (std::size_t key = run.first; key <= run.last; ++key)
            set.keyColour[key] = kPatternPalette[run.colour];
    }
}

void renewSet(LIGHT_DATA& set, std::size_t index) {
    setFieldText(set.setName, index == 0 ? kFirstSetName : kOtherSetName);
    set.keyColour.fill(0);
}

} // namespace

void DefaultProfileData(PROFILE_DATA& data, bool clear, std::size_t slot) {
    // Clamping keeps the kSlotLighting index in range.
    if (slot >= kProfileSlotCount)
        slot = 0;
    if (clear) {
        zeroRecord(data.LinkExe);
        zeroRecord(data.keys);
    }
    LIGHT_INFO& light = data.lightInfo;
    const SlotLighting& defaults = kSlotLighting[slot];
    // Without clear only values out of range change: brightness 0 becomes 5, while brightness 3
    // stays.
    if (clear || light.effect > kMaxEffect)
        light.effect = defaults.effect;
    if (clear || light.option > kMaxOption)
        light.option = defaults.option;
    if (clear || light.brightness < 1 || light.brightness > kDefaultBrightness)
        light.brightness = kDefaultBrightness;
    if (clear || light.colourSet > kMaxColourSet)
        light.colourSet = 0;
    if (clear || light.colour > kMaxColour)
        light.colour = defaults.colour;

    for (std::size_t j = 0; j < data.colourSets.size(); ++j) {
        LIGHT_DATA& set = data.colourSets[j];
        // A set with an empty name counts as never set and is renewed even without clear.
        if (!clear && !fieldText(set.setName).empty())
            continue;
        renewSet(set, j);
        // Only a renewed set 0 gets the pattern: renewing another set must not
        // paint over colours the user chose for set 0.
        if (j == 0)
            applyPattern(set, slot);
    }
}

void ClearProfileData(PROFILE_DATA& data, std::size_t slot, ConfigSide side) {
    zeroRecord(data);
    data.lightInfo.brightness = kDefaultBrightness;
    for (std::size_t j = 0; j < data.colourSets.size(); ++j)
        renewSet(data.colourSets[j], j);
    // On the Service side set 0 stays black, as renewSet left it.
    if (side == ConfigSide::Pages && slot < kProfileSlotCount)
        applyPattern(data.colourSets[0], slot);
}

void RepairProfileLighting(PROFILE_DATA& data) {
    LIGHT_INFO& light = data.lightInfo;
    // Slot 0's defaults are effect 5, option 1 and colour 0xFFFFFF, whatever slot the profile
    // holds.
    const SlotLighting& defaults = kSlotLighting[0];
    if (light.effect > kMaxEffect)
        light.effect = defaults.effect;
    if (light.option > kMaxOption)
        light.option = defaults.option;
    if (light.brightness < 1 || light.brightness > kDefaultBrightness)
        light.brightness = kDefaultBrightness;
    if (light.colourSet > kMaxColourSet)
        light.colourSet = 0;
    if (light.colour > kMaxColour)
        light.colour = defaults.colour;
    for (std::size_t j = 0; j < data.colourSets.size(); ++j) {
        if (fieldText(data.colourSets[j].setName).empty())
            renewSet(data.colourSets[j], j);
    }
}

} // namespace vornik
