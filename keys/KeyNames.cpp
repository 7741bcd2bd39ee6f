/*
 * Gives keys the names the pages show, with a virtual key as the common key. tableText reads
 * entries "CODE_xx" from the KEYTABLE section of the description file. The file is loaded on
 * demand and loaded again on later calls while its text is still empty. KeyName chooses between
 * the table entry, a hex fallback and the character the layout types for the key. keyCodeName and
 * keyIndexName first try the layout character for a key code, then turn the code into a virtual
 * key and call KeyName.
 */
#include "keys/KeyNames.h"

#include "keys/KeyCapLegends.h"
#include "keys/KeyConversion.h"
#include "keys/KeyMatrix.h"
#include "keys/VirtualKeyRanges.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"

#include <cstdio>

namespace vornik {

namespace {

// Widens each byte to one UTF-16 unit; its inputs are snprintf results of ASCII formats and hex
// digits.
std::u16string ascii(const char* text) {
    std::u16string result;
    for (; *text != '\0'; ++text) {
        result += static_cast<char16_t>(*text);
    }
    return result;
}

// 24 bytes hold each format used here with any 32-bit value: "CODE_%02x" gives "CODE_05" for 0x5,
// "CODE_41" for 0x41 and "CODE_201" for 0x201.
std::u16string formatted(const char* format, std::uint32_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
    return ascii(buffer);
}

// Code points above the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
// 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
void appendCharacter(std::u16string& text, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (c >> 10));
        text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        text += static_cast<char16_t>(c);
    }
}

// Keeps surrogates and values past U+10FFFF away from appendCharacter, which could not encode
// them.
bool isCharacter(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

std::u16string typedName(char32_t c) {
    std::u16string typed;
    appendCharacter(typed, c);
    if (c == U'&') {
        typed += u'&'; // a single '&' would mark the next letter as a shortcut in a label
    }
    return typed;
}

} // namespace

KeyNames::KeyNames(std::filesystem::path tableFile, KeyboardLayout& layout)
    : tableFile_(std::move(tableFile))
    , layout_(layout) {}

std::u16string KeyNames::tableText(std::uint32_t virtualKey) {
    if (table_.text().empty()) {
        loadDescription(table_, tableFile_);
    }
    return LookupText(table_, kKeyTableSection, formatted("CODE_%02x", virtualKey));
}

// Table-only virtual keys never take a layout character; for example 0x0D without an entry gives
// "VK:d". For the other keys, an entry containing "VK:" is kept as is. Otherwise the layout
// character wins over the entry, so 0x41 with no entry goes from "41" to "A". The hex text stays
// only when the layout types nothing for the key.
std::u16string KeyNames::KeyName(std::uint32_t virtualKey) {
    std::u16string name = tableText(virtualKey);
    if (inRanges(kVirtualKeysNamedByTable, virtualKey)) {
        return name.empty() ? formatted("VK:%x", virtualKey) : name;
    }
    if (name.empty()) {
        name = formatted("%x", virtualKey);
    }
    if (name.find(u"VK:") != std::u16string::npos) {
        return name;
    }
    const char32_t c = layout_.characterWithCapsLock(virtualKey);
    if (c == 0 || !isCharacter(c)) {
        return name;
    }
    return typedName(c);
}

std::u16string KeyNames::keyCodeName(std::uint32_t code) {
    // The keys of letters, digits and punctuation are called what their caps
    // print in the user's layout, wherever the layouts put those characters.
    if (const char32_t c = keyCodeLayoutCharacter(code, layout_); c != 0 && isCharacter(c)) {
        return typedName(c);
    }
    return KeyName(KeyCodeToVirtualKey(code, layout_));
}

std::u16string KeyNames::keyIndexName(std::size_t keyIndex) {
    const auto cell = keyCell(keyIndex);
    // keyCell gives nothing for an index without a matrix cell, and the name is then empty.
    if (!cell) {
        return {};
    }
    return keyCodeName(KeyMatrix[*cell]);
}

} // namespace vornik
