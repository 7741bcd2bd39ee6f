#pragma once

#include <QImage>
#include <QRect>

#include <optional>
#include <string>

struct xcb_connection_t;

namespace vornik {

// What a person sees of one X server: windows by title and their pixels.
class ScreenCapture {
public:
    explicit ScreenCapture(const std::string& display);
    ~ScreenCapture();
    ScreenCapture(const ScreenCapture&) = delete;
    ScreenCapture& operator=(const ScreenCapture&) = delete;

    [[nodiscard]] bool ok() const;

    // The viewable window titled `title`, searched below the root (a window
    // manager puts client windows into frames of its own).
    [[nodiscard]] std::optional<std::uint32_t> viewableWindow(const std::string& title);

    // The window's pixels as the screen shows them now, windows over it
    // included; where the window has a shape, everything outside it is
    // transparent. Null when the window
    // is gone or its depth is not a true-colour one.
    [[nodiscard]] QImage grab(std::uint32_t window);

    // The window's own pixels in `area` (window coordinates, negative ones
    // counted from the right and bottom edges): a small read that hardly
    // loads the server, for watching a window while it starts. Null when the
    // area is not inside the window.
    [[nodiscard]] QImage grab(std::uint32_t window, QRect area);

private:
    std::optional<std::uint32_t> find(std::uint32_t window, const std::string& title);
    std::string titleOf(std::uint32_t window);
    bool viewable(std::uint32_t window);
    void cutToShape(std::uint32_t window, QImage& image);

    xcb_connection_t* connection_;
};

} // namespace vornik
