/*
 * Holds two fixed tables and answers lookups in them by linear scan. The catalogue gives each
 * function code the Strings.xml section and key of its display text and the rule for its key map
 * byte. The translation table pairs function codes with key map bytes on its own, apart from the
 * catalogue's bytes. FunctionText joins findFunctionRow to LookupText. translatedKeymapByte and
 * FunctionOfKeymapByte read the translation in the two directions: the first by its first match,
 * the second by its last.
 */
#include "keys/FunctionCatalogue.h"

#include "markup/LookupText.h"

#include <array>

namespace vornik {

namespace {

using enum KeymapByteRule;
// A and S stand for the two section names so each catalogue row fits on a line; a row's third
// field picks where its text is looked up.
constexpr std::u16string_view A = kFuncAdvanceSection;
constexpr std::u16string_view S = kFuncStringSection;

// clang-format off
constexpr FunctionRow kCatalogue[] = {
    // The kinds of function; never stored in a record.
    {0x050, u"DEFAULT", A}, {0x051, u"DISABLE", A}, {0x052, u"MACRO", A},
    {0x053, u"PROFILE_SWITCH", A}, {0x054, u"LAUNCH_PROGRAM", A}, {0x055, u"MOUSE_FUNC", A},
    {0x056, u"KEYBOARD_FUNC", A}, {0x057, u"MEDIA_FUNC", A}, {0x058, u"WINDOWS_FUNC", A},
    // Mode switches.
    {0x101, u"MODE_SWITCH1", S}, {0x102, u"MODE_SWITCH2", S}, {0x103, u"MODE_SWITCH3", S},
    {0x104, u"MODE_SWITCH_CYCLE", S, Fixed, 0xF9}, {0x105, u"MODE_SWITCH_UP", S, Fixed, 0xF7},
    {0x106, u"MODE_SWITCH_DOWN", S, Fixed, 0xF8},
    {0x107, u"MODE_SWITCHEX1", S}, {0x108, u"MODE_SWITCHEX2", S}, {0x109, u"MODE_SWITCHEX3", S},
    {0x180, u"LAUNCH_PROGRAM_FUNC", S, Fixed, 0xFE},
    // DPI switches.
    {0x190, u"MODE_SNIPER1", S},
    {0x191, u"MODE_DPISWITCH1", S}, {0x192, u"MODE_DPISWITCH2", S},
    {0x193, u"MODE_DPISWITCH3", S}, {0x194, u"MODE_DPISWITCH4", S},
    {0x195, u"MODE_DPISWITCH5", S}, {0x196, u"MODE_DPISWITCH6", S},
    {0x197, u"MODE_DPISWITCH7", S},
    // Mouse.
    {0x1A1, u"LEFT_CLICK", S, Fixed, 0xCE}, {0x1A2, u"RIGHT_CLICK", S, Fixed, 0xCF},
    {0x1A3, u"WHEEL_CLICK", S, Fixed, 0xD0}, {0x1A4, u"DOUBLE_CLICK", S, Fixed, 0xD5},
    {0x1A5, u"BACKWRARD", S, Fixed, 0xD3}, {0x1A6, u"FORWARD", S, Fixed, 0xD4},
    {0x1A7, u"SCROLL_UP", S, Fixed, 0xD2}, {0x1A8, u"SCROLL_DOWN", S, Fixed, 0xD1},
    // Media.
    {0x1C1, u"VOLUMN_UP", S, Fixed, 0xAB}, {0x1C2, u"VOLUMN_DOWN", S, Fixed, 0xAA},
    {0x1C3, u"MUTE", S, Fixed, 0xA9}, {0x1C4, u"PLAY_PAUSE", S, Fixed, 0xA7},
    {0x1C5, u"PREVIOUS_TRACK", S, Fixed, 0xA6}, {0x1C6, u"NEXT_TRACK", S, Fixed, 0xA8},
    {0x1C7, u"STOP", S, Fixed, 0xA5},
    // Keys.
    {0x1D1, u"SINGLE_KEY", S, CapturedUsage}, {0x1D2, u"SINGLE_KEY", S, Fixed, 0xE8},
    {0x1D3, u"DISABLE", A, Fixed, 0x00},
    // Windows functions; all but the calculator are played as a macro.
    {0x1E1, u"WINDOWS_DESKTOP", S, Fixed, 0xCD}, {0x1E2, u"WINDOWS_CALCULATOR", S, Fixed, 0xDD},
    {0x1E3, u"WINDOWS_ZOOM_IN", S, Fixed, 0xCD}, {0x1E4, u"WINDOWS_ZOOM_OUT", S, Fixed, 0xCD},
    {0x200, u"MACRO", S, Fixed, 0xCD},
};

// Order matters for the way back from a byte: the last row with the byte wins.
constexpr KeymapTranslation kTranslation[] = {
    {0x104, 0xF9}, {0x105, 0xF7}, {0x106, 0xF8}, {0x180, 0xFE},
    {0x1A1, 0xCE}, {0x1A2, 0xCF}, {0x1A3, 0xD0}, {0x1A4, 0xD5},
    {0x1A5, 0xD3}, {0x1A6, 0xD4}, {0x1A7, 0xD2}, {0x1A8, 0xD1},
    {0x1C1, 0xAB}, {0x1C2, 0xAA}, {0x1C3, 0xA9}, {0x1C4, 0xA7},
    {0x1C5, 0xA6}, {0x1C6, 0xA8}, {0x1C7, 0xA5}, {0x1E2, 0xDD},
    // Functions the catalogue does not name.
    {0x121, 0xC7}, {0x122, 0xC7}, {0x123, 0xC7},
    {0x141, 0xC4}, {0x161, 0xC4}, {0x142, 0xC5}, {0x162, 0xC5}, {0x143, 0xC6}, {0x163, 0xC6},
    {0x0DB, 0xDB}, {0x0DF, 0xDF},
};
// clang-format on

static_assert(std::size(kTranslation) == 31);

} // namespace

// The view points into the static table, so it stays valid for the whole run of the program.
std::span<const FunctionRow> FunctionCatalogue() {
    return kCatalogue;
}

// The catalogue holds each code once, so the first match is the only one; a code between rows,
// such as 0x110, gives null.
const FunctionRow* findFunctionRow(std::uint32_t code) {
    for (const FunctionRow& row : kCatalogue) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

// For example, 0x1A1 looks up LEFT_CLICK in FUNC_STRING and 0x050 looks up DEFAULT in
// FUNC_ADVANCE; a code with no row never reaches LookupText.
std::u16string FunctionText(std::uint32_t code, MarkupDoc& strings) {
    const FunctionRow* row = findFunctionRow(code);
    return row != nullptr ? LookupText(strings, row->section, row->key) : std::u16string{};
}

// The view points into the static table and stays valid for the whole run of the program.
std::span<const KeymapTranslation> KeymapTranslationTable() {
    return kTranslation;
}

// Reads only the translation table, not the catalogue's byte: 0x1A1 gives 0xCE, but 0x1E1 gives
// nothing here although its catalogue row holds 0xCD. Each function appears in one row, so taking
// the first match loses nothing.
std::optional<std::uint8_t> translatedKeymapByte(std::uint32_t function) {
    for (const KeymapTranslation& row : kTranslation) {
        if (row.function == function) {
            return row.keymapByte;
        }
    }
    return std::nullopt;
}

// The loop does not stop at a match, so a later row overwrites an earlier one: 0xC7 stands in the
// rows for 0x121, 0x122 and 0x123 and gives 0x123. A byte found only in the catalogue, such as
// 0xCD, gives 0.
std::uint32_t FunctionOfKeymapByte(std::uint8_t keymapByte) {
    // 0 is also fn::None, so a byte no row holds reads as no function.
    std::uint32_t function = 0;
    for (const KeymapTranslation& row : kTranslation) {
        if (row.keymapByte == keymapByte) {
            function = row.function;
        }
    }
    return function;
}

} // namespace vornik
