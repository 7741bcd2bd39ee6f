#pragma once

#include "keys/KeyboardLayout.h"
#include "markup/MarkupDoc.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vornik {

inline constexpr std::u16string_view kKeyTableSection = u"KEYTABLE";

// Names of keys as the pages show them: the optional name file table.xml
// (section KEYTABLE, key CODE_xx by virtual key) and the character the key
// types in the current layout.
class KeyNames {
public:
    // tableFile is table.xml in the page library's folder; it is read on the
    // first name asked for, and again at the next one while it cannot be read.
    KeyNames(std::filesystem::path tableFile, KeyboardLayout& layout);

    [[nodiscard]] std::u16string KeyName(std::uint32_t virtualKey);
    // The name of the key at a key index: its default code from the key
    // matrix, through its virtual key; empty for an index outside 0 to 110.
    [[nodiscard]] std::u16string keyIndexName(std::size_t keyIndex);
    // The name of a key code: for the keys of letters, digits and
    // punctuation the character their caps print in the layout (so the
    // names follow the legends), for the others through the virtual key.
    [[nodiscard]] std::u16string keyCodeName(std::uint32_t code);

    [[nodiscard]] KeyboardLayout& layout() { return layout_; }

private:
    std::u16string tableText(std::uint32_t virtualKey);

    std::filesystem::path tableFile_;
    KeyboardLayout& layout_;
    MarkupDoc table_;
};

} // namespace vornik
