#pragma once

#include "platform/ForegroundSource.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vornik {

// What the session's environment hints at. The hints only order the probes:
// a socket that answers decides.
struct SessionHints {
    std::string swaySocket;              // $SWAYSOCK
    std::filesystem::path runtimeFolder; // $XDG_RUNTIME_DIR, where sway puts its socket
    std::string displayName;             // $DISPLAY (X11 or Xwayland)
    std::string hyprlandSignature{};     // $HYPRLAND_INSTANCE_SIGNATURE
    [[nodiscard]] static SessionHints fromEnvironment();
};

enum class ForegroundBackend { X11, Sway, Hyprland };

struct ForegroundChoice {
    ForegroundBackend backend = ForegroundBackend::X11;
    std::filesystem::path socket; // the sway socket, or Hyprland's request socket, that answered
};

// The probes, replaced in tests.
struct ForegroundProbes {
    std::function<bool(const std::filesystem::path&)> swayAnswers;
    // Asked with the request socket of a Hyprland instance.
    std::function<bool(const std::filesystem::path&)> hyprlandAnswers{};
};

// sway when $SWAYSOCK, or else one of the sway-ipc.*.sock sockets in the
// runtime folder, answers; then Hyprland when the instance that
// $HYPRLAND_INSTANCE_SIGNATURE names (in the runtime folder's hypr/, or in
// /tmp/hypr/ where older releases put it), or else another instance in the
// runtime folder's hypr/, answers; X11 otherwise (it finds nothing without a
// display).
[[nodiscard]] ForegroundChoice ChooseForegroundBackend(const SessionHints& hints,
                                                       const ForegroundProbes& probes);

// The source for this session, probed for real.
[[nodiscard]] std::unique_ptr<ForegroundSource> CreateForegroundSource(const SessionHints& hints);

} // namespace vornik
