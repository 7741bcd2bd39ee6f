#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vornik {

// Registered window messages: a name (compared without case) gets a
// process-local id from 0xC000 on, the same id every time. Only the name
// crosses the bus, so two processes may give one name different ids.
inline constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;
inline constexpr std::uint32_t kLastRegisteredMessage = 0xFFFF;

// 0 when the id space is exhausted, as the platform's own call reports.
[[nodiscard]] std::uint32_t registerWindowMessage(const QString& name);
[[nodiscard]] std::optional<QString> registeredMessageName(std::uint32_t id);

} // namespace vornik
