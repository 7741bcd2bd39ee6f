#pragma once

#include "foreground/ForegroundWindow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornik {

// What Hyprland says on its two sockets. Nothing in it is trusted: garbage
// lines, bad JSON and mistyped fields give "nothing".

namespace hyprland_ipc {
// No event line Hyprland sends comes near this (titles are the longest part);
// a longer line is skipped whole and costs no more memory than this.
inline constexpr std::size_t kMaxLine = 64u * 1024u;
// A megabyte without a line break is a peer that does not speak in lines.
inline constexpr std::size_t kMaxUnbrokenRun = 1024u * 1024u;
} // namespace hyprland_ipc

// One line of the event socket: "EVENT>>DATA".
struct HyprlandEvent {
    std::string name;
    std::string data;

    friend bool operator==(const HyprlandEvent&, const HyprlandEvent&) = default;
};

// "activewindowv2>>5581f0c1a2b0" -> {"activewindowv2", "5581f0c1a2b0"}. Empty
// for a line without ">>" or whose name is not a lowercase word.
[[nodiscard]] std::optional<HyprlandEvent> ParseHyprlandEvent(std::string_view line);

// Cuts the event stream into events. Bytes may arrive in any pieces; lines
// that are not events are skipped, and so are lines over the bound. A NUL
// byte or a run over kMaxUnbrokenRun without a line break breaks the stream
// for good: it is not Hyprland's, and the caller connects again.
class HyprlandEventReader {
public:
    void append(std::string_view bytes);
    // The next whole event; empty while none is complete or once broken.
    [[nodiscard]] std::optional<HyprlandEvent> next();
    [[nodiscard]] bool broken() const { return broken_; }

private:
    std::string buffer_;
    std::size_t start_ = 0;     // where the next unread line begins in buffer_
    std::size_t lineStart_ = 0; // where the line still without its break begins
    std::size_t skipped_ = 0;   // bytes of an over-long line dropped so far
    bool broken_ = false;
};

// A window address as Hyprland writes it: hex digits, with "0x" in JSON and
// without it in events. Empty for anything else, including "" (no window).
[[nodiscard]] std::optional<std::uint64_t> ParseHyprlandAddress(std::string_view text);

// The focused window as `j/activewindow` describes it: address, pid, class
// (the Wayland app id, or WM_CLASS's class for Xwayland windows) and title.
struct HyprlandWindow {
    std::uint64_t address = 0;
    ForegroundWindow window;
};

// Empty for "{}" (nothing has the focus) and for a reply that is not a window.
[[nodiscard]] std::optional<HyprlandWindow> ParseHyprlandActiveWindow(std::string_view json);

} // namespace vornik
