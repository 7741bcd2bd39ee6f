#pragma once

#include <QString>

#include <string_view>

namespace vornik {

// A text of the description files as Qt shows it.
[[nodiscard]] inline QString qText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vornik
