// The lighting editor's rules on a profile record: effects, colours typed or
// picked, the custom modes, key painting, colour sets, the two brightness values.
#include "editors/LightingEditing.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace vornik {
namespace {

// Colours are packed with red in the low byte and blue in the high byte, as TypeColour(0, 128,
// 255) giving 0 + 128*256 + 255*65536 shows below; kBlue and kGreen are two values that are easy
// to tell apart.
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;

class LightingEditingTest : public ::testing::Test {
protected:
    // The record is filled before Attach and Refresh, so the editor starts from these values.
    void SetUp() override {
        LIGHT_INFO& light = profile->lightInfo;
        light.effect = 5;
        light.brightness = 5;
        light.colour = 0x123456;
        light.singleKeyColour = kGreen;
        light.allKeyColour = kBlue;
        // Set n gets 0x010101*(n+1) on every key, so set 0 reads 0x010101 and set 1 reads
        // 0x020202; a test can tell which set was painted and which keys were left alone.
        for (std::size_t set = 0; set < kColourSetCount; ++set)
            profile->colourSets[set].keyColour.fill(0x010101 * (set + 1));
        editing.Attach(*profile);
        editing.Refresh();
    }
    // Custom colours in the given mode.
    void custom(bool allKeys) {
        // The mode goes into the record before SetEffect, and after this helper allKeysMode()
        // matches the flag, as the tests below check; unlike ChooseEffect, this path leaves set
        // 0's keys as they were.
        profile->lightInfo.customMode = allKeys ? 1 : 0;
        editing.SetEffect(kCustomEffect);
    }
    const LIGHT_DATA& set(std::size_t index) const { return profile->colourSets[index]; }

