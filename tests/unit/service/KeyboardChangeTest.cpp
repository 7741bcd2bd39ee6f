// Lighting changes made on the keyboard itself, which the service keeps in
// the active slot's profile file.
#include "base/Utf16.h"
#include "config/DataFolder.h"
#include "config/ProfileFiles.h"
#include "tests/unit/service/ServiceWindowFixture.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

using KeyboardChangeTest = vornik::test::ServiceWindowTest;

constexpr std::int64_t kBrightnessEvent = 0xDC; // wParam: level 0 to 4 (brightness 1 to 5)

PROFILE_DATA storedProfile(std::u16string_view name) {
    PROFILE_DATA profile{};
    ReadProfileFile(DataFolder(), name, {}, profile);
    return profile;
}

std::set<std::string> profileFiles() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder() / "Profiles"))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST_F(KeyboardChangeTest, SlotsOutsideTheListNeverNameAProfileFile) {
    struct Case {
        const char* what;
        std::uint32_t message;
        std::int64_t wParam;
        std::int64_t lParam;
        std::uint8_t slotSent; // the keyboard is still told what was asked
    };
    const std::uint32_t sync = window->syncMessage();
    const Case cases[] = {
        {"page selects slot 6", 0x658, 6, 0, 6},
        {"page selects slot 255", 0x658, 255, 0, 255},
        {"page selects slot -1", 0x658, -1, 0, 0xFF},
        {"temporary switch to profile 0", sync, 1, 0, 0xFF},
    };
    std::int64_t level = 0;
    for (const auto& c : cases) {
        hid->clearWrites();
        window->send(c.message, c.wParam, c.lParam);
        const auto writes = hid->writes();
        ASSERT_FALSE(writes.empty()) << c.what;
        EXPECT_EQ(writes.back().bytes,
                  (std::vector<std::uint8_t>{0x0A, 0x03, c.slotSent, 0, 0, 0, 0, 0}))
            << c.what;

        level = (level + 1) % 4; // a level the file does not hold yet
        window->send(0x656, level, kBrightnessEvent);
        EXPECT_EQ(storedProfile(u"Profile 0").lightInfo.brightness, level + 1) << c.what;
    }
    EXPECT_EQ(profileFiles(),
              (std::set<std::string>{"Profile 0.ini", "Profile 1.ini", "Profile 2.ini",
                                     "Profile 3.ini", "Profile 4.ini", "Profile 5.ini"}));
}

TEST_F(KeyboardChangeTest, AKeyboardChangeKeepsWhatAPageSavedSince) {
    // A page saves the active profile: a key, a linked program and a colour.
    PROFILE_DATA saved = storedProfile(u"Profile 0");
    saved.keys[38].state = 2;
    saved.keys[38].function = 0x121;
    setFieldText(saved.LinkExe[0], u"/usr/games/racer");
    saved.lightInfo.colour = 0x00123456;
    saved.colourSets[0].keyColour[7] = 0x00ABCDEF;
    ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Profile 0", {}, saved));

    // Before the page's upload request arrives, the keyboard reports its own changes.
    window->send(0x656, 2, kBrightnessEvent);
    window->send(0x656, 1, 0xDB); // option
    window->send(0x656, 7, 0xDF); // effect

    const PROFILE_DATA stored = storedProfile(u"Profile 0");
    EXPECT_EQ(stored.keys[38].function, 0x121u);
    EXPECT_EQ(fieldText(stored.LinkExe[0]), u"/usr/games/racer");
    EXPECT_EQ(stored.lightInfo.colour, 0x00123456u);
    EXPECT_EQ(stored.colourSets[0].keyColour[7], 0x00ABCDEFu);
    EXPECT_EQ(stored.lightInfo.brightness, 3);
    EXPECT_EQ(stored.lightInfo.option, 1);
    EXPECT_EQ(stored.lightInfo.effect, 7);
}
