/*
 * Places a sub-menu beside its menu row, moving it to the left or upward at the screen's edges.
 */
#include "controls/SubMenuPlacement.h"

namespace vornik {

QPoint PlaceSubMenu(const QRect& menu, int rowTop, QSize subMenu, int subMenuRowsHeight,
                    const QRect& screen) {
    QPoint at(menu.x() + menu.width(), rowTop);
    if (at.x() + subMenu.width() > screen.x() + screen.width())
        at.rx() -= subMenu.width() + menu.width();
    if (at.y() + subMenuRowsHeight > screen.y() + screen.height())
        at.ry() -= subMenuRowsHeight;
    return at;
}

} // namespace vornik
