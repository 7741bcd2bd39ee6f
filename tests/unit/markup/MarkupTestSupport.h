#pragma once

#include "markup/MarkupDoc.h"

#include <string>
#include <string_view>

namespace vornik::test {

// The element tree as text: "r(a!,b)" — children in parentheses, '!' after
// an element that was not ended, top-level elements separated by commas.
std::string treeShape(const MarkupDoc& doc);

// A document parsed from UTF-8 text given directly (no decoding).
MarkupDoc parsed(std::string_view utf8);

} // namespace vornik::test
