#pragma once

#include "config/MacroEvent.h"
#include "keys/KeyNames.h"

#include <string>

namespace vornik {

// The name a macro event is listed under: the key's name for key events,
// "LB", "RB" or "MB" for mouse buttons, and "Relative X:%d" / "Relative Y:%d"
// with the signed distance for movements.
[[nodiscard]] std::u16string MacroEventName(const MacroEvent& event, KeyNames& names);

} // namespace vornik
