#pragma once

#include <span>

class QWidget;

namespace vornik {

// Keyboard moves inside a window or an editor that lies on the page.

// Makes the skinned buttons of `editor` a user acts on (every one but the
// labels the pointer passes through) stops of Tab.
void MakeButtonsReachable(QWidget& editor);

// Tab (forward) or Shift+Tab: moves the focus from where it is to the next
// shown and enabled descendant of `editor` that Tab stops on, in reading
// order (top to bottom, then left to right), going round at the end; from
// outside the editor to its first (or last) stop. The editor keeps the
// focus so, whatever lies around it. False when it has no stop.
bool MoveFocusInReadingOrder(QWidget& editor, bool forward);

// Which of `candidates` lies nearest `from` in the direction of an arrow key
// (Qt::Key_Left, Right, Up or Down): a step aside weighs twice a step along;
// hidden and disabled ones are passed over. Null when none lies that way.
[[nodiscard]] QWidget* NearestThatWay(std::span<QWidget* const> candidates, const QWidget& from,
                                      int arrowKey);

} // namespace vornik
