#include "ProfileStruct.h"

#include <array>
#include <cstring>
#include <vector>

namespace vornik {

namespace {

constexpr std::array<char16_t, 16> kHexDigits = {u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7',
                                                 u'8', u'9', u'A', u'B', u'C', u'D', u'E', u'F'};

// Value of each ASCII unit as a hexadecimal digit, -1 for the others.
constexpr std::array<std::int8_t, 128> kHexValues = [] {
    std::array<std::int8_t, 128> values{};
    values.fill(-1);
    for (int i = 0; i < 10; ++i)
        values[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        values[static_cast<std::size_t>('A' + i)] = static_cast<std::int8_t>(10 + i);
        values[static_cast<std::size_t>('a' + i)] = static_cast<std::int8_t>(10 + i);
    }
    return values;
}();

} // namespace

std::u16string encodeProfileStruct(std::span<const std::uint8_t> bytes) {
    std::u16string text(2 * (bytes.size() + 1), u'0');
    char16_t* out = text.data();
    unsigned sum = 0;
    for (const std::uint8_t byte : bytes) {
        *out++ = kHexDigits[byte >> 4];
        *out++ = kHexDigits[byte & 0x0F];
        sum += byte;
    }
    *out++ = kHexDigits[(sum >> 4) & 0x0F];
    *out = kHexDigits[sum & 0x0F];
    return text;
}

bool decodeProfileStruct(std::u16string_view text, std::span<std::uint8_t> destination) {
    if (text.size() != 2 * (destination.size() + 1))
        return false;
    std::vector<std::uint8_t> decoded(destination.size() + 1);
    // Errors are gathered without branching so the loop stays tight.
    unsigned invalid = 0;
    unsigned sum = 0;
    const char16_t* in = text.data();
    for (std::uint8_t& byte : decoded) {
        const unsigned high = in[0];
        const unsigned low = in[1];
        in += 2;
        invalid |= (high | low) >> 7;
        const int h = kHexValues[high & 0x7F];
        const int l = kHexValues[low & 0x7F];
        invalid |= static_cast<unsigned>(h | l) >> 31;
        byte = static_cast<std::uint8_t>((static_cast<unsigned>(h) << 4) |
                                         (static_cast<unsigned>(l) & 0x0F));
        sum += byte;
    }
    const std::uint8_t checksum = decoded.back();
    sum -= checksum;
    if (invalid != 0 || (sum & 0xFF) != checksum)
        return false;
    std::memcpy(destination.data(), decoded.data(), destination.size());
    return true;
}

} // namespace vornik
