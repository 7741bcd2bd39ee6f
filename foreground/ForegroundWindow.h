#pragma once

#include <string>

#include <sys/types.h>

namespace vornik {

// What a desktop says about the window with the focus. Desktops differ in what
// they tell: X11 and sway give the owner's pid, others only an app id.
struct ForegroundWindow {
    pid_t pid = 0;           // 0 when the desktop does not say
    std::string appId;       // Wayland app id (usually the desktop file id); empty when unknown
    std::string title;       // the window's title
    std::string windowClass; // X11 WM_CLASS class, for windows of X clients

    friend bool operator==(const ForegroundWindow&, const ForegroundWindow&) = default;
};

} // namespace vornik
