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
    [[nodiscard]] static SessionHints fromEnvironment();
};

enum class ForegroundBackend { X11, Sway, KWin, Gnome };

struct ForegroundChoice {
    ForegroundBackend backend = ForegroundBackend::X11;
    std::filesystem::path socket; // the sway socket that answered
};

// The probes, replaced in tests.
struct ForegroundProbes {
    std::function<bool(const std::filesystem::path&)> swayAnswers;
    std::function<bool()> kwinAnswers = {};       // org.kde.KWin's owner offers /Scripting
    std::function<bool()> gnomeShellPresent = {}; // org.gnome.Shell has an owner
};

// sway when $SWAYSOCK, or else one of the sway-ipc.*.sock sockets in the
// runtime folder, answers; then KWin, then GNOME Shell, when they are on the
// session bus; X11 otherwise (it finds nothing without a display).
[[nodiscard]] ForegroundChoice ChooseForegroundBackend(const SessionHints& hints,
                                                       const ForegroundProbes& probes);

// The source for this session, probed for real. `serviceConnection` names the
// Qt bus connection that owns the service's bus name, where code running
// inside KWin calls back; the session bus when empty.
[[nodiscard]] std::unique_ptr<ForegroundSource>
CreateForegroundSource(const SessionHints& hints, const std::string& serviceConnection = {});

} // namespace vornik
