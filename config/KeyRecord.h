/*
 * Fixes the byte layout of one key's assignment as profile files store it. The asserts pin every
 * offset and the size, so a field that is added, moved or resized fails to compile instead of
 * shifting the stored bytes. reserved1 fills bytes 1 to 3 so that function starts at 4.
 */
#pragma once

#include "config/MacroEvent.h"
#include "config/RecordText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vornik {

inline constexpr std::size_t kKeyCount = 111; // key indices 0 to 110
inline constexpr std::size_t kMacroEventCount = 80;

// One key's assignment inside a profile, stored byte for byte in profile files.
struct KeyRecord {
    std::uint8_t state = 0; // 0 default, 1 disabled, 2 assigned
    std::array<std::uint8_t, 3> reserved1{};
    std::uint32_t function = 0;
    PathText programPath{};
    PathText programExtra{};
    SetNameText macroName{};
    std::uint16_t macroRepeat = 0;
    std::uint8_t eventCount = 0;
    std::array<MacroEvent, kMacroEventCount> events{};
    std::uint8_t reserved2 = 0;
};

static_assert(sizeof(KeyRecord) == 1392);
static_assert(offsetof(KeyRecord, state) == 0);
static_assert(offsetof(KeyRecord, function) == 4);
static_assert(offsetof(KeyRecord, programPath) == 8);
static_assert(offsetof(KeyRecord, programExtra) == 528);
static_assert(offsetof(KeyRecord, macroName) == 1048);
static_assert(offsetof(KeyRecord, macroRepeat) == 1148);
static_assert(offsetof(KeyRecord, eventCount) == 1150);
// Eighty three-byte events take 240 bytes, 1151 to 1390, so reserved2 at 1391 brings the size to
// 1392, a multiple of four.
static_assert(offsetof(KeyRecord, events) == 1151);
static_assert(offsetof(KeyRecord, reserved2) == 1391);
static_assert(std::is_trivially_copyable_v<KeyRecord> &&
              std::has_unique_object_representations_v<KeyRecord>); // no padding

} // namespace vornik
