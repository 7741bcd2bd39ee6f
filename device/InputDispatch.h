#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vornik {

// Where the keyboard's own input reports go: which message, to which window.
// Kept apart from the link so that every rule can be checked on bytes alone.
enum class DispatchTarget {
    NotifyWindow,  // the service window the link reports to
    ServiceWindow, // the top-level window "VORNIK_Hid", found by name
    PageWindow,    // the settings page: child "VORNIK" of the top-level "VORNIK"
};

struct DispatchedMessage {
    DispatchTarget target;
    std::uint32_t message;
    std::int64_t wParam;
    std::int64_t lParam;
    bool operator==(const DispatchedMessage&) const = default;
};

// The keyboard's input reports are read from their first 9 bytes; a shorter
// report reads as if zeros followed it.
inline constexpr std::size_t kInputReportBytes = 9;

// The messages one input report turns into, in the order they are posted.
[[nodiscard]] std::vector<DispatchedMessage>
DispatchInputReport(std::span<const std::uint8_t> report);

} // namespace vornik
