#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace vornik {

// Moving a frameless window with the pointer, as if by its caption. The
// window system moves it where it can (on Wayland only it can); elsewhere
// the window follows the pointer until the button is released.
class WindowDrag {
public:
    // The left button went down at `globalPoint`: start moving `window`.
    void start(QWidget* window, QPoint globalPoint);
    void follow(QPoint globalPoint);
    void end();

private:
    QPointer<QWidget> window_;
    std::optional<QPoint> offset_;
};

} // namespace vornik
