#include "keys/KeyCapLegends.h"

#include "keys/KeyCodeTable.h"
#include "keys/KeyMatrix.h"
#include "keys/PictureKeys.h"

#include <optional>

namespace vornik {

namespace {

struct PhysicalKey {
    std::uint8_t scanCode = 0;
    bool extended = false;
};

std::optional<PhysicalKey> physicalKey(std::uint32_t code) {
    // The code table gives the two keys of ISO keyboards codes of the
    // keyboard's own; their places are the ISO keys' (the hash key beside
    // Enter, the backslash key beside the left Shift).
    if (code == 0x32) {
        return PhysicalKey{0x2B, false};
    }
    if (code == 0x64) {
        return PhysicalKey{0x56, false};
    }
    for (const KeyCodeEntry& entry : KeyCodeTable) {
        if (entry.code == code) {
            return PhysicalKey{static_cast<std::uint8_t>(entry.scanCode), entry.prefix != 0};
        }
    }
    return std::nullopt;
}

// The picture key whose default code is `code`, when its cap follows the layout.
bool codeOfLayoutKey(std::uint32_t code) {
    for (std::size_t cell = 0; cell < kMatrixCells; ++cell) {
        if (KeyMatrix[cell] == code && code != 0) {
            const auto keyIndex = keyIndexOfCell(cell);
            return keyIndex && legendFollowsLayout(*keyIndex);
        }
    }
    return false;
}

} // namespace

KeyCapLegend keyIndexCapLegend(std::size_t keyIndex, KeyboardLayout& layout) {
    const auto cell = keyCell(keyIndex);
    if (!cell || !legendFollowsLayout(keyIndex)) {
        return {};
    }
    const auto key = physicalKey(KeyMatrix[*cell]);
    return key ? layout.keyCapLegend(key->scanCode, key->extended) : KeyCapLegend{};
}

char32_t keyCodeLayoutCharacter(std::uint32_t code, KeyboardLayout& layout) {
    const auto key = physicalKey(code);
    if (!key || !codeOfLayoutKey(code)) {
        return 0;
    }
    if (const char32_t typed = layout.keyCharacterWithCapsLock(key->scanCode, key->extended)) {
        return typed;
    }
    return layout.keyCapLegend(key->scanCode, key->extended).main;
}

} // namespace vornik
