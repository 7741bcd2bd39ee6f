#pragma once

#include "keys/KeyCapLegend.h"
#include "keys/KeyboardLayout.h"

#include <cstddef>
#include <cstdint>

namespace vornik {

// The cap of a key of the keyboard picture in a layout, by key index; nothing
// for keys whose caps print a fixed name (see legendFollowsLayout).
[[nodiscard]] KeyCapLegend keyIndexCapLegend(std::size_t keyIndex, KeyboardLayout& layout);

// What names the key of a key code whose cap follows the layout: the
// character it types with Caps Lock on, or for a dead key the accent its cap
// prints; 0 for the codes of other keys and for keys that print nothing.
[[nodiscard]] char32_t keyCodeLayoutCharacter(std::uint32_t code, KeyboardLayout& layout);

} // namespace vornik
