#pragma once

namespace vornik {

// What a key cap prints of the user's layout: the character the key types,
// the one Shift gives where a cap prints it above, and, beside a letter of
// another script, the character of the Latin layout at that place, as
// Cyrillic caps print the Latin letter in their corner. A letter's cap shows
// its capital alone. 0 is nothing printed there.
struct KeyCapLegend {
    char32_t main = 0;
    char32_t shifted = 0;
    char32_t latin = 0;
    bool operator==(const KeyCapLegend&) const = default;
};

} // namespace vornik
