#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vornik {

// Document flags of a loaded file.
inline constexpr std::uint32_t kMarkupFlagUtf16Le = 0x1;
inline constexpr std::uint32_t kMarkupFlagUtf8Bom = 0x4;
inline constexpr std::uint32_t kMarkupFlagIgnoreCase = 0x8; // names compare without ASCII case
inline constexpr std::uint32_t kMarkupFlagReadingFile = 0x10;
inline constexpr std::uint32_t kMarkupFlagUtf16Be = 0x80;

struct DecodedMarkupFile {
    std::u16string text;
    std::string resultText; // "UTF-8 BOM + length 12 to 12 wide chars "
    std::uint32_t flags = 0;
};

// Turns the bytes of a whole description file into document text: byte-order
// mark, else a declared encoding, else UTF-8 when the bytes are valid UTF-8,
// else Windows-1252. Zero bytes (zero units in UTF-16) are dropped, because
// the files are text and some tools pad them. Never fails: bytes that do not
// convert become U+FFFD.
[[nodiscard]] DecodedMarkupFile decodeMarkupFile(std::string_view bytes);

// The loose UTF-8 test of files without a mark or declaration: every lead
// byte 110xxxxx, 1110xxxx or 11110xxx is followed by the right number of
// 10xxxxxx bytes; other bytes with the high bit set fail.
[[nodiscard]] bool looksLikeUtf8(std::string_view bytes);

// Strict UTF-8 to UTF-16: one U+FFFD per byte that does not start a
// well-formed sequence. Fast on ASCII runs.
void decodeUtf8Into(std::u16string& out, std::string_view bytes);

// Bytes of `codePage` (a Windows code page number) to UTF-16 through iconv;
// false when no converter exists for it.
bool convertCodePage(std::u16string& out, std::string_view bytes, unsigned codePage);

} // namespace vornik
