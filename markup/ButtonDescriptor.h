#pragma once

#include <string>
#include <string_view>

namespace vornik {

// A button as the description files place it:
// "<tag>,<left>,<top>,<width>,<height>,<tooltip>,<flag>".
struct ButtonDescriptor {
    int left = 0;
    int top = 0;
    int right = 0;  // left + width
    int bottom = 0; // top + height
    std::u16string tooltip;
    bool toggle = false; // "TRUE" anywhere after the first comma
};

// The tag before the first comma is not used; missing numbers are 0; the
// tooltip is the text between the last two commas.
[[nodiscard]] ButtonDescriptor parseButtonDescriptor(std::u16string_view text);

} // namespace vornik
