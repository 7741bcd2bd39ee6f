#pragma once

#include "config/KeyRecord.h"
#include "config/ProfileData.h"
#include "keys/KeyMatrix.h"

#include <array>
#include <cstdint>

namespace vornik {

using Keymap = std::array<std::uint8_t, kMatrixCells>;

// The byte the keyboard's key map gets for one key: 0x00 when disabled, the
// byte of its function when assigned (or defaultByte when the function has
// none), defaultByte when the key is in its default state.
[[nodiscard]] std::uint8_t KeymapByte(const KeyRecord& record, std::uint8_t defaultByte);

// The 138-byte key map of a profile: the key matrix with every key's byte
// replaced by its KeymapByte.
[[nodiscard]] Keymap BuildKeymap(const PROFILE_DATA& profile);

// The macro of a key as the keyboard takes it: repeat value high byte, low
// byte, then the 240 event bytes.
inline constexpr std::size_t kMacroBlockSize = 242;
using MacroBlock = std::array<std::uint8_t, kMacroBlockSize>;
[[nodiscard]] MacroBlock macroBlock(const KeyRecord& record);

} // namespace vornik
