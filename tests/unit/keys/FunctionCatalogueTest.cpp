/*
 * Checks the function catalogue against a reference table, kRows. Each code's text is looked up in
 * a Strings.xml document by section and key, and each code's keymap byte comes from a key record's
 * state, function and first event. The synthetic Strings.xml gives every text its own section and
 * key, so a lookup under the wrong key shows up as a wrong string. The translation table is
 * checked in both directions: function to byte, and byte back to function, where the last matching
 * row wins and no match gives zero.
 */
#include "keys/FunctionCatalogue.h"

#include "KeysTestSupport.h"
#include "base/Utf16.h"
#include "keys/Keymap.h"

#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

// One expected catalogue entry: the code, the key and section holding its text, and the byte
// KeymapByte should give for a record assigned to it with state 2.
struct Row {
    std::uint32_t code;
    const char16_t* key;
    const char16_t* section;
    std::optional<int> byte; // nothing: the key keeps its own byte
};

// Rows keep only data() of these views; the views come from literals, so the pointers are
// null-terminated and u16string(row.section) reads exactly the section name.
constexpr std::u16string_view S = u"FUNC_STRING";
constexpr std::u16string_view A = u"FUNC_ADVANCE";
// At -1 it can never equal a real byte in the range 0x00 to 0xFF, so the test can tell it apart
// from a fixed byte.
constexpr int kCaptured = -1; // the captured key's usage

// The catalogue as the keyboard and Strings.xml expect it.
const Row kRows[] = {
    {0x050, u"DEFAULT", A.data(), {}},
    {0x051, u"DISABLE", A.data(), {}},
    {0x052, u"MACRO", A.data(), {}},
    {0x053, u"PROFILE_SWITCH", A.data(), {}},
    {0x054, u"LAUNCH_PROGRAM", A.data(), {}},
    {0x055, u"MOUSE_FUNC", A.data(), {}},
    {0x056, u"KEYBOARD_FUNC", A.data(), {}},
    {0x057, u"MEDIA_FUNC", A.data(), {}},
    {0x058, u"WINDOWS_FUNC", A.data(), {}},
    {0x101, u"MODE_SWITCH1", S.data(), {}},
    {0x102, u"MODE_SWITCH2", S.data(), {}},
    {0x103, u"MODE_SWITCH3", S.data(), {}},
    {0x104, u"MODE_SWITCH_CYCLE", S.data(), 0xF9},
    {0x105, u"MODE_SWITCH_UP", S.data(), 0xF7},
    {0x106, u"MODE_SWITCH_DOWN", S.data(), 0xF8},
    {0x107, u"MODE_SWITCHEX1", S.data(), {}},
    {0x108, u"MODE_SWITCHEX2", S.data(), {}},
    {0x109, u"MODE_SWITCHEX3", S.data(), {}},
    {0x180, u"LAUNCH_PROGRAM_FUNC", S.data(), 0xFE},
    {0x190, u"MODE_SNIPER1", S.data(), {}},
    {0x191, u"MODE_DPISWITCH1", S.data(), {}},
    {0x192, u"MODE_DPISWITCH2", S.data(), {}},
    {0x193, u"MODE_DPISWITCH3", S.data(), {}},
    {0x194, u"MODE_DPISWITCH4", S.data(), {}},
    {0x195, u"MODE_DPISWITCH5", S.data(), {}},
    {0x196, u"MODE_DPISWITCH6", S.data(), {}},
    {0x197, u"MODE_DPISWITCH7", S.data(), {}},
    {0x1A1, u"LEFT_CLICK", S.data(), 0xCE},
    {0x1A2, u"RIGHT_CLICK", S.data(), 0xCF},
    {0x1A3, u"WHEEL_CLICK", S.data(), 0xD0},
    {0x1A4, u"DOUBLE_CLICK", S.data(), 0xD5},
    {0x1A5, u"BACKWRARD", S.data(), 0xD3},
    {0x1A6, u"FORWARD", S.data(), 0xD4},
    {0x1A7, u"SCROLL_UP", S.data(), 0xD2},
    {0x1A8, u"SCROLL_DOWN", S.data(), 0xD1},
    {0x1C1, u"VOLUMN_UP", S.data(), 0xAB},
    {0x1C2, u"VOLUMN_DOWN", S.data(), 0xAA},
    {0x1C3, u"MUTE", S.data(), 0xA9},
    {0x1C4, u"PLAY_PAUSE", S.data(), 0xA7},
    {0x1C5, u"PREVIOUS_TRACK", S.data(), 0xA6},
    {0x1C6, u"NEXT_TRACK", S.data(), 0xA8},
    {0x1C7, u"STOP", S.data(), 0xA5},
    {0x1D1, u"SINGLE_KEY", S.data(), kCaptured},
    {0x1D2, u"SINGLE_KEY", S.data(), 0xE8},
    {0x1D3, u"DISABLE", A.data(), 0x00},
    {0x1E1, u"WINDOWS_DESKTOP", S.data(), 0xCD},
    {0x1E2, u"WINDOWS_CALCULATOR", S.data(), 0xDD},
    {0x1E3, u"WINDOWS_ZOOM_IN", S.data(), 0xCD},
    {0x1E4, u"WINDOWS_ZOOM_OUT", S.data(), 0xCD},
    {0x200, u"MACRO", S.data(), 0xCD},
};

