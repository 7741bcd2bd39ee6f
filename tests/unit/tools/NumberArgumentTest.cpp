/*
 * Checks how parseNumberArgument reads a command-line number and bounds it. Each case gives the
 * text, an inclusive minimum and maximum, and either the value expected or no value. The cases
 * cover decimal and 0x or 0X hex, one leading minus, both ends of the 64-bit range, and malformed
 * or out-of-range text.
 */
#include "tools/vornikctl/NumberArgument.h"

#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

using vornik::parseNumberArgument;

// Boundaries are paired: 0xFFFFFFFF passes against UINT32_MAX while 0x100000000 fails, and
// INT64_MIN and INT64_MAX parse while one past INT64_MAX does not. A leading zero stays decimal
// ("010" is 10), and a lone sign, a bare "0x", two signs, trailing letters and a fraction all give
// no value.
TEST(NumberArgument, DecimalAndHexWithSignWithinRange) {
    struct Case {
        const char* text;
        std::int64_t minimum;
        std::int64_t maximum;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"1617", 0, UINT32_MAX, 1617},
        {"0x651", 0, UINT32_MAX, 0x651},
        {"0XFFFFFFFF", 0, UINT32_MAX, 0xFFFFFFFF},
        {"0x100000000", 0, UINT32_MAX, std::nullopt},
        {"-1", INT64_MIN, INT64_MAX, -1},
        {"-0x10", INT64_MIN, INT64_MAX, -16},
        {"-1", 0, UINT32_MAX, std::nullopt},
        {"9223372036854775807", INT64_MIN, INT64_MAX, INT64_MAX},
        {"-9223372036854775808", INT64_MIN, INT64_MAX, INT64_MIN},
        {"9223372036854775808", INT64_MIN, INT64_MAX, std::nullopt},
        {"010", INT64_MIN, INT64_MAX, 10}, // no octal surprises
        {"", INT64_MIN, INT64_MAX, std::nullopt},
        {"-", INT64_MIN, INT64_MAX, std::nullopt},
        {"0x", INT64_MIN, INT64_MAX, std::nullopt},
        {"--1", INT64_MIN, INT64_MAX, std::nullopt},
        {"-+1", INT64_MIN, INT64_MAX, std::nullopt},
        {"12abc", INT64_MIN, INT64_MAX, std::nullopt},
        {"1.5", INT64_MIN, INT64_MAX, std::nullopt},
    };
    // The text is streamed into each failure so a broken case can be told apart from the rest.
    for (const auto& c : cases)
        EXPECT_EQ(parseNumberArgument(QString::fromLatin1(c.text), c.minimum, c.maximum),
                  c.expected)
            << c.text;
}
