/*
 * Parses a command-line integer by trimming it, stripping one leading minus and then an optional
 * 0x prefix, reading the rest as an unsigned magnitude, and only then applying the sign and
 * checking [minimum, maximum]; for example "-0x10" becomes -16.
 */
#include "NumberArgument.h"

namespace vornik {

std::optional<std::int64_t> parseNumberArgument(const QString& text, std::int64_t minimum,
                                                std::int64_t maximum) {
    QString digits = text.trimmed();
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits.remove(0, 1);
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    // An empty remainder (as in "0x" or "-") or a second sign (as in "--5") is refused, so the one
    // minus stripped above is the only sign that counts.
    if (digits.isEmpty() || digits.startsWith(u'+') || digits.startsWith(u'-'))
        return std::nullopt;
    bool ok = false;
    const qulonglong magnitude = digits.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // Stay within int64 before applying the sign; -2^63 is representable.
    if (magnitude > static_cast<qulonglong>(INT64_MAX) + (negative ? 1u : 0u))
        return std::nullopt;
    // 0 - magnitude wraps in unsigned arithmetic, so a magnitude of 2^63 with a minus becomes
    // INT64_MIN without signed overflow.
    const std::int64_t value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

} // namespace vornik
