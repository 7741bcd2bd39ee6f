/*
 * Turns one comma-separated button line into a ButtonDescriptor: the four numbers after the tag
 * become a rectangle, the text between the last two commas becomes the tooltip, and any "TRUE"
 * after the tag sets the toggle flag.
 */
#include "markup/ButtonDescriptor.h"

#include "markup/DecimalNumber.h"

#include <array>
#include <climits>
#include <cstdint>

namespace vornik {

namespace {

// Adds in 64 bits and clamps to the int range, so a huge width cannot wrap right or bottom to a
// negative value; INT_MAX + 1 gives INT_MAX.
int clampedSum(int a, int b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
}

} // namespace

ButtonDescriptor parseButtonDescriptor(std::u16string_view text) {
    ButtonDescriptor button;
    const std::size_t firstComma = text.find(u',');
    if (firstComma == std::u16string_view::npos)
        return button;

    // left, top, width, height: the four fields after the tag.
    std::array<int, 4> numbers{};
    std::size_t fieldStart = firstComma + 1;
    for (int& number : numbers) {
        if (fieldStart > text.size())
            break;
        const std::size_t comma = text.find(u',', fieldStart);
        number = decimalNumber(text.substr(fieldStart, comma == std::u16string_view::npos
                                                           ? std::u16string_view::npos
                                                           : comma - fieldStart));
        // Fewer than four fields leave the rest at 0: for "b,10,20", left is 10, top 20, right 10
        // and bottom 20.
        if (comma == std::u16string_view::npos)
            break;
        fieldStart = comma + 1;
    }
    button.left = numbers[0];
    button.top = numbers[1];
    button.right = clampedSum(numbers[0], numbers[2]);
    button.bottom = clampedSum(numbers[1], numbers[3]);

    // Example: "b,10,20,30,40,tip,TRUE" gives right 40, bottom 60 and tooltip "tip"; with a single
    // comma, lastComma equals firstComma and the tooltip stays empty.
    const std::size_t lastComma = text.rfind(u',');
    if (lastComma > firstComma) {
        const std::size_t beforeLast = text.rfind(u',', lastComma - 1);
        button.tooltip = text.substr(beforeLast + 1, lastComma - beforeLast - 1);
    }
    button.toggle = text.substr(firstComma + 1).find(u"TRUE") != std::u16string_view::npos;
    return button;
}

} // namespace vornik
