#pragma once

#include <span>
#include <string_view>

namespace vornik {

// Windows code page numbers: the common currency of the charset table.
inline constexpr unsigned kCodePageUtf8 = 65001;
inline constexpr unsigned kCodePageUtf16Le = 1200;
inline constexpr unsigned kCodePageUtf16Be = 1201;
inline constexpr unsigned kCodePageUtf32Le = 12000;
inline constexpr unsigned kCodePageUtf32Be = 12001;
// The system's ANSI code page, used for unknown and missing charset names.
inline constexpr unsigned kCodePageAnsi = 1252;

struct CharsetAlias {
    std::string_view name; // lower case
    unsigned codePage;
};

struct CodePageConverter {
    unsigned codePage;
    std::string_view iconvName; // glibc's name for it
};

// Charset names and aliases as they appear in encoding declarations.
[[nodiscard]] std::span<const CharsetAlias> charsetAliases();
// How each code page of the alias table is converted.
[[nodiscard]] std::span<const CodePageConverter> codePageConverters();

// The code page of a charset name (ASCII letters compared without case), or 0.
[[nodiscard]] unsigned findCharsetCodePage(std::string_view name);
// glibc's converter name for a code page, or an empty view.
[[nodiscard]] std::string_view iconvNameOf(unsigned codePage);

} // namespace vornik
