/*
 * Resolves a relative resource name below a base folder one component at a time: the exact name is
 * tried first, and the folder is listed only when that fails.
 */
#include "ResourcePath.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace vornik {

namespace {

// Only A to Z are folded; other bytes, UTF-8 ones included, must match exactly.
char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldAscii(x) == foldAscii(y);
           });
}

// Splits on both separators and drops empty pieces, so "a//b\c/" gives "a", "b" and "c"; an empty
// name gives no parts, and base is then returned if it exists.
std::vector<std::string_view> components(std::string_view relative) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= relative.size(); ++i) {
        if (i == relative.size() || relative[i] == '/' || relative[i] == '\\') {
            if (i > start)
                parts.push_back(relative.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

} // namespace

std::optional<std::filesystem::path> findResource(const std::filesystem::path& base,
                                                  std::string_view relative) {
    std::error_code error;
    std::filesystem::path current = base;
    for (const std::string_view part : components(relative)) {
        std::filesystem::path exact = current / std::string(part);
        if (std::filesystem::exists(exact, error)) {
            current = std::move(exact);
            continue;
        }
        std::optional<std::filesystem::path> match;
        // A folder that cannot be listed sets error and ends the scan without a match; when
        // several names differ only in case, the first one in listing order wins.
        for (std::filesystem::directory_iterator it(current, error), end; !error && it != end;
             it.increment(error)) {
            if (equalsIgnoringCase(it->path().filename().native(), part)) {
                match = it->path();
                break;
            }
        }
        if (!match)
            return std::nullopt;
        current = std::move(*match);
    }
    if (!std::filesystem::exists(current, error))
        return std::nullopt;
    return current;
}

} // namespace vornik
