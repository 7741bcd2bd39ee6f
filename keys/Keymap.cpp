/*
 * Turns a profile's key records into the byte map the keyboard takes, and packs one key's macro
 * for upload. BuildKeymap starts from the KeyMatrix defaults and overwrites the cell of each key
 * position with KeymapByte. macroBlock stores the repeat value high byte first, then the event
 * bytes.
 */
#include "keys/Keymap.h"

#include "config/ProfileStruct.h"
#include "keys/FunctionCatalogue.h"
#include "keys/FunctionCodes.h"

#include <algorithm>

namespace vornik {

namespace {

constexpr std::uint8_t kDisabledByte = 0x00;
constexpr std::uint8_t kMacroByte = 0xCD;
constexpr std::uint8_t kCombinationByte = 0xE8;

enum KeyState : std::uint8_t { Default = 0, Disabled = 1, Assigned = 2 };

} // namespace

// Checks in this order: disabled state, default state, a nonzero translated byte, single key,
// macro-like functions (0xCD), combination (0xE8), Disable (0x00). A translated byte of 0 falls
// through to the later checks.
std::uint8_t KeymapByte(const KeyRecord& record, std::uint8_t defaultByte) {
    if (record.state == Disabled) {
        return kDisabledByte;
    }
    if (record.state != Assigned) {
        return defaultByte;
    }
    const std::uint32_t f = record.function;
    if (const auto byte = translatedKeymapByte(f); byte && *byte != 0) {
        return *byte;
    }
    if (f == fn::SingleKey) {
        // A single-key assignment sends the code of its first event.
        return record.events[0].code;
    }
    if (fn::isMacro(f) || f == fn::WindowsDesktop || f == fn::WindowsZoomIn ||
        f == fn::WindowsZoomOut) {
        return kMacroByte;
    }
    if (f == fn::Combination) {
        return kCombinationByte;
    }
    if (f == fn::Disable) {
        return kDisabledByte;
    }
    return defaultByte;
}

Keymap BuildKeymap(const PROFILE_DATA& profile) {
    Keymap map = KeyMatrix;
    // Position k belongs to profile.keys[k]. Cells that no position names keep their KeyMatrix
    // byte.
    for (std::size_t k = 0; k < KeyPositions.size(); ++k) {
        const std::size_t cell = KeyPositions[k].cell();
        map[cell] = KeymapByte(profile.keys[k], map[cell]);
    }
    return map;
}

MacroBlock macroBlock(const KeyRecord& record) {
    MacroBlock block{};
    // Repeat 300 (0x012C) gives block[0] = 0x01 and block[1] = 0x2C.
    block[0] = static_cast<std::uint8_t>(record.macroRepeat >> 8);
    block[1] = static_cast<std::uint8_t>(record.macroRepeat & 0xFF);
    const auto events = recordBytes(record.events);
    std::copy(events.begin(), events.end(), block.begin() + 2);
    return block;
}

} // namespace vornik