// A Strings.xml whose every text names its own section and key.
std::string stringsXml() {
    // Keys repeat across rows: DISABLE is in FUNC_ADVANCE twice (0x051, 0x1D3) and SINGLE_KEY
    // twice. The duplicate elements carry the same text, so whichever one the lookup finds, the
    // check passes.
    std::string xml = "<ROOT>";
    for (const char* section : {"FUNC_ADVANCE", "FUNC_STRING"}) {
        xml += std::string("<") + section + ">";
        for (const Row& row : kRows) {
            if (std::u16string_view(row.section) == utf8ToUtf16(section)) {
                const std::string key = utf16ToUtf8(row.key);
                xml += "<" + key + ">" + section + "/" + key + "</" + key + ">";
            }
        }
        xml += std::string("</") + section + ">";
    }
    // MAIN also has a DISABLE key. Because 0x1D3 must read "FUNC_ADVANCE/DISABLE", a lookup that
    // strayed outside the row's own section would fail here.
    return xml + "<MAIN><DISABLE>Off</DISABLE></MAIN></ROOT>";
}

// State 2 is the state in which the function decides the byte. In the KeymapByte cases, state 1
// always gives 0x00, and states 0, 3 and 0xFF give the key's own byte.
KeyRecord assigned(std::uint32_t function, std::uint8_t state = 2) {
    KeyRecord record;
    record.state = state;
    record.function = function;
    return record;
}

} // namespace

TEST(FunctionCatalogue, EveryRowHasItsTextAndKeymapByte) {
    MarkupDoc strings;
    test::setDocument(strings, stringsXml());
    // The sizes must match, so the catalogue has no entry without a row here and no row is missing
    // from it.
    ASSERT_EQ(FunctionCatalogue().size(), std::size(kRows));
    constexpr std::uint8_t kOwnByte = 0x42;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.code);
        const std::u16string expected = std::u16string(row.section) + u"/" + row.key;
        EXPECT_EQ(FunctionText(row.code, strings), expected);
        KeyRecord record = assigned(row.code);
        // Setting the first event's code gives captured rows something to return. For 0x1D1 the
        // expected byte is 0x2C, not 0x42.
        record.events[0].code = 0x2C;
        // Example: 0x101 has no byte and expects 0x42, 0x1D1 is captured and expects 0x2C, and
        // 0x1C3 expects its fixed 0xA9.
        const int byte = !row.byte ? kOwnByte : *row.byte == kCaptured ? 0x2C : *row.byte;
        EXPECT_EQ(KeymapByte(record, kOwnByte), byte);
    }
}

TEST(FunctionCatalogue, CodesWithoutRowOrTextHaveNoText) {
    MarkupDoc strings;
    test::setDocument(strings, "<ROOT><FUNC_STRING><MUTE>Mute</MUTE></FUNC_STRING></ROOT>");
    EXPECT_EQ(FunctionText(0x1C3, strings), u"Mute");
    EXPECT_EQ(FunctionText(0x1C4, strings), u""); // row, but no text in the file
    // 0x121 and 0x161 have no catalogue row, although 0x161 has a keymap byte, so text and byte
    // come from separate lists.
    for (const std::uint32_t code : {0x000u, 0x121u, 0x161u, 0x0DFu, 0x201u, 0xFFFFFFFFu}) {
        EXPECT_EQ(FunctionText(code, strings), u"") << std::hex << code;
    }
    MarkupDoc empty;
    // A document with nothing loaded gives empty text, not an error.
    EXPECT_EQ(FunctionText(0x1C3, empty), u"");
}

