#include "keys/XkbKeyboardLayout.h"

#include <array>

namespace vornik {

namespace {

struct ExtendedRow {
    std::uint8_t scanCode;
    std::uint16_t keyCode;
};

// clang-format off
// Set-1 codes after the 0xE0 prefix and their Linux key codes.
constexpr ExtendedRow kExtended[] = {
    {0x1C, 96},  {0x1D, 97},  {0x35, 98},  {0x37, 99},  {0x38, 100}, {0x47, 102},
    {0x48, 103}, {0x49, 104}, {0x4B, 105}, {0x4D, 106}, {0x4F, 107}, {0x50, 108},
    {0x51, 109}, {0x52, 110}, {0x53, 111}, {0x5B, 125}, {0x5C, 126}, {0x5D, 127},
    {0x5E, 116},
};
// Plain set-1 codes above the range where both numberings agree.
constexpr ExtendedRow kPlainHigh[] = {
    {0x54, 99},  {0x56, 86},  {0x57, 87},  {0x58, 88},  {0x70, 93},  {0x73, 89},
    {0x76, 194}, {0x79, 92},  {0x7B, 94},  {0x7D, 124},
};
// clang-format on

constexpr std::uint8_t kLastSharedCode = 0x53; // Linux numbers 1 to 83 like set 1
constexpr std::uint8_t kFirstF13 = 0x64;       // F13 to F23 are 0x64 to 0x6E
constexpr std::uint8_t kLastF23 = 0x6E;
constexpr std::uint32_t kLinuxF13 = 183;
constexpr std::uint8_t kLastScanCode = 0x7F;
constexpr std::size_t kLinuxKeyCodes = 256; // every code the set-1 table reaches is below

} // namespace

std::uint32_t evdevKeyCode(std::uint8_t scanCode, bool extended) {
    if (extended) {
        for (const ExtendedRow& row : kExtended) {
            if (row.scanCode == scanCode) {
                return row.keyCode;
            }
        }
        return 0;
    }
    if (scanCode >= 1 && scanCode <= kLastSharedCode) {
        return scanCode;
    }
    if (scanCode >= kFirstF13 && scanCode <= kLastF23) {
        return kLinuxF13 + (scanCode - kFirstF13);
    }
    for (const ExtendedRow& row : kPlainHigh) {
        if (row.scanCode == scanCode) {
            return row.keyCode;
        }
    }
    return 0;
}

SetOneScanCode setOneScanCode(std::uint32_t keyCode) {
    // The table above inverted once. Extended codes go first: Print Screen
    // sends E0 37, and 54 only while Alt is held.
    static const std::array<SetOneScanCode, kLinuxKeyCodes> inverse = [] {
        std::array<SetOneScanCode, kLinuxKeyCodes> table{};
        for (const bool extended : {true, false}) {
            for (std::uint8_t code = 1; code <= kLastScanCode; ++code) {
                const std::uint32_t linuxCode = evdevKeyCode(code, extended);
                if (linuxCode != 0 && linuxCode < table.size() && table[linuxCode].code == 0) {
                    table[linuxCode] = {code, extended};
                }
            }
        }
        return table;
    }();
    return keyCode < inverse.size() ? inverse[keyCode] : SetOneScanCode{};
}

} // namespace vornik
