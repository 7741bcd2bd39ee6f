// Undo and redo over a profile's bytes.
#include "config/ProfileHistory.h"

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using vornik::PROFILE_DATA;
using vornik::ProfileHistory;

namespace {

// Compares whole records, since undo and redo must restore every byte.
bool sameBytes(const PROFILE_DATA& a, const PROFILE_DATA& b) {
    return std::memcmp(&a, &b, sizeof(PROFILE_DATA)) == 0;
}

// Edits of the kinds the page and the editors make.
using Edit = std::function<void(PROFILE_DATA&, std::mt19937&)>;
// Seven kinds of edit, which the first test picks at random. Each draws its positions and values
// from the shared generator, so a seed always gives the same edits.
const std::vector<Edit>& edits() {
    static const std::vector<Edit> all = {
        [](PROFILE_DATA& p, std::mt19937& r) { // an assignment
            auto& key = p.keys[r() % p.keys.size()];
            key.state = 2;
            // Function values fall in 0x100 to 0x17F.
            key.function = 0x100 + r() % 0x80;
        },
        [](PROFILE_DATA& p, std::mt19937& r) { // Disable
            p.keys[r() % p.keys.size()].state = 1;
        },
        [](PROFILE_DATA& p, std::mt19937& r) { // a recorded macro
            auto& key = p.keys[r() % p.keys.size()];
            // From 1 to 20 events.
            key.eventCount = static_cast<std::uint8_t>(1 + r() % 20);
            for (std::size_t e = 0; e < key.eventCount; ++e)
                key.events[e] = {static_cast<std::uint8_t>(r()), static_cast<std::uint8_t>(r()),
                                 static_cast<std::uint8_t>(r())};
            key.macroRepeat = static_cast<std::uint16_t>(r());
        },
        [](PROFILE_DATA& p, std::mt19937& r) { // the effect
            p.lightInfo.effect = static_cast<std::uint8_t>(r() % 20);
        },
        [](PROFILE_DATA& p, std::mt19937& r) { // a painted key
            auto& set = p.colourSets[r() % p.colourSets.size()];
            set.keyColour[r() % set.keyColour.size()] = static_cast<std::uint32_t>(r());
        },
        [](PROFILE_DATA& p, std::mt19937& r) { // a whole colour set, or an import
            for (auto& colour : p.colourSets[r() % p.colourSets.size()].keyColour)
                colour = static_cast<std::uint32_t>(r());
        },
        [](PROFILE_DATA& p, std::mt19937& r) { // a linked program
            auto& link = p.LinkExe[r() % p.LinkExe.size()];
            // The link is zeroed first, so no letters of an earlier, longer name remain.
            link.fill(0);
            for (std::size_t i = 0; i < 1 + r() % 40; ++i)
                link[i] = static_cast<char16_t>(u'a' + r() % 26);
        },
    };
    return all;
}

// states[n] is the record after n steps, and states[0] is the start. Seed 29 fixes the edits.
TEST(ProfileHistory, UndoingEveryStepGivesBackTheBytesAndRedoingThemTheEdits) {
    std::mt19937 random(29);
    auto profile = std::make_unique<PROFILE_DATA>();
    edits()[2](*profile, random); // not all zero to begin with
    std::vector<std::unique_ptr<PROFILE_DATA>> states;
    states.push_back(std::make_unique<PROFILE_DATA>(*profile));
    ProfileHistory history;
    for (int step = 0; step < 20; ++step) {
        const auto before = std::make_unique<PROFILE_DATA>(*profile);
        edits()[random() % edits().size()](*profile, random);
        // Labels run "step a" to "step t", one letter per step.
        history.record(*before, *profile, u"step " + std::u16string(1, u'a' + step));
        states.push_back(std::make_unique<PROFILE_DATA>(*profile));
    }
    for (int step = 19; step >= 0; --step) {
        // The undo label names the newest step not yet undone.
        EXPECT_EQ(history.undoLabel(), u"step " + std::u16string(1, u'a' + step));
        ASSERT_TRUE(history.undo(*profile));
        EXPECT_TRUE(sameBytes(*profile, *states[step])) << "after undoing step " << step;
    }
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo(*profile));
    // Once all steps are undone, redo starts again from the oldest.
    EXPECT_EQ(history.redoLabel(), u"step a");
    for (int step = 1; step <= 20; ++step) {
        ASSERT_TRUE(history.redo(*profile));
        EXPECT_TRUE(sameBytes(*profile, *states[step])) << "after redoing step " << step;
    }
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo(*profile));
}

// After undo, only the bytes that the step changed go back. A brightness change made after the
// record survives, so undo does not copy back the whole earlier record.
TEST(ProfileHistory, AChangeThatIsNoStepOutlivesTheUndo) {
    auto profile = std::make_unique<PROFILE_DATA>();
    auto before = std::make_unique<PROFILE_DATA>(*profile);
    profile->keys[5].state = 2;
    profile->keys[5].function = 0x200;
    ProfileHistory history;
    history.record(*before, *profile, u"Assign Macro 1 to F1");
    profile->lightInfo.brightness = 3; // made on the keyboard
    ASSERT_TRUE(history.undo(*profile));
    EXPECT_EQ(profile->keys[5].state, 0);
    EXPECT_EQ(profile->keys[5].function, 0u);
    EXPECT_EQ(profile->lightInfo.brightness, 3);
}

TEST(ProfileHistory, ANewStepEndsTheRedoAndNothingChangedIsNoStep) {
    auto profile = std::make_unique<PROFILE_DATA>();
    ProfileHistory history;
    // Before and after are equal, so no step is recorded.
    history.record(*profile, *profile, u"nothing");
    EXPECT_FALSE(history.canUndo());

    auto before = std::make_unique<PROFILE_DATA>(*profile);
    profile->lightInfo.effect = 4;
    history.record(*before, *profile, u"effect");
    ASSERT_TRUE(history.undo(*profile));
    ASSERT_TRUE(history.canRedo());
    *before = *profile;
    profile->lightInfo.option = 1;
    history.record(*before, *profile, u"option");
    // Recording a new step after an undo drops the step that could have been redone.
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.redoLabel(), u"");
    EXPECT_EQ(history.undoLabel(), u"option");
}

TEST(ProfileHistory, KeepsTheNewestStepsOnly) {
    auto profile = std::make_unique<PROFILE_DATA>();
    ProfileHistory history;
    const std::size_t made = ProfileHistory::kMostSteps + 5;
    for (std::size_t step = 0; step < made; ++step) {
        auto before = std::make_unique<PROFILE_DATA>(*profile);
        // Step n writes n + 1 to key n % 100, so steps 0 to 4 set keys 0 to 4 to 1 to 5.
        profile->colourSets[0].keyColour[step % 100] = static_cast<std::uint32_t>(step + 1);
        history.record(*before, *profile, u"paint");
    }
    std::size_t undone = 0;
    while (history.undo(*profile))
        ++undone;
    // Only the newest kMostSteps steps can be undone; the five oldest were dropped.
    EXPECT_EQ(undone, ProfileHistory::kMostSteps);
    // The five oldest stay made.
    for (std::size_t step = 0; step < 5; ++step)
        EXPECT_EQ(profile->colourSets[0].keyColour[step], step + 1);
}

} // namespace
