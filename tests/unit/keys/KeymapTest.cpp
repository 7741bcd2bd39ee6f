#include "keys/Keymap.h"

#include "config/ProfileDefaults.h"

#include <memory>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

// Profiles are 160 kB; keep them off the stack.
std::unique_ptr<PROFILE_DATA> defaultProfile() {
    auto profile = std::make_unique<PROFILE_DATA>();
    DefaultProfileData(*profile, true, 1);
    return profile;
}

} // namespace

TEST(BuildKeymap, DefaultProfileIsTheKeyMatrix) {
    const auto profile = defaultProfile();
    const Keymap map = BuildKeymap(*profile);
    EXPECT_EQ(map, KeyMatrix);
    // The first data report of an upload carries cells 0 to 5.
    EXPECT_EQ((std::array<std::uint8_t, 6>{map[0], map[1], map[2], map[3], map[4], map[5]}),
              (std::array<std::uint8_t, 6>{0x00, 0x29, 0x00, 0x3A, 0x3B, 0x3C}));
}

TEST(BuildKeymap, EachKeyLandsInItsOwnCell) {
    auto profile = defaultProfile();
    auto& keys = profile->keys;
    keys[0].state = 1; // Escape disabled
    keys[38].state = 2;
    keys[38].function = 0x1D1; // Q sends A
    keys[38].events[0].code = 0x04;
    keys[1].state = 1; // a macro key that is disabled: 0x00 in the map
    keys[1].function = 0x200;
    keys[108].state = 2; // an extra position at a cell without a key
    keys[108].function = 0x1C3;
    keys[110].state = 2;        // cell 0
    keys[110].function = 0x101; // no byte: keeps the cell's 0
    keys[50].state = 0;         // default state whatever the function
    keys[50].function = 0x1C3;
    const Keymap map = BuildKeymap(*profile);
    Keymap expected = KeyMatrix;
    expected[1] = 0x00;
    expected[2 * 23 + 2] = 0x04;
    expected[3] = 0x00;
    expected[1 * 23 + 14] = 0xA9;
    EXPECT_EQ(map, expected);
}

TEST(MacroBlock, RepeatHighByteFirstThenTheEvents) {
    KeyRecord record;
    record.macroRepeat = 0x1234;
    record.events[0] = MacroEvent::make(true, 300, 0x04);
    record.events[79] = MacroEvent{0x01, 0x02, 0x03};
    record.eventCount = 0x77; // not part of the block
    const MacroBlock block = macroBlock(record);
    EXPECT_EQ(block[0], 0x12);
    EXPECT_EQ(block[1], 0x34);
    EXPECT_EQ(block[2], 0x81);
    EXPECT_EQ(block[3], 0x2C);
    EXPECT_EQ(block[4], 0x04);
    EXPECT_EQ(block[239], 0x01);
    EXPECT_EQ(block[240], 0x02);
    EXPECT_EQ(block[241], 0x03);
    EXPECT_EQ(std::count(block.begin() + 5, block.begin() + 239, 0), 234);
}
