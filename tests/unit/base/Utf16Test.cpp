/*
 * Checks the conversions between UTF-8 and UTF-16, including surrogate pairs beyond the basic
 * plane and U+FFFD for malformed input. It also covers the Windows-1252 mapping of 0x80 to 0x9F
 * and the fixed-size char16_t field helpers.
 */
#include "base/Utf16.h"

#include <array>

#include <gtest/gtest.h>

using namespace vornik;

TEST(Utf16, RoundTripsEveryPlane) {
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // A é € 😀
    const std::u16string wide = utf8ToUtf16(text);
    // The emoji beyond U+FFFF becomes the pair D83D DE00, and converting back joins them again
    // into four UTF-8 bytes.
    EXPECT_EQ(wide, (std::u16string{u'A', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(utf16ToUtf8(wide), text);
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    // Each rejected byte gives its own U+FFFD: an overlong two-byte form gives two, a surrogate
    // three, a four-byte form past U+10FFFF four, and a lone truncated lead byte one.
    const Case cases[] = {
        {"\xC3", u"\uFFFD"},                               // truncated sequence
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"a\xFFz", u"a\uFFFDz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.bytes), c.expected) << c.bytes;
        EXPECT_FALSE(isValidUtf8(c.bytes));
    }
    // An unpaired high or low surrogate becomes the three-byte UTF-8 replacement character, and
    // the "x" after it is kept.
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

TEST(Utf16, Windows1252MapsTheC1RowToPunctuation) {
    // 0x80 and 0x99 become the euro and trade mark signs, 0xE9 passes through as in Latin-1, and
    // unassigned 0x81 becomes U+0081.
    EXPECT_EQ(windows1252ToUtf16("\x80\x99\xE9\x81"), (std::u16string{0x20AC, 0x2122, 0xE9, 0x81}));
}

// setFieldText keeps at most size minus one units and fills the rest with zeros, so "abcdef" in
// four units leaves "abc" and a NUL. fieldText stops at the first NUL or the end, so a full field
// with no NUL still reads whole.
TEST(Utf16, FieldsStopAtNulAndAlwaysKeepOne) {
    std::array<char16_t, 4> field{u'x', u'x', u'x', u'x'};
    setFieldText(field, u"abcdef");
    EXPECT_EQ(fieldText(field), u"abc");
    EXPECT_EQ(field[3], u'\0');
    setFieldText(field, u"a");
    EXPECT_EQ(field, (std::array<char16_t, 4>{u'a', 0, 0, 0}));
    const std::array<char16_t, 2> unterminated{u'p', u'q'};
    EXPECT_EQ(fieldText(unterminated), u"pq");
}
