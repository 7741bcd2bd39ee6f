#pragma once

#include <functional>

class QWidget;

namespace vornik {

// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, anywhere in `window`'s
// top-level window while it is active.
void AddHistoryShortcuts(QWidget& window, std::function<void()> undo, std::function<void()> redo);

} // namespace vornik
