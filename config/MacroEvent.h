#pragma once

#include <cstdint>
#include <type_traits>

namespace vornik {

// One recorded input event as the keyboard plays it: a press flag and a 15-bit
// value (a delay in milliseconds, or a movement distance), then the event code.
struct MacroEvent {
    std::uint8_t flagAndHigh = 0; // bit 7: press; bits 6..0: value bits 14..8
    std::uint8_t low = 0;         // value bits 7..0
    std::uint8_t code = 0;        // key usage, mouse button or movement code

    static constexpr std::uint8_t kPressFlag = 0x80;
    static constexpr std::uint16_t kMaxValue = 0x7FFF;

    [[nodiscard]] static constexpr MacroEvent make(bool press, std::uint16_t value,
                                                   std::uint8_t code) {
        // Longer waits are stored as the longest one the 15 bits hold.
        const std::uint16_t stored = value > kMaxValue ? kMaxValue : value;
        const auto high = static_cast<std::uint8_t>(stored >> 8);
        return {static_cast<std::uint8_t>(press ? high | kPressFlag : high),
                static_cast<std::uint8_t>(stored & 0xFF), code};
    }
    [[nodiscard]] constexpr bool isPress() const { return (flagAndHigh & kPressFlag) != 0; }
    [[nodiscard]] constexpr std::uint16_t value() const {
        return static_cast<std::uint16_t>(((flagAndHigh & 0x7F) << 8) | low);
    }
    // The event list ends at the first event whose three bytes are zero.
    [[nodiscard]] constexpr bool isEndMark() const {
        return flagAndHigh == 0 && low == 0 && code == 0;
    }

    friend constexpr bool operator==(const MacroEvent&, const MacroEvent&) = default;
};

static_assert(sizeof(MacroEvent) == 3 && alignof(MacroEvent) == 1);
static_assert(std::is_trivially_copyable_v<MacroEvent> &&
              std::has_unique_object_representations_v<MacroEvent>);

} // namespace vornik
