#pragma once

#include <chrono>
#include <filesystem>

namespace vornik {

// Whether a Wayland compositor answers on `socket` and offers the wlroots
// foreign-toplevel manager: it connects, lists the globals with one roundtrip
// and waits at most `limit` for it.
[[nodiscard]] bool WlrToplevelManagerAnswers(const std::filesystem::path& socket,
                                             std::chrono::milliseconds limit);

} // namespace vornik
