/*
 * Checks the record that each of the six slots starts with. DefaultProfileData with clear set
 * rebuilds every part of the record. Without clear, it replaces only invalid lighting values and
 * renews nameless colour sets. ClearProfileData prepares a record before loading, and only the
 * Pages side fills set 0 with the slot's colours. RepairProfileLighting replaces bad values with
 * fixed values that do not depend on the slot. Expected key colours are worked out inside the test
 * from the palette and run texts below.
 */
#include "config/ProfileDefaults.h"

#include "base/Utf16.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

// The factory patterns as the product documentation lists them: runs of
// "first-last:palette index", keys not listed keeping their colour.
constexpr const char* kPalette = "0: 0xFFFFFF, 1: 0x0000FF, 2: 0x00FFFF, 3: 0x0080FF, "
                                 "4: 0x00FF00, 5: 0x00D7FF, 6: 0xEEE471, 7: 0x34FF00, "
                                 "8: 0x19668D, 9: 0x0066FF, 10: 0xFFDD00, 11: 0xFFFF00, "
                                 "12: 0xFF00FF, 13: 0xC8C8C8, 14: 0x006496";
// Indexed by slot. Slots 0 and 1 have empty texts, so expectedColours gives them all-zero colours.
constexpr const char* kPatterns[6] = {
    "",
    "",
    "0:0, 1-5:4, 6-7:0, 8:4, 9-16:0, 17-20:4, 21-36:0, 37-41:4, 42-74:0, 75-80:4, 81-105:0, "
    "106-108:1",
    "0-16:5, 17-19:6, 20:0, 21-22:6, 23-36:5, 37-41:6, 42-46:5, 47:6, 48-59:5, 60-63:6, 64-69:5, "
    "70:6, 71-76:5, 77-79:6, 80-93:5, 94:6, 95-108:5",
    "0-3:8, 4:7, 5:8, 6-7:7, 8:8, 9-36:7, 37-38:8, 39:0, 40:8, 41:7, 42:8, 43-58:7, 59-61:0, "
    "62-83:7, 84:8, 85-93:7, 94:8, 95-108:7",
    "0-1:9, 2-12:0, 13-16:9, 17-18:10, 19-28:9, 29:10, 30-36:9, 37-38:10, 39:0, 40-42:10, "
    "43-45:9, 46-47:10, 48-58:9, 59-61:0, 62:10, 63:9, 65-68:9, 69:10, 70-74:9, 75-78:10, "
    "79-80:9, 81:10, 82-90:9, 91:0, 92-93:9, 94:0, 95-97:9, 98:0, 99-108:9",
};

// Builds the expected colours of set 0 for one slot. Each palette entry such as " 4: 0x00FF00" is
// split at its colon; stoul skips the leading space, and base 16 accepts the 0x prefix. Each run
// is split at its colon and optional dash: "1-5:4" paints keys 1 to 5 with palette entry 4,
// 0x00FF00, while "8:4" paints key 8 only. Keys that no run names stay zero. at() throws on a key
// or palette index out of range, which fails the test.
std::array<std::uint32_t, kKeyCount> expectedColours(int slot) {
    std::array<std::uint32_t, 15> palette{};
    std::istringstream paletteText(kPalette);
    for (std::string entry; std::getline(paletteText, entry, ',');) {
        const auto colon = entry.find(':');
        palette.at(std::stoul(entry.substr(0, colon))) =
            static_cast<std::uint32_t>(std::stoul(entry.substr(colon + 1), nullptr, 16));
    }
    std::array<std::uint32_t, kKeyCount> colours{};
    std::istringstream runs(kPatterns[slot]);
    for (std::string run; std::getline(runs, run, ',');) {
        const auto colon = run.find(':');
        const auto dash = run.find('-');
        // With no dash, find gives npos, so min picks the colon and the key number ends there.
        const unsigned first = std::stoul(run.substr(0, std::min(dash, colon)));
        // dash < colon holds only for a range. For "8:4" dash is npos, and last equals first.
        const unsigned last = dash < colon ? std::stoul(run.substr(dash + 1)) : first;
        for (unsigned key = first; key <= last; ++key)
            colours.at(key) = palette.at(std::stoul(run.substr(colon + 1)));
    }
    return colours;
}

std::u16string setName(const PROFILE_DATA& data, std::size_t set) {
    return std::u16string(fieldText(data.colourSets[set].setName));
}

