/*
 * Splits UTF-16 text into lines that keep their own line ends, and offers small helpers on such
 * lines: taking the end or the content, trimming blanks and comparing without ASCII case. The
 * lines are views into the caller's text, which must outlive them.
 */
#include "TextLines.h"

#include <algorithm>
#include <cstring>

namespace vornik {

namespace {

// The next '\n' unit at or after `from`. Searching the bytes with memchr is
// many times faster than a unit-by-unit loop over a long line.
std::size_t findNewline(std::u16string_view text, std::size_t from) {
    const char* bytes = reinterpret_cast<const char*>(text.data());
    while (from < text.size()) {
        // The search runs over bytes, so a hit may be a 0x0A byte inside another unit; a unit such
        // as 0x0A41 fails the check below and the search goes on from the unit after it.
        const void* hit = std::memchr(bytes + 2 * from, '\n', 2 * (text.size() - from));
        if (hit == nullptr)
            break;
        const std::size_t unit =
            static_cast<std::size_t>(static_cast<const char*>(hit) - bytes) / 2;
        if (text[unit] == u'\n')
            return unit;
        from = unit + 1;
    }
    return std::u16string_view::npos;
}

} // namespace

std::vector<std::u16string_view> splitLinesKeepingEnds(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = findNewline(text, start);
        // Without a newline the rest is the last line; empty text gives no lines, and text ending
        // in '\n' gives no empty line after it.
        const std::size_t end = newline == std::u16string_view::npos ? text.size() : newline + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::u16string_view lineEnd(std::u16string_view line) {
    // "\r\n" is tried first so that both units count as the end; a lone '\r' stays in the content.
    if (line.ends_with(u"\r\n"))
        return line.substr(line.size() - 2);
    if (line.ends_with(u'\n'))
        return line.substr(line.size() - 1);
    return {};
}

std::u16string_view lineContent(std::u16string_view line) {
    return line.substr(0, line.size() - lineEnd(line).size());
}

std::u16string_view trimBlanks(std::u16string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    // end > begin stops this loop on all-blank text, which then gives an empty view.
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace vornik
