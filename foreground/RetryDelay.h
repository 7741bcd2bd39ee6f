#pragma once

#include <algorithm>
#include <chrono>

namespace vornik {

// How long a desktop source that lost its desktop waits before the attempt
// after `failures` failed ones: 250 ms, doubling, at most 30 s. A desktop that
// stays away costs one attempt that often, never a loop.
[[nodiscard]] constexpr std::chrono::milliseconds RetryDelay(int failures) {
    constexpr std::chrono::milliseconds first{250};
    constexpr std::chrono::milliseconds longest{30000};
    std::chrono::milliseconds delay = first;
    for (int i = 1; i < failures && delay < longest; ++i)
        delay *= 2;
    return std::min(delay, longest);
}

} // namespace vornik
