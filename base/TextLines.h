#pragma once

#include <string_view>
#include <vector>

namespace vornik {

// Lines of a text file as views into it, each with its own line end ("\n",
// "\r\n" or none for an unterminated last line), so that writing the views back
// one after another gives the text unchanged.
[[nodiscard]] std::vector<std::u16string_view> splitLinesKeepingEnds(std::u16string_view text);

// A line without its line end.
[[nodiscard]] std::u16string_view lineContent(std::u16string_view line);
// The line end of a line ("\r\n", "\n" or empty).
[[nodiscard]] std::u16string_view lineEnd(std::u16string_view line);

// Spaces, tabs and the other blanks a hand-edited file may hold around names and values.
[[nodiscard]] constexpr bool isBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\v' || unit == u'\f';
}
[[nodiscard]] std::u16string_view trimBlanks(std::u16string_view text);

// ASCII letters compared without regard to case, as the names of settings files are.
[[nodiscard]] constexpr char16_t asciiLower(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}
[[nodiscard]] bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

} // namespace vornik
