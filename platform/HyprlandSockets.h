#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace vornik {

// Hyprland's two sockets live in one folder per running instance,
// $XDG_RUNTIME_DIR/hypr/<signature>/ (older releases: /tmp/hypr/<signature>/):
// it pushes events on one and answers one request per connection on the other.
[[nodiscard]] std::filesystem::path HyprlandEventSocket(const std::filesystem::path& instance);
[[nodiscard]] std::filesystem::path HyprlandRequestSocket(const std::filesystem::path& instance);

// A connected, non-blocking stream socket; -1 when it cannot be reached. The
// caller closes it.
[[nodiscard]] int ConnectHyprlandSocket(const std::filesystem::path& socket);

// Writes a whole request (a few bytes, taken at once); false when the peer is gone.
bool WriteHyprlandRequest(int fd, std::string_view request);

// Whether a Hyprland answers on its request socket within `limit`: its
// version comes back as a JSON object.
[[nodiscard]] bool HyprlandSocketAnswers(const std::filesystem::path& requestSocket,
                                         std::chrono::milliseconds limit);

} // namespace vornik