    // editing is attached to this record and is declared after it, so it is destroyed before the
    // record it works on.
    std::unique_ptr<PROFILE_DATA> profile = std::make_unique<PROFILE_DATA>();
    LightingEditing editing;
};

TEST_F(LightingEditingTest, ChoosingTheCustomEffectStartsFromAnUncolouredKeyboardEveryTime) {
    // Runs twice with set 0 refilled each time, so clearing on a second choice of the same effect
    // is checked too, not only the first change.
    for (int time = 0; time < 2; ++time) {
        profile->colourSets[0].keyColour.fill(kBlue);
        editing.ChooseEffect(kCustomEffect);
        EXPECT_EQ(profile->lightInfo.effect, kCustomEffect);
        EXPECT_EQ(set(0).keyColour, decltype(set(0).keyColour){}) << "time " << time;
        // ChooseEffect clears only the current set; set 1 keeps its 0x020202 from SetUp.
        EXPECT_EQ(set(1).keyColour[0], 0x020202u) << "other sets keep their colours";
        // The single-key mode shows the record's key colour.
        EXPECT_EQ(editing.shownColour(), kGreen);
    }
}

TEST_F(LightingEditingTest, EffectsShowTheirOwnColours) {
    editing.ChooseEffect(kSingleColourEffect);
    EXPECT_TRUE(editing.showsColour());
    EXPECT_EQ(editing.shownColour(), 0x123456u);
    EXPECT_FALSE(editing.custom());

    // In all-keys mode shownColour() is allKeyColour (kBlue), while singleKeyColour() still
    // reports the record's kGreen.
    custom(true);
    EXPECT_TRUE(editing.allKeysMode());
    EXPECT_EQ(editing.shownColour(), kBlue);
    EXPECT_EQ(editing.singleKeyColour(), kGreen);

    // Effect 3 is neither the single-colour nor the custom effect: it shows no colour but is still
    // stored.
    editing.SetEffect(3);
    EXPECT_FALSE(editing.showsColour());
    EXPECT_EQ(profile->lightInfo.effect, 3);
}

TEST_F(LightingEditingTest, TypedColoursInAllKeysModeColourEveryKeyOfTheSet) {
    custom(true);
    editing.TypeColour(0, 128, 255);
    // Traced: green 128 gives 0x8000 and blue 255 gives 0xFF0000, so every key must read 0xFF8000.
    const std::uint32_t colour = 0 + 128 * 256 + 255 * 65536;
    for (const std::uint32_t key : set(0).keyColour)
        ASSERT_EQ(key, colour);
    EXPECT_EQ(profile->lightInfo.allKeyColour, colour);
    // What Assign paints follows, but the record's key colour stays.
    EXPECT_EQ(editing.singleKeyColour(), colour);
    EXPECT_EQ(profile->lightInfo.singleKeyColour, kGreen);
    EXPECT_EQ(editing.shownColour(), colour);
}

TEST_F(LightingEditingTest, TypedComponentsAreCutToTheirRange) {
    struct Case {
        int red, green, blue;
        std::uint32_t colour;
    };
    // Each component is clamped to 0..255 on its own: (0,300,0) gives green 255, 0x00FF00;
    // (999,0,1) gives red 255 and blue 1, 0x0100FF; (-5,10,256) gives red 0, green 10, blue 255,
    // 0xFF0A00.
    for (const Case c : {Case{0, 300, 0, 0x00FF00}, Case{999, 0, 1, 0x0100FF},
                         Case{-5, 10, 256, 0xFF0A00}, Case{0, 0, 0, 0}}) {
        custom(false);
        editing.TypeColour(c.red, c.green, c.blue);
        EXPECT_EQ(profile->lightInfo.singleKeyColour, c.colour) << c.red << " " << c.green;
        // Typing in single-key mode changes only the paint colour; key 0 keeps its SetUp value
        // 0x010101.
        EXPECT_EQ(set(0).keyColour[0], 0x010101u) << "single keys are painted one by one";
    }
}

TEST_F(LightingEditingTest, KeyClicksPaintOrClearOnlyInSingleKeyMode) {
    custom(false);
    editing.PaintKey(10);
    EXPECT_EQ(set(0).keyColour[10], kGreen);
    // With Delete, PaintKey writes 0 instead of the paint colour.
    editing.SetKeyPaint(KeyPaint::Delete);
    editing.PaintKey(10);
    EXPECT_EQ(set(0).keyColour[10], 0u);
    editing.PaintKey(kKeyCount); // past the last key: nothing
    // Assign is restored so that the checks below can only pass because of the mode or the effect,
    // not the paint choice.
    editing.SetKeyPaint(KeyPaint::Assign);

    editing.SetAllKeysMode(true);
    editing.PaintKey(11);
    EXPECT_EQ(set(0).keyColour[11], 0x010101u);
    // Effect 4 leaves the custom effect; even with single-key mode back on, a click must not
    // paint.
    editing.SetEffect(4);
    editing.SetAllKeysMode(false);
    editing.PaintKey(11);
    EXPECT_EQ(set(0).keyColour[11], 0x010101u) << "only the custom effect has key colours";
}

TEST_F(LightingEditingTest, ThePaletteOfTheOneColourEffectStoresOnlyItsColour) {
    editing.ChooseEffect(kSingleColourEffect);
    // A full copy of the record, so memcmp can show that the refused pick changed no byte and the
    // accepted one changed only colour.
    const auto before = std::make_unique<PROFILE_DATA>(*profile);
    EXPECT_FALSE(editing.PickColour(kDarkestPickableColour - 1));
    EXPECT_EQ(std::memcmp(before.get(), profile.get(), sizeof(PROFILE_DATA)), 0);

    EXPECT_TRUE(editing.PickColour(kDarkestPickableColour));
    before->lightInfo.colour = kDarkestPickableColour;
    EXPECT_EQ(std::memcmp(before.get(), profile.get(), sizeof(PROFILE_DATA)), 0);
    EXPECT_EQ(editing.shownColour(), kDarkestPickableColour);
}

// In single-key mode a pick goes to singleKeyColour without touching keys; in all-keys mode it
// goes to allKeyColour and every key of the set (key 110 sampled), and lightInfo.colour is never
// touched.
TEST_F(LightingEditingTest, PaletteColoursGoToTheCurrentModesColour) {
    custom(false);
    EXPECT_TRUE(editing.PickColour(kBlue));
    EXPECT_EQ(profile->lightInfo.singleKeyColour, kBlue);
    EXPECT_EQ(set(0).keyColour[0], 0x010101u);

    editing.SetAllKeysMode(true);
    EXPECT_TRUE(editing.PickColour(kGreen));
    EXPECT_EQ(profile->lightInfo.allKeyColour, kGreen);
    EXPECT_EQ(profile->lightInfo.singleKeyColour, kBlue);
    EXPECT_EQ(set(0).keyColour[110], kGreen);
    EXPECT_EQ(profile->lightInfo.colour, 0x123456u);
}

TEST_F(LightingEditingTest, ColourSetsChooseWhereKeysArePainted) {
    struct Case {
        int chosen;
        std::uint8_t stored;
    };
    // Values 2 and 4 are kept; 5, -1 and 200 all fall back to set 0.
    for (const Case c : {Case{2, 2}, Case{4, 4}, Case{5, 0}, Case{-1, 0}, Case{200, 0}}) {
        custom(false);
        editing.SetColourSet(c.chosen);
        EXPECT_EQ(profile->lightInfo.colourSet, c.stored) << c.chosen;
        editing.PaintKey(7);
        EXPECT_EQ(set(c.stored).keyColour[7], kGreen) << c.chosen;
        EXPECT_EQ(editing.currentSet(), &set(c.stored));
        // The painted key is cleared so that the next case, which may land on the same set 0, must
        // paint it again to pass.
        profile->colourSets[c.stored].keyColour[7] = 0;
    }
    // A record that names no set (a stored 5) works on set 0 from the start.
    profile->lightInfo.colourSet = 5;
    editing.Refresh();
    // Refresh reads colourSet from the record and maps the stored 5 to 0, as SetColourSet does.
    EXPECT_EQ(editing.colourSet(), 0u);
}

TEST_F(LightingEditingTest, ModesAndHighBrightness) {
    custom(false);
    editing.SetAllKeysMode(false);
    EXPECT_EQ(profile->lightInfo.customMode, 0);
    editing.SetAllKeysMode(true);
    EXPECT_EQ(profile->lightInfo.customMode, 1);

    // Each call flips highBrightness between 0 and 1.
    editing.ToggleHighBrightness();
    EXPECT_EQ(profile->lightInfo.highBrightness, 1u);
    editing.ToggleHighBrightness();
    EXPECT_EQ(profile->lightInfo.highBrightness, 0u);
}

TEST_F(LightingEditingTest, TheKeyboardsBrightnessIsTakenFromOneToFive) {
    struct Case {
        int reported;
        int kept;
    };
    // Reports 1 to 5 are kept; 0, 6 and -1 end at 5, which is also the value each case starts
    // from, so these cases do not tell a reset to 5 from the old value being kept.
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{5, 5}, Case{0, 5}, Case{6, 5}, Case{-1, 5}}) {
        profile->lightInfo.brightness = 5;
        editing.SetBrightness(c.reported);
        EXPECT_EQ(editing.brightness(), c.kept) << c.reported;
    }
}

// Without Attach, every call is expected to do nothing: no pick succeeds, there is no current set
// and effect() stays 0.
TEST(LightingEditingWithoutRecordTest, EditsNothing) {
    LightingEditing editing;
    editing.Refresh();
    editing.ChooseEffect(kCustomEffect);
    EXPECT_FALSE(editing.PickColour(kBlue));
    editing.TypeColour(1, 2, 3);
    editing.PaintKey(0);
    editing.ToggleHighBrightness();
    EXPECT_EQ(editing.currentSet(), nullptr);
    EXPECT_EQ(editing.effect(), 0);
}

} // namespace
} // namespace vornik
