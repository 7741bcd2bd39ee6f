#pragma once

#include <string>
#include <string_view>

namespace vornik {

// The encoding a file declares in its first bytes (decoded as UTF-8): the
// `encoding` of an `<?xml` declaration at the very start, or in an HTML
// document the charset of a `meta` element (`http-equiv="Content-Type"` with
// `content="...; charset=X"`, or `charset="X"`), searched up to `</head>`.
// Empty when nothing is declared.
[[nodiscard]] std::string findDeclaredEncoding(std::string_view firstBytes);

} // namespace vornik
