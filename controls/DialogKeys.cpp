/*
 * Tests a key event against the three dialog-ending keys; events of any other type never match.
 */
#include "controls/DialogKeys.h"

#include <QKeyEvent>

namespace vornik {

bool EndsADialog(const QEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace vornik
