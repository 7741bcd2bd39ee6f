#pragma once

#include <cstdint>

namespace vornik {

// What a command message (0x111) from a skinned button means. Its codes
// overlap: a toggle button tells its change as the whole wParam 23 and an
// auto-repeating one its ticks as 122, which also read as a click of the
// control whose id is 23 or 122. The sending button, in lParam, tells them
// apart: a toggle never sends a click, and an auto-repeating button's click
// differs from its ticks as long as its id is not 122, which no window gives
// one.
struct ButtonCommand {
    enum class Kind { Click, Toggle, RepeatTick, Other };
    Kind kind = Kind::Other;
    int id = 0; // the clicked control's id; for a toggle or a tick, the sender's
};

// `lParam` is the sender as `windowParam` gives it (0: none); only buttons
// of this process send these messages.
[[nodiscard]] ButtonCommand buttonCommand(std::int64_t wParam, std::int64_t lParam);

// The id of a clicked control, or 0 for every other notification.
[[nodiscard]] int clickedControl(std::int64_t wParam, std::int64_t lParam);

} // namespace vornik
