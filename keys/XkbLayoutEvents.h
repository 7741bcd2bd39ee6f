#pragma once

#include <memory>

namespace vornik {

// The X server's news of the keyboard layout on a connection of its own: a
// new keymap (setxkbmap, another keyboard) or another active group (the
// layout switch key). Without a reachable display, the Wayland compositor's
// news of its keymap; without either it hears nothing.
class XkbLayoutEvents {
public:
    XkbLayoutEvents();
    ~XkbLayoutEvents();
    XkbLayoutEvents(const XkbLayoutEvents&) = delete;
    XkbLayoutEvents& operator=(const XkbLayoutEvents&) = delete;

    // The connection's socket, to wait on for news; -1 without a display.
    [[nodiscard]] int fileDescriptor() const;
    // Reads what has arrived; true when any of it changed the layout.
    [[nodiscard]] bool takeChanges();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vornik
