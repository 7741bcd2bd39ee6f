#pragma once

#include <span>
#include <string_view>

namespace vornik {

struct NamedCharacterReference {
    std::string_view name;
    char16_t character;
};

// The named character references the reader decodes: those of HTML 4 plus
// `apos`, without Alpha, alpha, Ecirc, ecirc, Upsilon, upsilon and permil,
// which the description files have always shown literally. Sorted by name
// (byte order, case-sensitive).
[[nodiscard]] std::span<const NamedCharacterReference> namedCharacterReferences();

// The character named `name` (case-sensitive), or 0 when there is none.
[[nodiscard]] char16_t findNamedCharacterReference(std::u16string_view name);

} // namespace vornik
