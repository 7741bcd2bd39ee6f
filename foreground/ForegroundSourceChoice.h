#pragma once

#include "foreground/ForegroundSource.h"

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
    std::string waylandDisplay{};   // $WAYLAND_DISPLAY: a socket in the runtime folder or a path
    std::string preferredBackend{}; // $VORNIK_FOREGROUND: a source's name, tried first
    [[nodiscard]] static SessionHints fromEnvironment();
};

enum class ForegroundBackend { X11, Sway, Hyprland, Wlr, KWin, Gnome };

struct ForegroundChoice {
    ForegroundBackend backend = ForegroundBackend::X11;
    // The socket that answered: sway's IPC, Hyprland's request socket or the Wayland one.
    std::filesystem::path socket;
};

// The probes, replaced in tests.
struct ForegroundProbes {
    std::function<bool(const std::filesystem::path&)> swayAnswers;
    // Asked with the request socket of a Hyprland instance.
    std::function<bool(const std::filesystem::path&)> hyprlandAnswers{};
    // A Wayland compositor that offers the wlroots foreign-toplevel manager.
    std::function<bool(const std::filesystem::path&)> wlrAnswers{};
    std::function<bool()> kwinAnswers = {};       // org.kde.KWin's owner offers /Scripting
    std::function<bool()> gnomeShellPresent = {}; // org.gnome.Shell has an owner
};

// The first source that answers, in this order: sway when $SWAYSOCK, or else
// one of the sway-ipc.*.sock sockets in the runtime folder, answers; Hyprland
// when the instance that $HYPRLAND_INSTANCE_SIGNATURE names (in the runtime
// folder's hypr/, or in /tmp/hypr/ where older releases put it), or else
// another instance in the runtime folder's hypr/, answers; wlr when the
// Wayland socket offers the foreign-toplevel manager; then KWin, then GNOME
// Shell, when they are on the session bus; X11 otherwise (it finds nothing
// without a display). A source that tells the pid comes before one that tells
// only an app id. The preferred backend, when it answers, is taken before all
// others; a name no source has is ignored.
[[nodiscard]] ForegroundChoice ChooseForegroundBackend(const SessionHints& hints,
                                                       const ForegroundProbes& probes);

// The source for this session, probed for real. `serviceConnection` names the
// Qt bus connection that owns the service's bus name, where code running
// inside KWin calls back; the session bus when empty.
[[nodiscard]] std::unique_ptr<ForegroundSource>
CreateForegroundSource(const SessionHints& hints, const std::string& serviceConnection = {});

} // namespace vornik
