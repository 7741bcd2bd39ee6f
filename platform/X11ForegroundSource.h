#pragma once

#include "platform/ForegroundProcess.h"
#include "platform/ForegroundSource.h"

#include <string>

namespace vornik {

// The X server's (or Xwayland's) active window, asked on every check: X11
// sends no focus events to a client that does not select them on every
// window. Under Xwayland a native Wayland window with the focus leaves
// _NET_ACTIVE_WINDOW at 0, which reads as "unknown".
class X11ForegroundSource final : public ForegroundSource {
public:
    X11ForegroundSource() = default;
    explicit X11ForegroundSource(std::string displayName)
        : finder_(std::move(displayName)) {}

    [[nodiscard]] std::string_view name() const override { return "x11"; }
    [[nodiscard]] std::optional<ForegroundWindow> current() override { return finder_.window(); }
    [[nodiscard]] bool pushesChanges() const override { return false; }

private:
    ForegroundProcessFinder finder_;
};

} // namespace vornik
