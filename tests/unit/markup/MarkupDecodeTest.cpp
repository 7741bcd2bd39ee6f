/*
 * Checks how MarkupDoc turns file bytes into UTF-16 document text before parsing. Byte-order
 * marks, a leading '<', UTF-8 detection, XML declarations and HTML meta charsets each decide the
 * decoding, and ResultText and flags report which one was used. LoadBytes decodes a buffer.
 * LoadFile reads a whole file or fails with the system's error text, and Parse is called before
 * LookupText reads values.
 */
#include "base/Utf16.h"
#include "markup/LookupText.h"
#include "markup/MarkupDoc.h"

#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vornik {
namespace {

// Writes each UTF-16 unit as two bytes in the chosen order, optionally behind a byte-order mark;
// it works unit by unit, so surrogate pairs pass through unchanged.
std::string utf16Bytes(std::u16string_view text, bool bigEndian, bool mark) {
    std::string out;
    if (mark)
        out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char hi = static_cast<char>(unit >> 8);
        const char lo = static_cast<char>(unit & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// Joins each surrogate pair into one code point and writes four bytes, most significant first for
// big-endian, with no byte-order mark; D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
std::string utf32Bytes(std::u16string_view text, bool bigEndian) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        for (int k = 0; k < 4; ++k) {
            const int shift = bigEndian ? 24 - 8 * k : 8 * k;
            out += static_cast<char>((cp >> shift) & 0xFF);
        }
    }
    return out;
}

struct EncodingCase {
    const char* name;
    std::string bytes;
    std::u16string text; // the document text expected
};

// Sample documents as the UTF-16 text expected after decoding; encodingCases pairs each with byte
// strings that must decode to it.
const std::u16string kLatinDoc =
    u"<R><S><K>Gr\u00F6\u00DFe caf\u00E9 \u20AC na\u00EFve</K></S></R>";
const std::u16string kKoiDecl = u"<?xml version=\"1.0\" encoding=\"KOI8-R\"?>";
const std::u16string kSjisDecl = u"<?xml version='1.0' encoding='Shift_JIS'?>";
const std::u16string kCyrillic =
    u"<R><S><K>\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440</K></S></R>";
const std::u16string kJapanese = u"<R><S><K>\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8</K></S></R>";
const std::u16string kHtml =
    u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
    u"</head><body>\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440</body></html>";
const std::u16string kWideDecl = u"<?xml version=\"1.0\" encoding=\"UTF-32\"?>";
const std::u16string kWideDoc = u"<R><S><K>caf\u00E9 \U0001F600</K></S></R>";

// The legacy byte strings hold the body words of the sample documents; when a case declares its
// encoding, the declaration stays in the expected text.
std::vector<EncodingCase> encodingCases() {
    const std::string latin1252 = "\x47\x72\xF6\xDF\x65\x20\x63\x61\x66\xE9\x20\x80\x20\x6E\x61"
                                  "\xEF\x76\x65";
    const std::string koi = "\xF0\xD2\xC9\xD7\xC5\xD4\x2C\x20\xCD\xC9\xD2";
    const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2\x2C\x20\xEC\xE8\xF0";
    const std::string sjis = "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x4C\x83\x58\x83\x67";
    // Takes the HTML through "</head>" and the "<body>" that follows, 7 + 6 = 13 characters past
    // the start of "</head>", as UTF-8; the body text then follows in the bytes that the meta
    // charset names.
    const std::string htmlHead = utf16ToUtf8(kHtml.substr(0, kHtml.find(u"</head>") + 13));
    return {
        {"Utf8", utf16ToUtf8(kLatinDoc), kLatinDoc},
        {"Utf8Mark", "\xEF\xBB\xBF" + utf16ToUtf8(kLatinDoc), kLatinDoc},
        {"Utf16LeMark", utf16Bytes(kLatinDoc, false, true), kLatinDoc},
        {"Utf16BeMark", utf16Bytes(kLatinDoc, true, true), kLatinDoc},
        // Starts with '<' but is not UTF-8: the ANSI code page, not replacement characters.
        {"Windows1252Undeclared", "<R><S><K>" + latin1252 + "</K></S></R>", kLatinDoc},
        {"Windows1252NoAngle", " <R><S><K>" + latin1252 + "</K></S></R>", u" " + kLatinDoc},
        {"Koi8rDeclared", utf16ToUtf8(kKoiDecl) + "<R><S><K>" + koi + "</K></S></R>",
         kKoiDecl + kCyrillic},
        {"ShiftJisDeclared", utf16ToUtf8(kSjisDecl) + "<R><S><K>" + sjis + "</K></S></R>",
         kSjisDecl + kJapanese},
        {"HtmlMetaCharset", htmlHead + cp1251 + "</body></html>", kHtml},
        // Wide files without a mark are found by their declaration.
        {"Utf32LeDeclared", utf32Bytes(kWideDecl + kWideDoc, false), kWideDecl + kWideDoc},
        {"Utf32BeDeclared", utf32Bytes(kWideDecl + kWideDoc, true), kWideDecl + kWideDoc},
        {"Utf16BeDeclaredNoMark",
         utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + kWideDoc, true, false),
         u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + kWideDoc},
    };
}

