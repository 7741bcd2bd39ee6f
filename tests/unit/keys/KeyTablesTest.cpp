/*
 * Checks the fixed key tables against hand-picked values: the flat default-code matrix, the
 * KeyPositions list that gives each key index a row and column in it, and the KeyCodeTable entries
 * of code, virtual key, scan code and prefix. The position tests tie indices to cells both ways:
 * keyCell turns an index into row * 23 + column, and keyIndexOfCell turns a cell back into an
 * index. The tables are constant, so the tests need no setup and may run in any order.
 */
#include "config/KeyRecord.h"
#include "keys/KeyCodeTable.h"
#include "keys/KeyMatrix.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

using namespace vornik;

TEST(KeyMatrix, RowsHoldTheDefaultCodes) {
    // Spot checks of each row's first cells and a late cell.
    EXPECT_EQ((std::array<int, 6>{KeyMatrix[0], KeyMatrix[1], KeyMatrix[2], KeyMatrix[3],
                                  KeyMatrix[4], KeyMatrix[5]}),
              (std::array<int, 6>{0x00, 0x29, 0x00, 0x3A, 0x3B, 0x3C}));
    struct Cell {
        std::size_t row, column;
        std::uint8_t code;
    };
    const Cell cells[] = {{0, 18, 0x48}, {1, 22, 0x56}, {2, 12, 0x2F}, {3, 22, 0x85},
                          {4, 13, 0x87}, {5, 10, 0xAC}, {5, 21, 0x63}, {5, 22, 0x00}};
    // Row r, column c sits at flat index r * kMatrixColumns + c; with 23 columns, cell (2, 12) is
    // index 58 and the last checked cell (5, 22) is index 137.
    for (const Cell& c : cells) {
        EXPECT_EQ(KeyMatrix[c.row * kMatrixColumns + c.column], c.code) << c.row << "," << c.column;
    }
}

// Together with the count below, this proves that indices below 108 cover each coded cell exactly
// once and that every later index points at an empty cell.
TEST(KeyPositions, EveryKeyOfTheMatrixHasExactlyOneIndex) {
    std::set<std::size_t> cells;
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        const std::size_t cell = KeyPositions[k].cell();
        // ASSERT leaves the test on the first out-of-range cell, so KeyMatrix[cell] below is never
        // read past its end.
        ASSERT_LT(cell, kMatrixCells);
        EXPECT_TRUE(cells.insert(cell).second) << "key " << k << " shares cell " << cell;
        // Only the last three extra positions point at cells without a key.
        EXPECT_EQ(KeyMatrix[cell] == 0, k >= 108) << "key " << k;
    }
    const auto keysInMatrix = std::count_if(KeyMatrix.begin(), KeyMatrix.end(),
                                            [](std::uint8_t code) { return code != 0; });
    EXPECT_EQ(keysInMatrix, 108);
}

// Indices skip cells whose code is 0: key 0 is (0, 1) and key 1 is (0, 3) because KeyMatrix[2] is
// 0. Indices 104 to 107 return to cells earlier in the rows, and 108 to 110 are the extra
// positions. Key 38 at (2, 2) gives cell 2 * 23 + 2 = 48.
TEST(KeyPositions, IndicesRunThroughTheRowsThenTheExtraKeys) {
    struct Case {
        std::size_t key;
        KeyPosition position;
    };
    const Case cases[] = {{0, {0, 1}},    {1, {0, 3}},    {15, {0, 18}},  {16, {1, 1}},
                          {37, {2, 1}},   {38, {2, 2}},   {58, {3, 1}},   {73, {3, 21}},
                          {74, {4, 1}},   {75, {4, 3}},   {90, {4, 22}},  {91, {5, 1}},
                          {103, {5, 21}}, {104, {3, 13}}, {105, {4, 2}},  {106, {4, 13}},
                          {107, {3, 22}}, {108, {1, 14}}, {109, {4, 16}}, {110, {0, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(KeyPositions[c.key], c.position) << "key " << c.key;
        EXPECT_EQ(keyCell(c.key), c.position.row * 23u + c.position.column);
    }
    // One past the last key index has no cell.
    EXPECT_EQ(keyCell(111), std::nullopt);
    EXPECT_EQ(keyIndexOfCell(1), 0u);
    // Cell 0 holds no code, yet extra position 110 points at it, so the reverse lookup still finds
    // an index there.
    EXPECT_EQ(keyIndexOfCell(0), 110u);
    EXPECT_EQ(keyIndexOfCell(2), std::nullopt); // no key there
    EXPECT_EQ(keyIndexOfCell(kMatrixCells), std::nullopt);
}

// The table is checked as a list and not as a map: 181 entries in fixed order, each prefix 0 or
// kExtendedPrefix, 17 with the prefix, and codes 0x33, 0x35 and 0x39 each listed twice (0x35 at
// index 48 and again at 150, with another virtual key).
TEST(KeyCodeTable, KeepsItsOrderAndDuplicates) {
    ASSERT_EQ(KeyCodeTable.size(), 181u);
    struct Case {
        std::size_t index;
        KeyCodeEntry entry;
    };
    const Case cases[] = {
        {0, {0x04, 0x41, 0x1E, 0}},      {48, {0x35, 0xC0, 0x29, 0}},
        {80, {0x63, 0x6E, 0x53, 0}},     {81, {0x67, 0x00, 0x00, 0}},
        {120, {0x9C, 0x0C, 0x4C, 0}},    {122, {0xE4, 0xA3, 0x1D, 0xE0}},
        {134, {0x4C, 0x2E, 0x53, 0xE0}}, {139, {0xCE, 0x01, 0xA6, 0}},
        {150, {0x35, 0xF3, 0x41, 0}},    {151, {0x39, 0xF0, 0x3A, 0}},
        {180, {0xC4, 0xCF, 0xCF, 0}},
    };
    for (const Case& c : cases) {
        const KeyCodeEntry& e = KeyCodeTable[c.index];
        EXPECT_EQ(e.code, c.entry.code) << c.index;
        EXPECT_EQ(e.virtualKey, c.entry.virtualKey) << c.index;
        EXPECT_EQ(e.scanCode, c.entry.scanCode) << c.index;
        EXPECT_EQ(e.prefix, c.entry.prefix) << c.index;
    }
    std::multiset<std::uint32_t> codes;
    std::size_t extended = 0;
    for (const KeyCodeEntry& e : KeyCodeTable) {
        codes.insert(e.code);
        EXPECT_TRUE(e.prefix == 0 || e.prefix == kExtendedPrefix);
        extended += e.prefix != 0 ? 1 : 0;
    }
    EXPECT_EQ(extended, 17u);
    // Only codes 0 to 0xFF are bounded by this loop; a code above 0xFF would pass it unchecked.
    for (std::uint32_t code = 0; code <= 0xFF; ++code) {
        const bool duplicate = code == 0x33 || code == 0x35 || code == 0x39;
        EXPECT_LE(codes.count(code), duplicate ? 2u : 1u) << std::hex << code;
    }
    EXPECT_EQ(codes.count(0x33), 2u);
    EXPECT_EQ(codes.count(0x35), 2u);
    EXPECT_EQ(codes.count(0x39), 2u);
}
