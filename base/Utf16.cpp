/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, and reads and writes fixed NUL-terminated
 * UTF-16 fields. decodeUtf8Sequence is the one validator: utf8ToUtf16 and isValidUtf8 both step
 * through the bytes by the length it returns. appendCodePoint and appendUtf8 are the encoding
 * halves of the two converters. On bad input a rejected UTF-8 position costs one byte and one
 * replacement, and a lone UTF-16 surrogate costs one unit.
 */
#include "Utf16.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vornik {

namespace {

// Code points above U+FFFF become a surrogate pair; U+1F600 gives 0xF600 after the subtraction, so
// 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
void appendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Chooses 1 to 4 bytes by range; U+00E9 takes two, 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

// The caller must keep i below bytes.size(), because bytes[i] is read unchecked; the continuation
// bytes are bounds-checked before they are read.
std::size_t decodeUtf8Sequence(std::string_view bytes, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<std::uint8_t>(bytes[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t length = 0;
    char32_t min = 0;
    // Lone continuation bytes 0x80..0xBF and leads 0xF8..0xFF match none of these masks and return
    // 0 below.
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is malformed, not partial; the caller restarts
    // one byte later.
    if (i + length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<std::uint8_t>(bytes[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // min rejects overlong forms, so C0 80 decodes to 0, below 0x80, and fails; leads F5..F7 pass
    // the mask but exceed U+10FFFF here.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to their C1 controls.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Each input byte yields at most one unit (four bytes give a pair), so the reserve covers the
    // whole output.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = decodeUtf8Sequence(text, i, cp);
        if (length == 0) {
            out.push_back(kReplacementCharacter);
            // Only the lead byte is skipped, so a truncated E2 82 at the end gives two
            // replacements.
            ++i;
        } else {
            appendCodePoint(out, cp);
            i += length;
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // A lower bound only: non-ASCII units need two or three bytes, and the string grows as needed.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; i is advanced past the low
            // half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A lone high or low surrogate is written as U+FFFD, three bytes in UTF-8.
            cp = kReplacementCharacter;
        }
        appendUtf8(out, cp);
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    // Empty input has nothing to reject and counts as valid.
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const std::size_t length = decodeUtf8Sequence(bytes, i, cp);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::u16string windows1252ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        // Bytes outside 0x80..0x9F keep their numeric value as the code point; each byte gives
        // exactly one unit.
        out.push_back(b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : char16_t{b});
    }
    return out;
}

std::u16string_view fieldText(std::span<const char16_t> field) {
    // Without a NUL the whole span is the text; the returned view points into the field, not a
    // copy.
    const auto end = std::find(field.begin(), field.end(), u'\0');
    return {field.data(), static_cast<std::size_t>(end - field.begin())};
}

void setFieldText(std::span<char16_t> field, std::u16string_view text) {
    // A zero-length field has no room even for the terminator, so it is left untouched.
    if (field.empty())
        return;
    // One unit is kept for the NUL; a field of 4 given "hello" holds "hel" and a NUL.
    const std::size_t length = std::min(text.size(), field.size() - 1);
    std::copy_n(text.begin(), length, field.begin());
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(length), field.end(), u'\0');
}

} // namespace vornik
