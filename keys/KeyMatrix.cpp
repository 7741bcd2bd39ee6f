/*
 * Defines the matrix of default key codes and the matrix place of each key index. keyCell and
 * keyIndexOfCell translate between the two numberings by row times 23 plus column.
 */
#include "keys/KeyMatrix.h"

namespace vornik {

// clang-format off
const std::array<std::uint8_t, kMatrixCells> KeyMatrix = {
    0x00, 0x29, 0x00, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42,
    0x43, 0x44, 0x00, 0x45, 0x46, 0x47, 0x48, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x35, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27,
    0x2D, 0x2E, 0x00, 0x2A, 0x49, 0x4A, 0x4B, 0x53, 0x54, 0x55, 0x56,
    0x00, 0x2B, 0x14, 0x1A, 0x08, 0x15, 0x17, 0x1C, 0x18, 0x0C, 0x12, 0x13,
    0x2F, 0x30, 0x00, 0x31, 0x4C, 0x4D, 0x4E, 0x5F, 0x60, 0x61, 0x57,
    0x00, 0x39, 0x04, 0x16, 0x07, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F, 0x33,
    0x34, 0x32, 0x00, 0x28, 0x00, 0x00, 0x00, 0x5C, 0x5D, 0x5E, 0x85,
    0x00, 0xE1, 0x64, 0x1D, 0x1B, 0x06, 0x19, 0x05, 0x11, 0x10, 0x36, 0x37,
    0x38, 0x87, 0x00, 0xE5, 0x00, 0x52, 0x00, 0x59, 0x5A, 0x5B, 0x58,
    0x00, 0xE0, 0xE3, 0xE2, 0x00, 0x00, 0x2C, 0x00, 0x00, 0xE6, 0xAC, 0x65,
    0x00, 0xE4, 0x00, 0x00, 0x50, 0x51, 0x4F, 0x62, 0x00, 0x63, 0x00,
};

// Key indices run through the rows in column order; the last seven are keys
// added later in the keyboard's life, three of them at cells without a key.
const std::array<KeyPosition, kKeyCount> KeyPositions = {{
    // 0 to 15: row 0
    {0, 1}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}, {0, 11},
    {0, 12}, {0, 13}, {0, 15}, {0, 16}, {0, 17}, {0, 18},
    // 16 to 36: row 1
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10},
    {1, 11}, {1, 12}, {1, 13}, {1, 15}, {1, 16}, {1, 17}, {1, 18}, {1, 19}, {1, 20},
    {1, 21}, {1, 22},
    // 37 to 57: row 2
    {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}, {2, 10},
    {2, 11}, {2, 12}, {2, 13}, {2, 15}, {2, 16}, {2, 17}, {2, 18}, {2, 19}, {2, 20},
    {2, 21}, {2, 22},
    // 58 to 73: row 3
    {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}, {3, 9}, {3, 10},
    {3, 11}, {3, 12}, {3, 15}, {3, 19}, {3, 20}, {3, 21},
    // 74 to 90: row 4
    {4, 1}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}, {4, 9}, {4, 10}, {4, 11},
    {4, 12}, {4, 15}, {4, 17}, {4, 19}, {4, 20}, {4, 21}, {4, 22},
    // 91 to 103: row 5
    {5, 1}, {5, 2}, {5, 3}, {5, 6}, {5, 9}, {5, 10}, {5, 11}, {5, 13}, {5, 16}, {5, 17},
    {5, 18}, {5, 19}, {5, 21},
    // 104 to 110
    {3, 13}, {4, 2}, {4, 13}, {3, 22}, {1, 14}, {4, 16}, {0, 0},
}};
// clang-format on

std::optional<std::size_t> keyCell(std::size_t keyIndex) {
    // Indices of 111 or more would read past the table.
    if (keyIndex >= KeyPositions.size()) {
        return std::nullopt;
    }
    // For example, key index 16 at row 1, column 1 gives cell 1 x 23 + 1 = 24, where KeyMatrix
    // holds 0x35; key index 110 at row 0, column 0 gives cell 0.
    return KeyPositions[keyIndex].cell();
}

// A linear scan in which the lowest matching index wins. Cell 2 gives nothing because no position
// names it, while cell 0 gives 110 although KeyMatrix holds 0 there, so a found index does not
// promise a default code.
std::optional<std::size_t> keyIndexOfCell(std::size_t cell) {
    for (std::size_t k = 0; k < KeyPositions.size(); ++k) {
        if (KeyPositions[k].cell() == cell) {
            return k;
        }
    }
    return std::nullopt;
}

} // namespace vornik
