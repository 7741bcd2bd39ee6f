#pragma once

#include "foreground/ForegroundWindow.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;
struct xcb_connection_t;

namespace vornik {

// Lets the user point at a window of the X display: while picking, the
// pointer is a cross over every window; a left click picks the window of the
// program under it, Escape or any other button cancels. The pointer and the
// keyboard are grabbed from the display for that time, on a connection of
// the picker's own.
class X11WindowPicker : public QObject {
    Q_OBJECT

public:
    // The display named by $DISPLAY, or the one given.
    explicit X11WindowPicker(std::string displayName = {}, QObject* parent = nullptr);
    ~X11WindowPicker() override;

    // False when the display cannot be reached or another program holds
    // the pointer or the keyboard.
    bool start();
    // Ends picking without a window; `picked` reports nothing.
    void cancel();
    [[nodiscard]] bool picking() const { return connection_ != nullptr; }

Q_SIGNALS:
    // The window picked (its owner's pid, class and title as the display
    // tells them), or nothing when the user cancelled or the display went.
    void picked(std::optional<vornik::ForegroundWindow> window);

private:
    void readEvents();
    void finish(std::optional<std::uint32_t> clientWindow);
    // The window of the client under the pointer: the top-level window
    // itself or, inside a window manager's frame, the one with WM_STATE.
    [[nodiscard]] std::uint32_t clientWindowOf(std::uint32_t topLevel);
    [[nodiscard]] bool hasWindowState(std::uint32_t window);

    std::string displayName_;
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t wmState_ = 0;
    std::uint32_t cursor_ = 0;
    std::uint8_t escapeKeycode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace vornik
