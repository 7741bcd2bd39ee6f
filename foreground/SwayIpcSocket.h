#pragma once

#include <chrono>
#include <filesystem>

namespace vornik {

// Whether a sway answers on `socket`: it connects, asks for the version and
// waits at most `limit` for a reply in the right framing.
[[nodiscard]] bool SwaySocketAnswers(const std::filesystem::path& socket,
                                     std::chrono::milliseconds limit);

} // namespace vornik
