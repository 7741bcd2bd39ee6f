#pragma once

#include <string_view>

namespace vornik {

// A decimal number as description files write them: leading blanks and one
// sign allowed, reading stops at the first non-digit, 0 for empty or
// non-numeric text. Values beyond the int range are clamped to it.
[[nodiscard]] int decimalNumber(std::u16string_view text);

} // namespace vornik
