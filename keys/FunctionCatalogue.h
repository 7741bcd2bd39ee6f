#pragma once

#include "markup/MarkupDoc.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vornik {

// How the key map byte of a key in state 2 follows from its function.
enum class KeymapByteRule : std::uint8_t {
    KeepDefault,  // the key keeps its own byte
    Fixed,        // the byte of the row
    CapturedUsage // the usage of the captured key (record event 0)
};

// One function of the catalogue: where its display text stands in
// Strings.xml and what the keyboard's key map gets for it.
struct FunctionRow {
    std::uint32_t code = 0;
    std::u16string_view key;
    std::u16string_view section;
    KeymapByteRule rule = KeymapByteRule::KeepDefault;
    std::uint8_t keymapByte = 0;
};

inline constexpr std::u16string_view kFuncAdvanceSection = u"FUNC_ADVANCE";
inline constexpr std::u16string_view kFuncStringSection = u"FUNC_STRING";

[[nodiscard]] std::span<const FunctionRow> FunctionCatalogue();
[[nodiscard]] const FunctionRow* findFunctionRow(std::uint32_t code);

// The display text of a function code from Strings.xml; empty for a code
// without a row or a text missing from the file.
[[nodiscard]] std::u16string FunctionText(std::uint32_t code, MarkupDoc& strings);

// One row of the translation between function codes and the bytes the
// keyboard holds in its key map and reports back for a key.
struct KeymapTranslation {
    std::uint32_t function = 0;
    std::uint8_t keymapByte = 0;
};

// The 31 functions the keyboard itself knows by a key map byte.
[[nodiscard]] std::span<const KeymapTranslation> KeymapTranslationTable();

// The byte of a function in that table (first row); nothing when it has none.
[[nodiscard]] std::optional<std::uint8_t> translatedKeymapByte(std::uint32_t function);

// The function behind a byte the keyboard reports for a key: the last row
// with that byte, so 0xC4 gives 0x161 rather than 0x141; 0 when none has it.
[[nodiscard]] std::uint32_t FunctionOfKeymapByte(std::uint8_t keymapByte);

} // namespace vornik
