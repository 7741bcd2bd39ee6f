/*
 * Checks that decodeText picks an encoding by byte-order mark first and by content otherwise. It
 * also checks that encodeText with the reported encoding gives back the original bytes exactly,
 * even for a lone surrogate, a NUL unit and a Windows-1252 byte with no assigned character.
 */
#include "base/TextFile.h"

#include <gtest/gtest.h>

using namespace vornik;

namespace {

TEST(TextFile, DecodesByMarkOrByContentAndEncodesBackToTheSameBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
        TextEncoding encoding;
    };
    // Without a mark, bytes that form valid UTF-8 are read as UTF-8; otherwise, as in the last
    // case, Windows-1252 is used, and unassigned 0x81 becomes U+0081 so the round trip still
    // holds.
    const Case cases[] = {
        {"UTF-16LE",
         std::string("\xFF\xFE"
                     "A\0\xE9\0",
                     6),
         u"A\u00E9", TextEncoding::Utf16Le},
        {"UTF-16LE lone surrogate and NUL", std::string("\xFF\xFE\x00\xD8\0\0", 6),
         std::u16string{0xD800, 0}, TextEncoding::Utf16Le},
        {"UTF-16BE", std::string("\xFE\xFF\0A", 4), u"A", TextEncoding::Utf16Be},
        {"UTF-8 with mark",
         "\xEF\xBB\xBF"
         "\xC3\xA9",
         u"\u00E9", TextEncoding::Utf8WithBom},
        {"UTF-8", "a\xE2\x82\xAC", u"a\u20AC", TextEncoding::Utf8},
        {"Windows-1252", "a\x80\xE9\x81", u"a\u20AC\u00E9\u0081", TextEncoding::Windows1252},
    };
    for (const auto& c : cases) {
        const DecodedText decoded = decodeText(c.bytes);
        EXPECT_EQ(decoded.text, c.text) << c.what;
        EXPECT_EQ(decoded.encoding, c.encoding) << c.what;
        EXPECT_EQ(encodeText(decoded.text, decoded.encoding), c.bytes) << c.what;
    }
}

// Five bytes are a mark, one whole unit and one leftover byte; the leftover is dropped, leaving
// "A".
TEST(TextFile, OddByteOfUtf16IsDropped) {
    EXPECT_EQ(decodeText(std::string("\xFF\xFE"
                                     "A\0B",
                                     5))
                  .text,
              u"A");
}

// The euro sign and U+00FF have Windows-1252 bytes but the CJK character does not; UTF-8 can hold
// any of them.
TEST(TextFile, Windows1252KnowsWhatItCannotHold) {
    EXPECT_TRUE(canEncode(u"\u20AC\u00FF", TextEncoding::Windows1252));
    EXPECT_FALSE(canEncode(u"\u4E2D", TextEncoding::Windows1252));
    EXPECT_TRUE(canEncode(u"\u4E2D", TextEncoding::Utf8));
}

} // namespace