class MarkupEncoding : public testing::TestWithParam<EncodingCase> {};

// Compares as UTF-8 so a failure prints readable text, together with the load description.
TEST_P(MarkupEncoding, GivesTheSameDocumentText) {
    MarkupDoc doc;
    ASSERT_TRUE(doc.LoadBytes(GetParam().bytes));
    EXPECT_EQ(utf16ToUtf8(doc.text()), utf16ToUtf8(GetParam().text)) << doc.ResultText();
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkupEncoding, testing::ValuesIn(encodingCases()),
                         [](const testing::TestParamInfo<EncodingCase>& info) {
                             return info.param.name;
                         });

struct LoadTextCase {
    const char* name;
    std::string bytes;
    const char* resultText;
    // Expected flags; in these cases only a byte-order mark sets one.
    std::uint32_t flags;
};

class MarkupLoadText : public testing::TestWithParam<LoadTextCase> {};

TEST_P(MarkupLoadText, DescribesWhatTheLoadDid) {
    MarkupDoc doc;
    ASSERT_TRUE(doc.LoadBytes(GetParam().bytes));
    EXPECT_EQ(doc.ResultText(), GetParam().resultText);
    EXPECT_EQ(doc.flags(), GetParam().flags);
}

// In "Utf16BeWithZeroUnit" the 10 bytes after the mark are 5 units, one of them zero, so it
// reports length 5 with 1 null removed and an endian swap; "ZeroBytes" reports length 10, drops 2
// zero bytes and gives 8 wide chars.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupLoadText,
    testing::Values(LoadTextCase{"Empty", "", "0 length ", 0},
                    LoadTextCase{"Utf8Mark", "\xEF\xBB\xBF<a/>",
                                 "UTF-8 BOM + length 4 to 4 wide chars ", kMarkupFlagUtf8Bom},
                    LoadTextCase{"Utf16Le", std::string("\xFF\xFE<\0a\0/\0>\0", 10),
                                 "UTF-16LE BOM + length 4 ", kMarkupFlagUtf16Le},
                    LoadTextCase{"Utf16BeWithZeroUnit", std::string("\xFE\xFF\0<\0\0\0a\0/\0>", 12),
                                 "UTF-16BE BOM + length 5 (1 nulls removed) endian swap ",
                                 kMarkupFlagUtf16Be},
                    LoadTextCase{"AngleMeansUtf8", "<a/>", "UTF-8 length 4 to 4 wide chars ", 0},
                    LoadTextCase{"Detected", "a\xC3\xA9",
                                 "UTF-8 length 3 (used UTF-8 detection) to 2 wide chars ", 0},
                    LoadTextCase{"Ansi", "a\xE9", "ANSI length 2 to 2 wide chars ", 0},
                    LoadTextCase{"ZeroBytes", std::string("<a>\0x\0</a>", 10),
                                 "UTF-8 length 10 (2 nulls removed) to 8 wide chars ", 0},
                    LoadTextCase{"Declared", "<?xml encoding=\"koi8-r\"?><a/>",
                                 "koi8-r length 29 to 29 wide chars ", 0},
                    LoadTextCase{"UnknownDeclared", "<?xml encoding=\"x-nothing\"?><a>\xE9</a>",
                                 "x-nothing length 36 to 36 wide chars ", 0}),
    [](const testing::TestParamInfo<LoadTextCase>& info) { return info.param.name; });

