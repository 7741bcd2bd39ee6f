#pragma once

#include <span>
#include <string>
#include <string_view>

// Conversions between the UTF-16 text of the records and files and the UTF-8
// text of file names, Qt and the terminal. Nothing here throws: malformed
// input becomes U+FFFD, one replacement per bad unit or byte.
namespace vornik {

inline constexpr char16_t kReplacementCharacter = 0xFFFD;

[[nodiscard]] std::u16string utf8ToUtf16(std::string_view text);
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view text);
[[nodiscard]] bool isValidUtf8(std::string_view bytes);
// The well-formed UTF-8 sequence at bytes[i]: its length and code point, or 0
// when the bytes there are malformed (overlong, a surrogate, beyond U+10FFFF).
[[nodiscard]] std::size_t decodeUtf8Sequence(std::string_view bytes, std::size_t i, char32_t& cp);
// Windows-1252, the code page that files without a byte-order mark fall back to.
[[nodiscard]] std::u16string windows1252ToUtf16(std::string_view bytes);

// Fixed text fields of the records: NUL-terminated arrays of UTF-16 units.
// Reading stops at the first NUL or at the end of the array.
[[nodiscard]] std::u16string_view fieldText(std::span<const char16_t> field);
// Writes text into a field, truncated so that a terminating NUL always fits;
// the rest of the field is zeroed.
void setFieldText(std::span<char16_t> field, std::u16string_view text);

} // namespace vornik
