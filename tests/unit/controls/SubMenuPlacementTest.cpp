// Where a sub-menu opens beside its menu, on a screen that may not start at 0.
#include "controls/SubMenuPlacement.h"

#include <gtest/gtest.h>

namespace vornik {
namespace {

// Each case checks the two rules of placement. With a menu at x 100 and width 260, the sub-menu
// opens at the menu's right edge, 360, and at the row's top. If its 200 pixels would pass the
// screen's right edge, it opens at the menu's left minus 200. If the rows would pass the screen's
// bottom, it moves up by the rows' height.
TEST(SubMenuPlacement, BesideTheMenuOrMovedBackOntoTheScreen) {
    struct Case {
        const char* name;
        QRect menu;
        int rowTop;
        QRect screen;
        QPoint expected;
    };
    const QSize subMenu(200, 300);
    // The bottom check uses this height of the rows, not the sub-menu's own 300. So 744 + 280 =
    // 1024 still fits, 745 does not, and 745 - 280 gives 465.
    const int rowsHeight = 280;
    const QRect screen(0, 0, 1280, 1024);
    const Case cases[] = {
        {"room on the right and below", {100, 100, 260, 300}, 150, screen, {360, 150}},
        {"touching the right edge still fits", {820, 100, 260, 300}, 150, screen, {1080, 150}},
        {"past the right edge: on the menu's left", {821, 100, 260, 300}, 150, screen, {621, 150}},
        {"rows touching the bottom still fit", {100, 500, 260, 300}, 744, screen, {360, 744}},
        {"rows past the bottom: moved up by them", {100, 500, 260, 300}, 745, screen, {360, 465}},
        {"both", {900, 700, 260, 300}, 800, screen, {700, 520}},
        {"a second screen to the right",
         {2300, 100, 260, 300},
         150,
         {1280, 0, 1280, 1024},
         {2100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceSubMenu(c.menu, c.rowTop, subMenu, rowsHeight, c.screen), c.expected);
    }
}

} // namespace
} // namespace vornik
