/*
 * Reads the leading decimal integer of a field, with the sign applied after the digits are read.
 */
#include "markup/DecimalNumber.h"

#include <climits>
#include <cstdint>

namespace vornik {

int decimalNumber(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() &&
           (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::int64_t value = 0;
    // Clamping at INT_MAX + 1 lets "-2147483648" reach INT_MIN exactly and keeps value * 10 far
    // inside 64 bits; positive results are then cut to INT_MAX.
    constexpr std::int64_t kLimit = std::int64_t{INT_MAX} + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

} // namespace vornik
