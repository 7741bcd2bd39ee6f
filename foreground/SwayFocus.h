#pragma once

#include "foreground/ForegroundWindow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornik {

// What sway's JSON says about the focus. Nothing in it is trusted: bad JSON,
// missing or mistyped fields and absurd nesting give "nothing".

// A window ("con" or "floating_con" with a pid or an app id) as sway
// describes it: pid, app_id (null for Xwayland windows), name (the title) and
// window_properties.class.
struct SwayWindow {
    std::int64_t id = 0; // sway's container id
    ForegroundWindow window;
};

// The focused window of a GET_TREE reply; empty when the focus is on an empty
// workspace or the reply is not a tree.
[[nodiscard]] std::optional<SwayWindow> FocusedWindowInTree(std::string_view json);

// A "window" event: what changed ("focus", "title", "close", ...), the
// container and whether it has the focus now. Empty for anything else.
struct SwayWindowEvent {
    std::string change;
    bool focused = false;
    SwayWindow container;
};
[[nodiscard]] std::optional<SwayWindowEvent> ParseSwayWindowEvent(std::string_view json);

} // namespace vornik
