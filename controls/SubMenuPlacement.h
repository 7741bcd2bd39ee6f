#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace vornik {

// Where a sub-menu of size `subMenu` opens for the row whose top is at
// `rowTop` (global) in the menu at `menu` (global): right beside the menu at
// the row's height; on the menu's left instead when it would pass the
// screen's right edge, and higher by `subMenuRowsHeight` (its rows times
// their height) when those rows would pass the screen's bottom.
[[nodiscard]] QPoint PlaceSubMenu(const QRect& menu, int rowTop, QSize subMenu,
                                  int subMenuRowsHeight, const QRect& screen);

} // namespace vornik
