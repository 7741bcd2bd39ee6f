#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace vornik {

// Keys of the keyboard pictures that this keyboard does not have, whatever
// the description files place there: they are never shown.
inline constexpr std::array<std::size_t, 3> kAbsentKeys = {92, 96, 108};
// The Enter key, shaped by its own outline.
inline constexpr std::size_t kEnterKeyIndex = 70;

[[nodiscard]] inline bool isAbsentKey(std::size_t keyIndex) {
    return std::ranges::find(kAbsentKeys, keyIndex) != kAbsentKeys.end();
}

} // namespace vornik
