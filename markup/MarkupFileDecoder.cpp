/*
 * Turns the raw bytes of a description file into UTF-16 document text, choosing the encoding in a
 * fixed order: a byte-order mark, then an encoding declared in the first 1024 bytes, then UTF-8
 * for bytes that pass looksLikeUtf8, else Windows-1252. Wide encodings (marked UTF-16, declared
 * UTF-16 or UTF-32) are decoded straight from the raw bytes by decodeUtf16 and decodeUtf32. Narrow
 * text first loses its zero bytes and then goes through decodeUtf8Into, convertCodePage over
 * iconv, or windows1252ToUtf16. Every path ends by building resultText with reportText, and the
 * flags record only which byte-order mark was found.
 */
#include "markup/MarkupFileDecoder.h"

#include "base/Utf16.h"
#include "markup/Charsets.h"
#include "markup/EncodingDeclaration.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <iconv.h>

namespace vornik {

namespace {

// How much of the file the declared-encoding search looks at.
constexpr std::size_t kDeclarationWindow = 1024;

// The high bit of each byte in a 64-bit word; a word ANDed with it is zero exactly when all eight
// bytes are ASCII, so the byte order of the word does not matter.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// memcpy reads eight bytes at any alignment; callers check that eight bytes remain before calling.
std::uint64_t load8(const char* p) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return word;
}

bool hasPrefix(std::string_view bytes, std::string_view mark) {
    return bytes.starts_with(mark);
}

// Only ASCII letters of `name` are upper-cased, so `prefix` must be written in upper case:
// "utf-32le" matches "UTF-32".
bool startsWithCaseless(std::string_view name, std::string_view prefix) {
    if (name.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool endsWithCaseless(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           startsWithCaseless(name.substr(name.size() - suffix.size()), suffix);
}

// UTF-16 from 16-bit units; zero units are dropped and counted.
std::size_t decodeUtf16(std::u16string& out, std::string_view bytes, bool bigEndian) {
    // An odd trailing byte is ignored by the division: 5 bytes give 2 units.
    const std::size_t units = bytes.size() / 2;
    out.resize(units);
    char16_t* const dst = out.data();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const auto lo = static_cast<std::uint8_t>(bytes[2 * i + (bigEndian ? 1 : 0)]);
        const auto hi = static_cast<std::uint8_t>(bytes[2 * i + (bigEndian ? 0 : 1)]);
        const auto unit = static_cast<char16_t>(lo | (hi << 8));
        // Writes in place while compacting: a zero unit is stored but `kept` does not advance, so
        // the next unit overwrites it; `kept` never exceeds `i`, so nothing unread is overwritten.
        dst[kept] = unit;
        kept += unit != 0;
    }
    out.resize(kept);
    return units - kept;
}

// UTF-32 from 32-bit units; zero units are dropped and counted, values that
// are not characters become U+FFFD.
std::size_t decodeUtf32(std::u16string& out, std::string_view bytes, bool bigEndian) {
    std::size_t zeros = 0;
    out.reserve(bytes.size() / 4);
    // One to three trailing bytes that do not make a whole unit are ignored.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        char32_t cp = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // For little-endian input the bytes are read from the last to the first, so the last
            // byte ends up as the most significant.
            const auto b = static_cast<std::uint8_t>(bytes[i + (bigEndian ? k : 3 - k)]);
            cp = (cp << 8) | b;
        }
        if (cp == 0) {
            ++zeros;
        } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacementCharacter);
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // Surrogate pair, e.g. U+1F600: 0x1F600 - 0x10000 = 0xF600; 0xF600 >> 10 = 0x3D gives
            // 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    }
    return zeros;
}

// What a load did, for ResultText: "UTF-8 BOM + length 12 (2 nulls removed) to 10 wide chars ".
struct LoadReport {
    std::string_view name; // empty: the ANSI code page
    bool mark = false;
    // Counted after the mark is removed; zero bytes or units are included.
    std::size_t units = 0; // bytes or 16-bit units read after the mark
    std::size_t nulls = 0;
    bool swapped = false;
    bool detected = false;
    std::size_t wideChars = 0;
    bool converted = false;
};

