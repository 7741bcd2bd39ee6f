#pragma once

#include "markup/MarkupDoc.h"

#include <string>
#include <string_view>

namespace vornik {

// The value `<root><section><key>value</key></section></root>`: the text of
// the first `key` inside the first `section` under the root element. When
// that section has no such key, a `section` nested in it is tried next, never
// a later sibling. A missing document, section or key gives the empty string.
[[nodiscard]] std::u16string LookupText(MarkupDoc& doc, std::u16string_view section,
                                        std::u16string_view key);

// The same value as UTF-8, for file names and Qt.
[[nodiscard]] std::string lookupTextUtf8(MarkupDoc& doc, std::u16string_view section,
                                         std::u16string_view key);

} // namespace vornik