TEST(KeymapByte, StateDecidesBeforeFunction) {
    struct Case {
        std::uint8_t state;
        std::uint32_t function;
        int byte;
    };
    constexpr std::uint8_t kOwn = 0x29;
    // Worked cases: 0x200, 0x201 and 0xFFFF all give the macro byte 0xCD, and 0x10000 falls back
    // to kOwn. 0x123 gives 0xC7 from the translation table without any catalogue row. 0x101 has no
    // byte and gives kOwn.
    const Case cases[] = {
        {2, 0x1C3, 0xA9},    {1, 0x1C3, 0x00},   {0, 0x1C3, kOwn}, {3, 0x1C3, kOwn},
        {0xFF, 0x200, kOwn}, {1, 0x200, 0x00},   {2, 0x200, 0xCD}, {2, 0x201, 0xCD},
        {2, 0xFFFF, 0xCD},   {2, 0x10000, kOwn}, // the macro range ends at 0xFFFF
        {2, 0x1E1, 0xCD},    {2, 0x1E2, 0xDD},   {2, 0x1E3, 0xCD}, {2, 0x1E4, 0xCD},
        {2, 0x123, 0xC7},    {2, 0x141, 0xC4},   {2, 0x163, 0xC6}, {2, 0x0DB, 0xDB},
        {2, 0x0DF, 0xDF},    {2, 0x000, kOwn},   {2, 0x101, kOwn}, {2, 0x1D3, 0x00},
        {1, 0x000, 0x00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeymapByte(assigned(c.function, c.state), kOwn), c.byte)
            << "state " << int{c.state} << " function " << std::hex << c.function;
    }
}

TEST(KeymapTranslationTable, HoldsThe31FunctionsTheKeyboardKnows) {
    const auto table = KeymapTranslationTable();
    // The count, the uniqueness of each function and the nonzero bytes are checked so that a table
    // edit cannot slip in a zero byte or a duplicate row.
    ASSERT_EQ(table.size(), 31u);
    std::set<std::uint32_t> functions;
    for (const KeymapTranslation& row : table) {
        EXPECT_TRUE(functions.insert(row.function).second) << std::hex << row.function;
        EXPECT_NE(row.keymapByte, 0);
        EXPECT_EQ(translatedKeymapByte(row.function), row.keymapByte);
        // Catalogue rows with a fixed byte agree with the table.
        for (const Row& r : kRows) {
            if (r.code == row.function) {
                // row.byte is an optional, so a catalogue row with no fixed byte compares unequal.
                // Any table function that also has a catalogue row must therefore carry the same
                // fixed byte there.
                EXPECT_EQ(r.byte, int{row.keymapByte}) << std::hex << row.function;
            }
        }
    }
    // Codes handled by rules are not rows.
    for (const std::uint32_t code : {0x1D1u, 0x1D2u, 0x1D3u, 0x1E1u, 0x1E3u, 0x1E4u, 0x200u}) {
        // Captured, combination, disable, desktop-like and macro codes get their bytes from rules
        // in KeymapByte, so the table must not answer for them.
        EXPECT_FALSE(translatedKeymapByte(code)) << std::hex << code;
    }
}

TEST(KeymapTranslationTable, ReportedBytesGoBackToTheLastMatchingFunction) {
    struct Case {
        std::uint8_t byte;
        std::uint32_t function;
    };
    // 0xC4 maps back to 0x161, not 0x141, although both give 0xC4 forward: the later row wins.
    // Bytes only produced by rules (0xCD, 0xE8, 0x00) or by no row at all give 0.
    const Case cases[] = {
        {0xF9, 0x104}, {0xF7, 0x105}, {0xF8, 0x106}, {0xC7, 0x123}, {0xC4, 0x161},
        {0xC5, 0x162}, {0xC6, 0x163}, {0xFE, 0x180}, {0xDF, 0x0DF}, {0xDB, 0x0DB},
        {0xCE, 0x1A1}, {0xD1, 0x1A8}, {0xAB, 0x1C1}, {0xA5, 0x1C7}, {0xDD, 0x1E2},
        {0xCD, 0x000}, {0xE8, 0x000}, {0x00, 0x000}, {0x04, 0x000}, {0xFF, 0x000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FunctionOfKeymapByte(c.byte), c.function) << std::hex << int{c.byte};
    }
}
