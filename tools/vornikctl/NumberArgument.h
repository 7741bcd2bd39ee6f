#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vornik {

// A number on the command line: decimal or 0x hexadecimal, with an optional
// leading minus, within [minimum, maximum]. Nothing for anything else.
[[nodiscard]] std::optional<std::int64_t>
parseNumberArgument(const QString& text, std::int64_t minimum, std::int64_t maximum);

} // namespace vornik
