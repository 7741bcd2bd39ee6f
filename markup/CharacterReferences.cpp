/*
 * Decodes character references while copying text. appendDecodedText finds each '&', copies the
 * plain run before it, and asks decodeReference to append the decoded character. decodeReference
 * appends nothing when it returns 0; the '&' is then copied literally and the search resumes just
 * after it.
 */
#include "markup/CharacterReferences.h"

#include "markup/NamedCharacterReferences.h"

#include <cstdint>

namespace vornik {

namespace {

// The longest name looked up; a ';' further away leaves the '&' literal.
constexpr std::size_t kMaxNameLength = 9;
constexpr char32_t kLastCodePoint = 0x10FFFF;

int digitValue(char16_t c, bool hex) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (hex && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (hex && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Decodes the reference at text[amp] == '&'; returns the length consumed or 0.
std::size_t decodeReference(std::u16string& out, std::u16string_view text, std::size_t amp) {
    std::size_t i = amp + 1;
    if (i < text.size() && text[i] == u'#') {
        ++i;
        const bool hex = i < text.size() && text[i] == u'x';
        if (hex)
            ++i;
        const std::size_t digits = i;
        char32_t value = 0;
        // Saturating at 0x110000 keeps char32_t from wrapping, so &#4294967361; cannot come back
        // as a small valid code point.
        for (int d = 0; i < text.size() && (d = digitValue(text[i], hex)) >= 0; ++i) {
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(d);
            if (value > kLastCodePoint)
                value = kLastCodePoint + 1; // saturate: stays out of range
        }
        // No digits, the end of the text, or no ';' straight after the digits means this is not a
        // reference; only a lowercase 'x' marks hex.
        if (i == digits || i >= text.size() || text[i] != u';')
            return 0;
        if (value == 0 || value > kLastCodePoint || (value >= 0xD800 && value <= 0xDFFF))
            return 0;
        if (value < 0x10000) {
            out.push_back(static_cast<char16_t>(value));
        } else {
            // Example: U+1F600 becomes 0xF600, which gives the pair D83D DE00.
            value -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        }
        return i + 1 - amp;
    }
    // A name may have up to kMaxNameLength characters before its ';'; the first ';' found ends the
    // name.
    const std::size_t limit = std::min(text.size(), i + kMaxNameLength + 1);
    for (std::size_t end = i; end < limit; ++end) {
        if (text[end] == u';') {
            const char16_t c = findNamedCharacterReference(text.substr(i, end - i));
            if (c == 0)
                return 0;
            out.push_back(c);
            return end + 1 - amp;
        }
    }
    return 0;
}

} // namespace

void appendDecodedText(std::u16string& out, std::u16string_view text) {
    std::size_t copied = 0;
    for (std::size_t amp = text.find(u'&'); amp != std::u16string_view::npos;
         amp = text.find(u'&', amp + 1)) {
        out.append(text.substr(copied, amp - copied));
        const std::size_t used = decodeReference(out, text, amp);
        if (used == 0) {
            out.push_back(u'&');
            copied = amp + 1;
        } else {
            copied = amp + used;
            // The search goes on at the first character after the reference, so a decoded "&amp;"
            // never starts another reference: "a&amp;lt;" gives "a&lt;".
            amp = copied - 1;
        }
    }
    out.append(text.substr(copied));
}

} // namespace vornik
