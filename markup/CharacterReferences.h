#pragma once

#include <string>
#include <string_view>

namespace vornik {

// Appends `text` to `out` with character references decoded: `&#65;`,
// `&#x42;` (code points above U+FFFF as surrogate pairs) and the named
// references. Anything that is not a complete, known reference keeps its '&'
// as a literal character. Numeric references to 0, to surrogates or beyond
// U+10FFFF are not characters and stay literal too.
void appendDecodedText(std::u16string& out, std::u16string_view text);

} // namespace vornik
