#pragma once

#include "config/KeyRecord.h"
#include "config/MacroEvent.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vornik {

// A macro's 80 event slots (240 bytes). Events lie from the first slot on
// without gaps; the list ends at the first all-zero event or after slot 80.
using MacroEventArea = std::array<MacroEvent, kMacroEventCount>;

// Event codes other than key usages.
inline constexpr std::uint8_t kLeftButtonCode = 0xB7;
inline constexpr std::uint8_t kRightButtonCode = 0xB8;
inline constexpr std::uint8_t kMiddleButtonCode = 0xB9;
inline constexpr std::uint8_t kMovePositiveYCode = 0xBC;
inline constexpr std::uint8_t kMoveNegativeYCode = 0xBD;
inline constexpr std::uint8_t kMoveNegativeXCode = 0xBE;
inline constexpr std::uint8_t kMovePositiveXCode = 0xBF;

// Number of events before the end mark.
[[nodiscard]] std::size_t countEvents(const MacroEventArea& area);

// Each operation below either does all it says or, when the events would not
// fit or a position does not hold an event, changes nothing and returns false.

// Adds an event after the last one.
bool appendEvent(MacroEventArea& area, MacroEvent event);
// Inserts events after the event at position, moving the following ones back.
bool insertEventsAfter(MacroEventArea& area, std::size_t position,
                       std::span<const MacroEvent> events);
// Removes an event, moving the following ones forward; the freed last slot becomes zero.
bool removeEvent(MacroEventArea& area, std::size_t position);
// Exchanges the event at position with the one after it.
bool exchangeWithNext(MacroEventArea& area, std::size_t position);
// Gives an event a new value (delay or distance), keeping its press flag and code.
bool setEventValue(MacroEventArea& area, std::size_t position, std::uint16_t value);
// The events at the given positions, in list order; positions without an event are skipped.
[[nodiscard]] std::vector<MacroEvent> copyEvents(const MacroEventArea& area,
                                                 std::span<const std::size_t> positions);

} // namespace vornik
