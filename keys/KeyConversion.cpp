/*
 * Converts between key codes and Windows virtual keys through KeyCodeTable and the given layout.
 * Codes in the fixed ranges take the table's virtual key. Other codes go from the table's scan
 * code through the layout. The way back asks the layout for a scan code and picks the table row by
 * whether the key is extended.
 */
#include "keys/KeyConversion.h"

#include "keys/KeyCodeTable.h"
#include "keys/VirtualKeyRanges.h"

namespace vornik {

namespace {

constexpr std::uint32_t kLastKeyCode = 0xFF;

const KeyCodeEntry* firstEntryWithCode(std::uint32_t code) {
    for (const KeyCodeEntry& entry : KeyCodeTable) {
        if (entry.code == code) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

std::uint32_t KeyCodeToVirtualKey(std::uint32_t code, KeyboardLayout& layout) {
    if (code > kLastKeyCode) {
        return 0;
    }
    const KeyCodeEntry* entry = firstEntryWithCode(code);
    // A code missing from the table reaches the layout with scan code 0 and prefix 0.
    const KeyCodeEntry found = entry != nullptr ? *entry : KeyCodeEntry{};
    if (inRanges(kCodesWithFixedVirtualKey, code)) {
        return found.virtualKey;
    }
    if (found.prefix == 0) {
        return layout.scanCodeToVirtualKey(found.scanCode);
    }
    // The prefix goes into the high byte: prefix 0xE0 and scan code 0x1C give 0xE01C.
    if (const std::uint32_t v =
            layout.extendedScanCodeToVirtualKey((found.prefix << 8) | found.scanCode);
        v != 0) {
        return v;
    }
    // When the layout has no answer, only virtual keys in the layout-independent ranges are kept.
    return inRanges(kLayoutIndependentExtendedKeys, found.virtualKey) ? found.virtualKey : 0;
}

std::uint32_t VirtualKeyToKeyCode(std::uint32_t virtualKey, KeyboardLayout& layout) {
    // No key produces virtual key 0; the table's rows with virtual key 0 are
    // codes without one, not answers for it.
    if (virtualKey == 0 || virtualKey > 0xFF) {
        return 0;
    }
    const std::uint32_t scanCode = layout.virtualKeyToScanCode(virtualKey);
    // Without a scan code from the layout, the first table row with that virtual key decides.
    if (scanCode == 0) {
        for (const KeyCodeEntry& entry : KeyCodeTable) {
            if (entry.virtualKey == virtualKey) {
                return entry.code;
            }
        }
        return 0;
    }
    // A key counts as extended when the layout maps its E0-prefixed scan code back to the same
    // virtual key, or when it lies in the extended ranges.
    const bool extended =
        layout.extendedScanCodeToVirtualKey((kExtendedPrefix << 8) | scanCode) == virtualKey ||
        inRanges(kExtendedVirtualKeys, virtualKey);
    const KeyCodeEntry* first = nullptr;
    for (const KeyCodeEntry& entry : KeyCodeTable) {
        if (entry.scanCode != scanCode) {
            continue;
        }
        if (!extended) {
            return entry.code;
        }
        if (first != nullptr) {
            return entry.code; // an extended key is the second row with its scan code
        }
        first = &entry;
    }
    // An extended key whose scan code has only one row takes that row.
    return first != nullptr ? first->code : 0;
}

} // namespace vornik