TEST(MarkupLoad, ZeroBytesAreRemovedBeforeConversion) {
    MarkupDoc doc;
    // A zero inside a UTF-8 sequence: the sequence is whole again once it is gone.
    ASSERT_TRUE(doc.LoadBytes(std::string("<a>\xC3\0\xA9</a>", 10)));
    EXPECT_EQ(doc.text(), u"<a>\u00E9</a>");
    // In UTF-16 a whole zero unit is removed, leaving "<a/>".
    ASSERT_TRUE(doc.LoadBytes(std::string("\xFF\xFE<\0\0\0a\0/\0>\0", 12)));
    EXPECT_EQ(doc.text(), u"<a/>");
}

TEST(MarkupLoad, UnknownDeclaredNamesUseTheAnsiCodePage) {
    MarkupDoc doc;
    // An unknown declared name falls back to the ANSI code page, which here must yield the euro
    // sign and é; substr(28) skips the 28-character declaration.
    ASSERT_TRUE(doc.LoadBytes("<?xml encoding=\"x-nothing\"?><a>\x80\xE9</a>"));
    EXPECT_EQ(doc.text().substr(28), u"<a>\u20AC\u00E9</a>");
}

TEST(MarkupLoad, BadBytesBecomeReplacementCharacters) {
    MarkupDoc doc;
    // Under UTF-8, a byte that can never start a sequence and a lead byte cut off by '<' each
    // become one U+FFFD; substr(24) skips the declaration.
    ASSERT_TRUE(doc.LoadBytes("<?xml encoding='UTF-8'?><a>\xFF\xC3</a>"));
    EXPECT_EQ(doc.text().substr(24), u"<a>\uFFFD\uFFFD</a>");
    // A Shift_JIS lead byte with no trail byte also becomes one replacement character.
    ASSERT_TRUE(doc.LoadBytes("<?xml encoding='Shift_JIS'?><a>\x81</a>"));
    EXPECT_EQ(doc.text().substr(28), u"<a>\uFFFD</a>");
}

// Content of 5000 characters checks that LoadFile reads the whole file, and that the mark sets
// only the UTF-8 BOM flag.
TEST(MarkupLoad, FilesAreReadWhole) {
    const std::string path = std::string(getenv("HOME")) + "/Strings.xml";
    std::string content = "\xEF\xBB\xBF<R><S><K>";
    content += std::string(5000, 'x');
    content += "</K></S></R>";
    std::ofstream(path, std::ios::binary) << content;
    MarkupDoc doc;
    ASSERT_TRUE(doc.LoadFile(path));
    doc.Parse();
    EXPECT_EQ(LookupText(doc, u"S", u"K"), std::u16string(5000, u'x'));
    EXPECT_EQ(doc.flags(), kMarkupFlagUtf8Bom);
}

TEST(MarkupLoad, UnreadablePathsFailWithTheSystemMessage) {
    const std::string home = getenv("HOME");
    const std::string fifo = home + "/pipe.xml";
    // mkfifo returns 0 on success, which the pipe case below needs.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {home + "/missing.xml", "No such file or directory"},
        {home, "Is a directory"},
        {fifo, "Invalid argument"}, // never waits for a writer
    };
    // After each failure ResultText holds the system's message for the error and the text stays
    // empty.
    for (const auto& c : cases) {
        MarkupDoc doc;
        EXPECT_FALSE(doc.LoadFile(c.path)) << c.path;
        EXPECT_EQ(doc.ResultText(), c.message);
        EXPECT_TRUE(doc.text().empty());
    }
}

} // namespace
} // namespace vornik
