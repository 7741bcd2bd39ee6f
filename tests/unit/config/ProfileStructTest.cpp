/*
 * Tests the text form of stored records and of macro events. encodeProfileStruct writes each byte
 * as two upper-case hex digits, then two digits of the byte sum modulo 256. decodeProfileStruct
 * accepts either case, but only at the exact length, with ASCII hex digits and a matching
 * checksum. It leaves the destination untouched when it refuses. MacroEvent packs a press flag, a
 * wait value and a code into three bytes.
 */
#include "config/ProfileStruct.h"

#include "config/LightInfo.h"
#include "config/MacroEvent.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

TEST(ProfileStruct, EncodesUpperCaseHexWithModulo256Checksum) {
    const LIGHT_INFO zero{};
    // A zeroed LIGHT_INFO gives 48 digits, so it is 24 bytes; their sum is 0, so the checksum is
    // "00".
    EXPECT_EQ(encodeProfileStruct(recordBytes(zero)), std::u16string(48, u'0') + u"00");
    const std::array<std::uint8_t, 3> bytes = {0xAB, 0xFF, 0x58};
    EXPECT_EQ(encodeProfileStruct(bytes), u"ABFF5802"); // 0xAB + 0xFF + 0x58 = 0x202
}

TEST(ProfileStruct, DecodesOnlyExactLengthValidHexWithMatchingChecksum) {
    struct Case {
        const char* what;
        std::u16string text;
        bool ok;
    };
    // 0x0130 and 0x00B0 both have 0x30, the code of '0', as their low byte. A decoder that read
    // only the low byte would take them for digits.
    const Case cases[] = {
        {"valid", u"ABFF5802", true},
        {"lower case", u"abff5802", true},
        {"too short", u"ABFF58", false},
        {"too long", u"ABFF580200", false},
        {"bad digit", u"ABFG5802", false},
        {"non-ASCII unit", std::u16string(u"ABFF58") + char16_t(0x0130) + u"2", false},
        {"unit folding onto a digit", std::u16string(u"ABFF58") + char16_t(0x00B0) + u"2", false},
        {"wrong checksum", u"ABFF5803", false},
    };
    for (const auto& c : cases) {
        // The destination is preset, so a refused decode can be seen to leave it as it was.
        std::array<std::uint8_t, 3> destination = {1, 2, 3};
        EXPECT_EQ(decodeProfileStruct(c.text, destination), c.ok) << c.what;
        const std::array<std::uint8_t, 3> expected =
            c.ok ? std::array<std::uint8_t, 3>{0xAB, 0xFF, 0x58}
                 : std::array<std::uint8_t, 3>{1, 2, 3};
        EXPECT_EQ(destination, expected) << c.what;
    }
}

// The decoder works in wide blocks with a narrower and a unit-by-unit tail;
// every position of every block must be checked like the others.
TEST(ProfileStruct, EveryPositionOfLongValuesIsDecodedAndChecked) {
    // 77 bytes encode to 156 digits plus 2 for the checksum. i * 37 + 11 varies the digit at each
    // position.
    std::vector<std::uint8_t> bytes(77);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const std::u16string text = encodeProfileStruct(bytes);
    std::vector<std::uint8_t> decoded(bytes.size());
    ASSERT_TRUE(decodeProfileStruct(text, decoded));
    EXPECT_EQ(decoded, bytes);
    std::u16string lower = text;
    for (auto& unit : lower)
        unit = unit >= u'A' && unit <= u'F' ? static_cast<char16_t>(unit + 0x20) : unit;
    ASSERT_TRUE(decodeProfileStruct(lower, decoded));

    // Units that are no digit, some of them equal to a digit in their low byte.
    const char16_t bad[] = {u'G', u'g', u'/',   u':',   u'@',   u'`',
                            u' ', 0,    0x0130, 0x0141, 0xFF10, 0x8030};
    // Every unit position, the checksum included, is replaced by each of the twelve bad units.
    // Each result must be refused, with the 0xEE fill left whole.
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        for (const char16_t unit : bad) {
            std::u16string damaged = text;
            damaged[pos] = unit;
            std::vector<std::uint8_t> destination(bytes.size(), 0xEE);
            EXPECT_FALSE(decodeProfileStruct(damaged, destination))
                << pos << " " << static_cast<unsigned>(unit);
            EXPECT_EQ(destination, std::vector<std::uint8_t>(bytes.size(), 0xEE));
        }
    }
}

TEST(MacroEvent, EncodesPressFlagValueAndCode) {
    // 300 is 0x012C: the high byte 0x01 with the press flag 0x80 gives 0x81, and the low byte is
    // 0x2C. 40000 becomes 0x7FFF, with the flag clear.
    EXPECT_EQ(MacroEvent::make(true, 300, 0x04), (MacroEvent{0x81, 0x2C, 0x04}));
    // Longer waits are stored as the longest one.
    EXPECT_EQ(MacroEvent::make(false, 40000, 0x04), (MacroEvent{0x7F, 0xFF, 0x04}));
    const MacroEvent event{0x81, 0x2C, 0x04};
    EXPECT_TRUE(event.isPress());
    EXPECT_EQ(event.value(), 300);
    // An all-zero event is the end mark.
    EXPECT_TRUE(MacroEvent{}.isEndMark());
}

} // namespace