// Built by appending: GCC 12 at -O3 warns falsely about chains of "x" + s.
std::string reportText(const LoadReport& r) {
    // Example: a UTF-16LE file with a mark, 6 units and one of them zero gives "UTF-16LE BOM +
    // length 6 (1 nulls removed) "; the marked UTF-16 path does not set `converted`, so no
    // wide-char count follows.
    std::string out;
    if (r.name.empty()) {
        out += "ANSI ";
    } else {
        out += r.name;
        out += r.mark ? " BOM + " : " ";
    }
    out += "length ";
    out += std::to_string(r.units);
    out += ' ';
    if (r.nulls != 0) {
        out += '(';
        out += std::to_string(r.nulls);
        out += " nulls removed) ";
    }
    if (r.swapped)
        out += "endian swap ";
    if (r.detected)
        out += "(used UTF-8 detection) ";
    if (r.converted) {
        out += "to ";
        out += std::to_string(r.wideChars);
        out += " wide chars ";
    }
    return out;
}

} // namespace

bool looksLikeUtf8(std::string_view bytes) {
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // Skips eight ASCII bytes at a time and checks byte by byte only near non-ASCII data or
        // the end.
        if (i + 8 <= size && (load8(bytes.data() + i) & kHighBits) == 0) {
            i += 8;
            continue;
        }
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        std::size_t following = 0;
        if (b < 0x80)
            following = 0;
        else if ((b & 0xE0) == 0xC0)
            following = 1;
        else if ((b & 0xF0) == 0xE0)
            following = 2;
        else if ((b & 0xF8) == 0xF0)
            following = 3;
        else
            return false;
        // The sequence needs bytes i through i + following; for size 2 and a lead 0xE0 at i = 0, 0
        // + 2 >= 2 fails because one continuation byte is missing.
        if (i + following >= size && following > 0)
            return false;
        for (std::size_t k = 1; k <= following; ++k) {
            if ((static_cast<std::uint8_t>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += following + 1;
    }
    return true;
}

void decodeUtf8Into(std::u16string& out, std::string_view bytes) {
    const std::size_t start = out.size();
    out.resize(start + bytes.size()); // never more units than bytes
    char16_t* dst = out.data() + start;
    const char* const src = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // The same eight-byte ASCII shortcut: these bytes are below 0x80, so widening each char
        // gives its code unit directly.
        if (i + 8 <= size && (load8(src + i) & kHighBits) == 0) {
            for (std::size_t k = 0; k < 8; ++k)
                dst[k] = static_cast<char16_t>(src[i + k]);
            dst += 8;
            i += 8;
            continue;
        }
        const auto b = static_cast<std::uint8_t>(src[i]);
        if (b < 0x80) {
            *dst++ = b;
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = decodeUtf8Sequence(bytes, i, cp);
        // A zero length is treated as a byte that starts no well-formed sequence: it becomes one
        // U+FFFD and decoding resumes at the very next byte.
        if (length == 0) {
            *dst++ = kReplacementCharacter;
            ++i;
        } else if (cp < 0x10000) {
            *dst++ = static_cast<char16_t>(cp);
            i += length;
        } else {
            cp -= 0x10000;
            *dst++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *dst++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            i += length;
        }
    }
    // Trims the slack left by the one-unit-per-byte sizing; text that was already in `out` before
    // `start` is kept.
    out.resize(static_cast<std::size_t>(dst - out.data()));
}

bool convertCodePage(std::u16string& out, std::string_view bytes, unsigned codePage) {
    const std::string name(iconvNameOf(codePage));
    // Without a known iconv name the function returns false before touching `out`, so the caller's
    // fallback starts from its own text.
    if (name.empty())
        return false;
    const iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Two output bytes per input byte plus slack covers most code pages; the loop doubles the
    // buffer when it runs short.
    std::vector<char> buffer(2 * bytes.size() + 64);
    std::size_t produced = 0;
    // iconv wants a non-const input pointer but never writes through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    bool flushing = false;
    // Two phases: input is converted until iconv succeeds, then a call with null input flushes any
    // pending shift state, and a second success ends the loop.
    for (;;) {
        if (buffer.size() - produced < 16)
            buffer.resize(buffer.size() * 2);
        char* outPtr = buffer.data() + produced;
        std::size_t outLeft = buffer.size() - produced;
        const std::size_t rc = flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                        : iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // errno is saved at once, before any later call can change it.
        const int error = errno;
        // Updated before any branch, so output written by a call that failed part-way is kept.
        produced = static_cast<std::size_t>(outPtr - buffer.data());
        if (rc != static_cast<std::size_t>(-1)) {
            if (flushing)
                break;
            flushing = true;
            continue;
        }
        // Output space ran out: the buffer doubles and the same call is retried from where the
        // input stopped.
        if (error == E2BIG) {
            buffer.resize(buffer.size() * 2);
        } else if (error == EILSEQ && inLeft > 0) {
            // One replacement per byte that does not convert, then go on.
            buffer.resize(std::max(buffer.size(), produced + 16));
            // The bytes 0xFD, 0xFF are U+FFFD in little-endian order, matching the UTF-16LE
            // output.
            buffer[produced++] = static_cast<char>(0xFD);
            buffer[produced++] = static_cast<char>(0xFF);
            ++in;
            --inLeft;
        } else {
            // Incomplete sequence at the end, or nothing more to do.
            if (inLeft > 0) {
                buffer.resize(std::max(buffer.size(), produced + 16));
                buffer[produced++] = static_cast<char>(0xFD);
                buffer[produced++] = static_cast<char>(0xFF);
                // The whole unconvertible tail becomes a single U+FFFD, then the loop moves on to
                // flushing.
                inLeft = 0;
            }
            if (flushing)
                break;
            flushing = true;
        }
    }
    iconv_close(cd);
    const std::size_t units = produced / 2;
    const std::size_t start = out.size();
    out.resize(start + units);
    // Units are built from byte pairs explicitly, so the result does not depend on the host's byte
    // order; an odd final byte is dropped.
    for (std::size_t i = 0; i < units; ++i) {
        out[start + i] = static_cast<char16_t>(static_cast<std::uint8_t>(buffer[2 * i]) |
                                               (static_cast<std::uint8_t>(buffer[2 * i + 1]) << 8));
    }
    return true;
}

DecodedMarkupFile decodeMarkupFile(std::string_view bytes) {
    DecodedMarkupFile file;
    // Empty input gives empty text and no flags.
    if (bytes.empty()) {
        file.resultText = "0 length ";
        return file;
    }
    std::string name;
    bool bom = false;
    if (hasPrefix(bytes, "\xEF\xBB\xBF")) {
        name = "UTF-8", bom = true, file.flags |= kMarkupFlagUtf8Bom;
        bytes.remove_prefix(3);
    } else if (hasPrefix(bytes, "\xFF\xFE")) {
        name = "UTF-16LE", bom = true, file.flags |= kMarkupFlagUtf16Le;
        bytes.remove_prefix(2);
    } else if (hasPrefix(bytes, "\xFE\xFF")) {
        name = "UTF-16BE", bom = true, file.flags |= kMarkupFlagUtf16Be;
        bytes.remove_prefix(2);
    }
    // A UTF-16 mark decides the encoding alone: no declaration is searched for, and zero units are
    // dropped as padding.
    if (file.flags & (kMarkupFlagUtf16Le | kMarkupFlagUtf16Be)) {
        const bool bigEndian = (file.flags & kMarkupFlagUtf16Be) != 0;
        const std::size_t nulls = decodeUtf16(file.text, bytes, bigEndian);
        file.resultText = reportText({.name = name,
                                      .mark = bom,
                                      .units = bytes.size() / 2,
                                      .nulls = nulls,
                                      .swapped = bigEndian});
        return file;
    }

    bool assumedUtf8 = false;
    if (name.empty()) {
        // Zero bytes are skipped here as everywhere else, so that a declaration
        // in a wide file without a mark is found too.
        std::string sample;
        for (const char c : bytes.substr(0, kDeclarationWindow)) {
            if (c != 0)
                sample.push_back(c);
        }
        name = findDeclaredEncoding(sample);
        // `bytes` cannot be empty here: empty input returned earlier, and after a stripped mark
        // `name` is already set.
        if (name.empty() && bytes.front() == '<') {
            name = "UTF-8";
            assumedUtf8 = true;
        }
    }
    unsigned codePage = name.empty() ? 0 : findCharsetCodePage(name);

    // Wide encodings named by a declaration are decoded from the raw bytes:
    // dropping zero bytes first would destroy them.
    if (codePage == kCodePageUtf16Le || codePage == kCodePageUtf16Be ||
        startsWithCaseless(name, "UTF-32")) {
        std::size_t nulls = 0;
        std::size_t units = 0;
        // A name without byte order ("UTF-16", "UTF-32") is big-endian when
        // the first character's high byte comes first, as XML's own detection does.
        const bool leadingZero = bytes.size() >= 2 && bytes[0] == 0 && bytes[1] != 0;
        if (startsWithCaseless(name, "UTF-32")) {
            // '<' in UTF-32BE is 00 00 00 3C: a zero first byte and a nonzero fourth byte select
            // big-endian unless the name ends in "LE".
            const bool bigEndian = codePage == kCodePageUtf32Be ||
                                   (!endsWithCaseless(name, "LE") && bytes.size() >= 4 &&
                                    bytes[0] == 0 && bytes[3] != 0);
            nulls = decodeUtf32(file.text, bytes, bigEndian);
            units = bytes.size() / 4;
        } else {
            const bool bigEndian =
                codePage == kCodePageUtf16Be || (!endsWithCaseless(name, "LE") && leadingZero);
            nulls = decodeUtf16(file.text, bytes, bigEndian);
            units = bytes.size() / 2;
        }
        if (!file.text.empty() && file.text.front() == 0xFEFF)
            file.text.erase(0, 1); // a mark inside the declared encoding
        file.resultText = reportText({.name = name,
                                      .units = units,
                                      .nulls = nulls,
                                      .wideChars = file.text.size(),
                                      .converted = true});
        return file;
    }

    // A copy is made only when a zero byte exists; otherwise `content` views the input without
    // allocating.
    std::string withoutZeros;
    std::string_view content = bytes;
    std::size_t nulls = 0;
    if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr) {
        withoutZeros.reserve(bytes.size());
        std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(withoutZeros),
                     [](char c) { return c != 0; });
        nulls = bytes.size() - withoutZeros.size();
        content = withoutZeros;
    }

    bool detected = false;
    // A file guessed as UTF-8 only because it starts with '<' keeps that guess only when valid;
    // "detected" is reported just for files where neither the guess nor a declaration applied.
    if (name.empty() || assumedUtf8) {
        // A file that starts with '<' is taken as UTF-8 only when it is valid
        // UTF-8: an undeclared Windows-1252 file must not lose its accents.
        if (looksLikeUtf8(content)) {
            name = "UTF-8";
            detected = !assumedUtf8;
        } else {
            name.clear();
        }
        codePage = name.empty() ? 0 : kCodePageUtf8;
    }
    if (codePage == 0)
        codePage = kCodePageAnsi;

    file.text.reserve(content.size());
    if (codePage == kCodePageUtf8) {
        decodeUtf8Into(file.text, content);
    } else if (codePage == kCodePageAnsi || !convertCodePage(file.text, content, codePage)) {
        file.text = windows1252ToUtf16(content);
    }
    // `units` is the byte count after the mark, zero bytes included, while `wideChars` is the
    // decoded length.
    file.resultText = reportText({.name = name,
                                  .mark = bom,
                                  .units = bytes.size(),
                                  .nulls = nulls,
                                  .detected = detected,
                                  .wideChars = file.text.size(),
                                  .converted = true});
    return file;
}

} // namespace vornik
