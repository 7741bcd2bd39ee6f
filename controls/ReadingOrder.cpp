/*
 * Keyboard movement inside an editor, with no state shared between the three functions. Each
 * function searches the editor's descendants or the given candidates afresh on every call, so
 * widgets added later are counted on the next call. Tab stops are ordered by their top-left corner
 * in editor coordinates. The arrow keys pick the candidate whose geometry centre scores lowest in
 * the key's direction.
 */
#include "controls/ReadingOrder.h"

#include "controls/CBitmapBtn.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vornik {

void MakeButtonsReachable(QWidget& editor) {
    // The buttons have no meta-object of their own: qobject_cast would take
    // any widget for one.
    for (QWidget* child : editor.findChildren<QWidget*>())
        if (auto* button = dynamic_cast<CBitmapBtn*>(child);
            button && !button->testAttribute(Qt::WA_TransparentForMouseEvents))
            button->setKeyboardReachable(true);
}

bool MoveFocusInReadingOrder(QWidget& editor, bool forward) {
    std::vector<QWidget*> stops;
    // Only stops of the editor's own window are taken: a child that is a window itself, or lies in
    // another one, is left out.
    for (QWidget* child : editor.findChildren<QWidget*>()) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(&editor) &&
            child->isEnabled() && !child->isWindow() && child->window() == editor.window())
            stops.push_back(child);
    }
    if (stops.empty())
        return false;
    // Stops are sorted by the (y, x) of their top-left corner, so one at x 200, y 10 comes before
    // one at x 0, y 40; the stable sort keeps the findChildren order for equal corners.
    const auto place = [&](const QWidget* widget) {
        const QPoint at = widget->mapTo(&editor, QPoint(0, 0));
        return std::pair(at.y(), at.x());
    };
    std::ranges::stable_sort(
        stops, [&](const QWidget* a, const QWidget* b) { return place(a) < place(b); });
    // The focus may be on a part of a stop (the viewport of a list).
    QWidget* focused = QApplication::focusWidget();
    auto at = stops.end();
    // Walks up from the focus widget until an ancestor is a stop; focus outside the editor, or on
    // no stop, leaves `at` at the end.
    for (QWidget* w = focused; w && w != &editor && at == stops.end(); w = w->parentWidget())
        at = std::ranges::find(stops, w);
    QWidget* next = nullptr;
    if (at == stops.end()) {
        next = forward ? stops.front() : stops.back();
    } else {
        const auto index = static_cast<std::size_t>(at - stops.begin());
        const std::size_t count = stops.size();
        // Goes round: with 4 stops, forward from index 3 gives 0 and backward from 0 gives (0 + 4
        // - 1) % 4 = 3, count being added first so the unsigned index never goes below zero.
        next = stops[forward ? (index + 1) % count : (index + count - 1) % count];
    }
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// The centres come from geometry(), which is in parent coordinates, so the comparison holds for
// widgets that share a parent.
QWidget* NearestThatWay(std::span<QWidget* const> candidates, const QWidget& from, int arrowKey) {
    const QPoint origin = from.geometry().center();
    QWidget* best = nullptr;
    int bestDistance = 0;
    for (QWidget* candidate : candidates) {
        if (candidate == &from || candidate->isHidden() || !candidate->isEnabled())
            continue;
        const QPoint to = candidate->geometry().center() - origin;
        const bool across = arrowKey == Qt::Key_Left || arrowKey == Qt::Key_Right;
        // Any key but Left, Right or Up is taken as Down.
        const int along = arrowKey == Qt::Key_Left    ? -to.x()
                          : arrowKey == Qt::Key_Right ? to.x()
                          : arrowKey == Qt::Key_Up    ? -to.y()
                                                      : to.y();
        const int aside = across ? std::abs(to.y()) : std::abs(to.x());
        // A candidate level with `from` or behind it is passed over.
        if (along <= 0)
            continue;
        // With Right, a centre 30 right and 10 down scores 30 + 20 = 50 and one 60 right and level
        // scores 60, so the first wins; on a tie the earlier candidate stays.
        const int distance = along + 2 * aside;
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace vornik
