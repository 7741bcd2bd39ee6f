/*
 * Drags a window, preferring a system move and otherwise following the pointer at a fixed offset.
 */
#include "controls/WindowDrag.h"

#include <QWindow>

namespace vornik {

void WindowDrag::start(QWidget* window, QPoint globalPoint) {
    // Clearing first leaves follow() idle when the system takes the move.
    end();
    if (!window)
        return;
    if (window->windowHandle() && window->windowHandle()->startSystemMove())
        return;
    window_ = window;
    offset_ = globalPoint - window->frameGeometry().topLeft();
}

void WindowDrag::follow(QPoint globalPoint) {
    if (offset_ && window_)
        window_->move(globalPoint - *offset_);
}

void WindowDrag::end() {
    window_ = nullptr;
    offset_.reset();
}

} // namespace vornik
