#pragma once

namespace vornik {

// Whether a program may open windows: a display server is named in the
// environment (DISPLAY, WAYLAND_DISPLAY) or a Qt platform is chosen
// explicitly (QT_QPA_PLATFORM, e.g. "offscreen" in tests). Without one the
// suite's programs run headless instead of failing to start.
[[nodiscard]] bool displayAvailable();

// Whether a display server is named in the environment (DISPLAY or
// WAYLAND_DISPLAY), whatever Qt platform is chosen.
[[nodiscard]] bool displayServerNamed();

} // namespace vornik
