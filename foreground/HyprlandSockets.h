#pragma once

#include <chrono>
#include <filesystem>

namespace vornik {

// Hyprland's two sockets live in one folder per running instance,
// $XDG_RUNTIME_DIR/hypr/<signature>/ (older releases: /tmp/hypr/<signature>/):
// it pushes events on one and answers one request per connection on the other.
[[nodiscard]] std::filesystem::path HyprlandEventSocket(const std::filesystem::path& instance);
[[nodiscard]] std::filesystem::path HyprlandRequestSocket(const std::filesystem::path& instance);

// Whether a Hyprland answers on its request socket within `limit`: its
// version comes back as a JSON object.
[[nodiscard]] bool HyprlandSocketAnswers(const std::filesystem::path& requestSocket,
                                         std::chrono::milliseconds limit);

} // namespace vornik