TEST(ProfileDefaults, ClearGivesEachSlotItsDocumentedDefaults) {
    struct Slot {
        std::uint8_t effect;
        std::uint8_t option;
        std::uint32_t colour;
    };
    // Effect, option and light colour for each slot, in slot order. Only slot 2 has option 0.
    const Slot slots[6] = {{5, 1, 0xFFFFFF}, {6, 1, 0x0000FF}, {6, 0, 0xFF0000},
                           {6, 1, 0x00FF00}, {6, 1, 0x00FFFF}, {6, 1, 0xFF00FF}};
    auto data = std::make_unique<PROFILE_DATA>();
    for (int slot = 0; slot < 6; ++slot) {
        // Start from a record full of stale values: clear must replace them all.
        std::memset(static_cast<void*>(data.get()), 0x5A, sizeof(PROFILE_DATA));
        // Clear is true, so every field must be replaced, whatever the 0x5A fill left.
        DefaultProfileData(*data, true, static_cast<std::size_t>(slot));
        const LIGHT_INFO& light = data->lightInfo;
        EXPECT_EQ(light.effect, slots[slot].effect) << slot;
        EXPECT_EQ(light.option, slots[slot].option) << slot;
        EXPECT_EQ(light.brightness, 5) << slot;
        EXPECT_EQ(light.colourSet, 0) << slot;
        EXPECT_EQ(light.colour, slots[slot].colour) << slot;
        EXPECT_EQ(setName(*data, 0), u"DEFAULT") << slot;
        // Every set other than 0 is renamed "NEW" with all colours zero, whatever the slot.
        for (std::size_t set = 1; set < kColourSetCount; ++set) {
            EXPECT_EQ(setName(*data, set), u"NEW") << slot;
            EXPECT_EQ(data->colourSets[set].keyColour, (std::array<std::uint32_t, kKeyCount>{}))
                << slot;
        }
        EXPECT_EQ(data->colourSets[0].keyColour, expectedColours(slot)) << slot;
        // Keys and links are sampled at one entry each; a 0x5A byte left there would show that
        // they were not cleared.
        EXPECT_EQ(data->keys[0].state, 0) << slot;
        EXPECT_EQ(data->keys[110].function, 0u) << slot;
        EXPECT_EQ(fieldText(data->LinkExe[4]), u"") << slot;
    }
}

TEST(ProfileDefaults, WithoutClearOnlyInvalidValuesAndNamelessSetsChange) {
    auto data = std::make_unique<PROFILE_DATA>();
    DefaultProfileData(*data, true, 3);
    // Effect 21 and brightness 0 are out of range and must be replaced. Option 2, colour set 5 and
    // colour 0x123456 are accepted and must survive, because clear is false.
    data->lightInfo = {
        .effect = 21, .option = 2, .brightness = 0, .colourSet = 5, .colour = 0x123456};
    data->colourSets[0].keyColour.fill(0x010203); // the user's own colours
    // An all-zero name marks set 2 as nameless, which makes the call renew it.
    data->colourSets[2].setName = {};
    data->colourSets[2].keyColour.fill(7);
    DefaultProfileData(*data, false, 3);

    // Effect falls back to slot 3's default, 6, the value in the slot table of the test above.
    EXPECT_EQ(data->lightInfo.effect, 6);
    EXPECT_EQ(data->lightInfo.option, 2);
    EXPECT_EQ(data->lightInfo.brightness, 5);
    EXPECT_EQ(data->lightInfo.colourSet, 5);
    EXPECT_EQ(data->lightInfo.colour, 0x123456u);
    EXPECT_EQ(setName(*data, 2), u"NEW");
    EXPECT_EQ(data->colourSets[2].keyColour[0], 0u);
    // Renewing set 2 leaves set 0's colours alone.
    EXPECT_EQ(data->colourSets[0].keyColour[5], 0x010203u);
}

// Clearing before a load resets the effect on both sides, including the service's 9. Only the
// Pages side paints set 0 with slot 4's pattern; the Service side leaves it zero.
TEST(ProfileDefaults, ClearBeforeLoadingDiffersBetweenServiceAndPages) {
    auto service = std::make_unique<PROFILE_DATA>();
    auto pages = std::make_unique<PROFILE_DATA>();
    service->lightInfo.effect = 9;
    ClearProfileData(*service, 4, ConfigSide::Service);
    ClearProfileData(*pages, 4, ConfigSide::Pages);
    for (const PROFILE_DATA* data : {service.get(), pages.get()}) {
        EXPECT_EQ(data->lightInfo.effect, 0);
        EXPECT_EQ(data->lightInfo.brightness, 5);
        EXPECT_EQ(setName(*data, 0), u"DEFAULT");
        EXPECT_EQ(setName(*data, 4), u"NEW");
    }
    EXPECT_EQ(service->colourSets[0].keyColour, (std::array<std::uint32_t, kKeyCount>{}));
    EXPECT_EQ(pages->colourSets[0].keyColour, expectedColours(4));
}

// The record starts zeroed, so sets without a set name count as nameless. Set 1 gets colours to
// show that renewing it also zeroes them.
TEST(ProfileDefaults, RepairAfterLoadingUsesFixedReplacements) {
    auto data = std::make_unique<PROFILE_DATA>();
    data->lightInfo = {
        .effect = 25, .option = 3, .brightness = 6, .colourSet = 6, .colour = 0x1000000};
    data->colourSets[1].keyColour.fill(9);
    setFieldText(data->colourSets[3].setName, u"Mine");
    RepairProfileLighting(*data);
    // The replacements match slot 0's defaults (effect 5, option 1, colour 0xFFFFFF), although no
    // slot is passed.
    EXPECT_EQ(data->lightInfo.effect, 5);
    EXPECT_EQ(data->lightInfo.option, 1);
    EXPECT_EQ(data->lightInfo.brightness, 5);
    EXPECT_EQ(data->lightInfo.colourSet, 0);
    // 0x1000000 needs more than 24 bits and is replaced.
    EXPECT_EQ(data->lightInfo.colour, 0xFFFFFFu);
    EXPECT_EQ(setName(*data, 1), u"NEW");
    EXPECT_EQ(data->colourSets[1].keyColour[0], 0u);
    // A set that has a name keeps it and is not renewed.
    EXPECT_EQ(setName(*data, 3), u"Mine");
}

} // namespace
