/*
 * Decodes file bytes into UTF-16 text and encodes text back, with the encoding found kept
 * alongside so that a file can be written in the form it was read. decodeText picks the encoding
 * from a byte-order mark or else by checking the bytes; encodeText writes that encoding's mark
 * followed by the converted body, so byteOrderMark then appendEncoded give the same bytes as
 * encodeText.
 */
#include "TextFile.h"

#include "base/Utf16.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace vornik {

namespace {

constexpr std::string_view kBomUtf16Le{"\xFF\xFE", 2};
constexpr std::string_view kBomUtf16Be{"\xFE\xFF", 2};
constexpr std::string_view kBomUtf8{"\xEF\xBB\xBF", 3};

// Windows-1252 bytes 0x80..0x9F as decoded by windows1252ToUtf16.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Units below 0x80 and from 0xA0 to 0xFF are their own byte; any other unit is looked up in the
// table, where a match at index i gives 0x80 + i, and no match gives -1.
int windows1252Byte(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
        if (kWindows1252High[i] == unit)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

std::u16string decodeUtf16(std::string_view bytes, bool littleEndian) {
    // Integer division drops an odd last byte: 5 bytes give 2 units.
    std::u16string text(bytes.size() / 2, u'\0');
    // When the wanted order is the machine's own the bytes are copied as they are; otherwise each
    // pair is assembled by hand.
    if (littleEndian == (std::endian::native == std::endian::little)) {
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto b0 = static_cast<std::uint8_t>(bytes[2 * i]);
            const auto b1 = static_cast<std::uint8_t>(bytes[2 * i + 1]);
            // For little-endian input the first byte is the low half, so 0x41 0x00 gives 0x0041.
            text[i] = static_cast<char16_t>(littleEndian ? b0 | (b1 << 8) : (b0 << 8) | b1);
        }
    }
    return text;
}

void appendUtf16(std::string& out, std::u16string_view text, bool littleEndian) {
    const std::size_t start = out.size();
    // The string grows once and the units are written into the new space after start, so what out
    // already held stays.
    out.resize(start + text.size() * 2);
    if (littleEndian == (std::endian::native == std::endian::little)) {
        std::memcpy(out.data() + start, text.data(), text.size() * 2);
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<std::uint16_t>(text[i]);
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        out[start + 2 * i] = littleEndian ? low : high;
        out[start + 2 * i + 1] = littleEndian ? high : low;
    }
}

} // namespace

DecodedText decodeText(std::string_view bytes) {
    if (bytes.starts_with(kBomUtf16Le))
        return {decodeUtf16(bytes.substr(2), true), TextEncoding::Utf16Le};
    if (bytes.starts_with(kBomUtf16Be))
        return {decodeUtf16(bytes.substr(2), false), TextEncoding::Utf16Be};
    if (bytes.starts_with(kBomUtf8)) {
        // A marked UTF-8 file is decoded as UTF-8 even where it is damaged.
        return {utf8ToUtf16(bytes.substr(kBomUtf8.size())), TextEncoding::Utf8WithBom};
    }
    if (isValidUtf8(bytes))
        return {utf8ToUtf16(bytes), TextEncoding::Utf8};
    return {windows1252ToUtf16(bytes), TextEncoding::Windows1252};
}

bool canEncode(std::u16string_view text, TextEncoding encoding) {
    // Every encoding other than Windows-1252 can hold any UTF-16 unit here.
    if (encoding != TextEncoding::Windows1252)
        return true;
    for (const char16_t unit : text) {
        if (windows1252Byte(unit) < 0)
            return false;
    }
    return true;
}

std::string_view byteOrderMark(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16Le:
        return kBomUtf16Le;
    case TextEncoding::Utf16Be:
        return kBomUtf16Be;
    case TextEncoding::Utf8WithBom:
        return kBomUtf8;
    case TextEncoding::Utf8:
    case TextEncoding::Windows1252:
        break;
    }
    return {};
}

void appendEncoded(std::string& out, std::u16string_view text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16Le:
        appendUtf16(out, text, true);
        return;
    case TextEncoding::Utf16Be:
        appendUtf16(out, text, false);
        return;
    case TextEncoding::Utf8WithBom:
    case TextEncoding::Utf8:
        out += utf16ToUtf8(text);
        return;
    case TextEncoding::Windows1252:
        for (const char16_t unit : text) {
            const int byte = windows1252Byte(unit);
            // A unit without a byte becomes '?', so the output still has one byte per unit but
            // does not read back as the same text.
            out.push_back(static_cast<char>(byte < 0 ? '?' : byte));
        }
        return;
    }
}

std::string encodeText(std::u16string_view text, TextEncoding encoding) {
    // The mark comes first; it is empty for Utf8 and Windows1252.
    std::string out(byteOrderMark(encoding));
    appendEncoded(out, text, encoding);
    return out;
}

} // namespace vornik
