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

// Keys whose caps print characters of the user's layout (the digit row, the
// letters and the punctuation between them) rather than a fixed name: the
// skin draws them blank and the windows print the layout's characters.
[[nodiscard]] constexpr bool legendFollowsLayout(std::size_t keyIndex) {
    return (keyIndex >= 16 && keyIndex <= 28) || (keyIndex >= 38 && keyIndex <= 50) ||
           (keyIndex >= 59 && keyIndex <= 69) || (keyIndex >= 75 && keyIndex <= 84) ||
           keyIndex == 104 || keyIndex == 105;
}

[[nodiscard]] inline bool isAbsentKey(std::size_t keyIndex) {
    return std::ranges::find(kAbsentKeys, keyIndex) != kAbsentKeys.end();
}

} // namespace vornik
