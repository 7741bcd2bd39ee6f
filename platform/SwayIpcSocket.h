#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace vornik {

// A connected, non-blocking stream socket to sway's IPC socket; -1 when it
// cannot be reached. The caller closes it.
[[nodiscard]] int ConnectSwaySocket(const std::filesystem::path& socket);

// Writes a whole frame; false when the peer is gone. Frames are small and the
// socket's buffer takes them at once.
bool WriteSwayFrame(int fd, std::string_view frame);

// Whether a sway answers on `socket`: it connects, asks for the version and
// waits at most `limit` for a reply in the right framing.
[[nodiscard]] bool SwaySocketAnswers(const std::filesystem::path& socket,
                                     std::chrono::milliseconds limit);

} // namespace vornik
