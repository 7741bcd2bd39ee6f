#pragma once

#include "config/KeyRecord.h"
#include "keys/MacroEvents.h"

#include <cstdint>
#include <string>

namespace vornik {

// Repeat values of a macro; the keyboard interprets them, this suite only
// stores and uploads them.
inline constexpr std::uint16_t kRepeatUntilReleased = 0xFFFF; // choice BUTTON_REPEAT2
inline constexpr std::uint16_t kRepeatToggle = 0;             // choice BUTTON_REPEAT3
inline constexpr std::uint16_t kMaxRepeatCount = 65534;       // choice BUTTON_REPEAT: 1 to this

// A macro as the macro editor holds it and as a key's record carries it.
struct MacroData {
    std::u16string name;
    std::uint16_t repeat = 1;
    MacroEventArea events{};

    [[nodiscard]] std::size_t eventCount() const { return countEvents(events); }

    // The macro carried by a key record (function 0x200).
    [[nodiscard]] static MacroData fromRecord(const KeyRecord& record);
    // As the editor shows it: a macro without a name becomes "Macro 1",
    // repeated once.
    [[nodiscard]] MacroData withEditorDefaults() const;
};

} // namespace vornik
