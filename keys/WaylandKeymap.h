#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vornik {

// The compositor's keymap, as a Wayland client is given it with a keyboard
// of its seat: the XKB keymap text, and the active layout group once the
// compositor tells it (it tells the client that has the focus). Without a
// compositor at WAYLAND_DISPLAY, or a seat with a keyboard, it has none.
class WaylandKeymap {
public:
    WaylandKeymap();
    ~WaylandKeymap();
    WaylandKeymap(const WaylandKeymap&) = delete;
    WaylandKeymap& operator=(const WaylandKeymap&) = delete;

    // Whether the compositor gave a keymap.
    [[nodiscard]] bool hasKeymap() const;
    [[nodiscard]] const std::string& keymapText() const;
    [[nodiscard]] std::uint32_t group() const;
    // The connection's socket, to wait on for news; -1 without a compositor.
    [[nodiscard]] int fileDescriptor() const;
    // Reads what has arrived, without waiting; true when the keymap or the
    // group changed.
    [[nodiscard]] bool takeChanges();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vornik
