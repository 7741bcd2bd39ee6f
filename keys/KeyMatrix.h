#pragma once

#include "config/KeyRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vornik {

// The keyboard's key matrix: 6 rows of 23 cells, each holding the default key
// code of the key at that place (0 where there is no key). A cell is addressed
// as row x 23 + column everywhere: in the key map, macro headers, per-key
// colours and the keyboard's own key reports.
inline constexpr std::size_t kMatrixRows = 6;
inline constexpr std::size_t kMatrixColumns = 23;
inline constexpr std::size_t kMatrixCells = kMatrixRows * kMatrixColumns; // 138

extern const std::array<std::uint8_t, kMatrixCells> KeyMatrix;

struct KeyPosition {
    std::uint8_t row = 0;
    std::uint8_t column = 0;

    [[nodiscard]] constexpr std::size_t cell() const { return row * kMatrixColumns + column; }
    friend constexpr bool operator==(const KeyPosition&, const KeyPosition&) = default;
};

// For each key index 0 to 110 its place in the matrix.
extern const std::array<KeyPosition, kKeyCount> KeyPositions;

// The matrix cell of a key index; nothing for an index outside 0 to 110.
[[nodiscard]] std::optional<std::size_t> keyCell(std::size_t keyIndex);

// The first key index whose cell is `cell`; nothing when no key sits there.
[[nodiscard]] std::optional<std::size_t> keyIndexOfCell(std::size_t cell);

} // namespace vornik
