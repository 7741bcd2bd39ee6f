#pragma once

#include <array>
#include <bit>
#include <cstddef>

namespace vornik {

// Fixed text fields of the records, in UTF-16 units including the terminator.
inline constexpr std::size_t kPathUnits = 260;   // names and paths
inline constexpr std::size_t kSetNameUnits = 50; // macro and colour-set names

using PathText = std::array<char16_t, kPathUnits>;
using SetNameText = std::array<char16_t, kSetNameUnits>;

// The records are stored as their bytes in memory order, and the files are
// little-endian wherever they were written; a big-endian build would need to
// swap every field first.
static_assert(std::endian::native == std::endian::little,
              "profile records are stored as little-endian memory images");

} // namespace vornik
