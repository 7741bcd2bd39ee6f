/*
 * Creates three window-wide shortcuts, each a child of the window and so destroyed with it.
 */
#include "controls/HistoryShortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <utility>

namespace vornik {

void AddHistoryShortcuts(QWidget& window, std::function<void()> undo, std::function<void()> redo) {
    const auto add = [&window](QKeyCombination keys, const std::function<void()>& action) {
        auto* shortcut = new QShortcut(QKeySequence(keys), &window);
        shortcut->setContext(Qt::WindowShortcut);
        // The window as context ends the connection when the window is destroyed.
        QObject::connect(shortcut, &QShortcut::activated, &window, action);
    };
    add(Qt::CTRL | Qt::Key_Z, undo);
    add(Qt::CTRL | Qt::SHIFT | Qt::Key_Z, redo);
    // The connection above has already copied redo for Ctrl+Shift+Z, so it can be moved here.
    add(Qt::CTRL | Qt::Key_Y, std::move(redo));
}

} // namespace vornik
