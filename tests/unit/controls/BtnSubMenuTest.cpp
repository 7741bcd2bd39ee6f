// Sub-menus of the skinned pop-up menu: opened by the pointer resting on
// their item, one at a time, placed beside their menu, and what a pick in
// one tells the top menu's owner.
#include "controls/CBtnMenu.h"
#include "controls/ControlMessages.h"
#include "tests/unit/controls/MenuTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using test::grabbedPixel;
using test::menuItems;
using test::MenuOnScreen;
using test::Message;
using test::solidImage;

// Items 1 and 2 have sub-menus of five items (values 100 * item + 70 + i).
std::vector<BMPMENUINFO> itemsWithSubMenus() {
    // Each item's value is 500 plus its index, so item 2 has the value 502 that the pick and arrow
    // tests expect in the high words.
    std::vector<BMPMENUINFO> items = menuItems(4, 500);
    // Items 0 and 3 keep no sub-menu, so resting on item 0 is how the tests close an open
    // sub-menu.
    for (const int i : {1, 2}) {
        items[static_cast<std::size_t>(i)].hasSubMenu = true;
        // For item 2 this gives sub-item values 270 to 274, so sub-item 3 carries 273, the value
        // the pick test expects in the low word.
        items[static_cast<std::size_t>(i)].subItems = menuItems(5, 100 * i + 70);
    }
    return items;
}

// The other button menus that exist, not counting `besides`.
int otherMenus(const QWidget* besides) {
    // The excluded widget lets the count run inside a `destroyed` handler without counting the
    // menu that is going away.
    int menus = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != besides && dynamic_cast<CBtnMenu*>(window))
            ++menus;
    return menus;
}

// Item 1 only opens its sub-menu, so a click on it must leave the owner with no pick and no
// message of any kind.
TEST(BtnSubMenu, ClickingAnItemWithASubMenuSendsNothing) {
    MenuOnScreen on(itemsWithSubMenus());
    on.show();
    MenuOnScreen::click(*on.menu, 1);
    EXPECT_TRUE(on.owner.messages(msg::kMenuPick).empty());
    EXPECT_TRUE(on.owner.received.empty());
}

TEST(BtnSubMenu, OpensBesideItsRowAndOnlyOneAtATime) {
    MenuOnScreen on(itemsWithSubMenus());
    on.show();
    MenuOnScreen::hover(*on.menu, 1);
    // A QPointer clears itself when the menu is deleted, which is how the test sees the sub-menu
    // destroyed later on.
    QPointer<CBtnMenu> first = on.menu->subMenu();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->indexInParent(), 1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(on.menu->items()[1].subMenuOpen);
    EXPECT_EQ(first->items().size(), 5U);
    // The sub-menu's left edge meets the menu's right edge, and its top lines up with row 1 on
    // screen: the menu's y plus the row's y inside the menu.
    EXPECT_EQ(first->pos(),
              QPoint(on.menu->x() + on.menu->width(), on.menu->y() + on.menu->row(1)->y()));
    // The top menu has four rows and the sub-menu five, so with the same row layout the sub-menu
    // is exactly one row taller.
    EXPECT_EQ(first->height(), on.menu->height() + test::kMenuRow) << "same layout, 5 rows";

    MenuOnScreen::hover(*on.menu, 1);
    EXPECT_EQ(on.menu->subMenu(), first.data()) << "resting on it again opens nothing new";

    // Stays -1 if the first sub-menu is never destroyed, so the check below also fails in that
    // case.
    int menusWhenTheFirstWent = -1;
    QObject::connect(first.data(), &QObject::destroyed,
                     [&, dying = first.data()] { menusWhenTheFirstWent = otherMenus(dying); });
    MenuOnScreen::hover(*on.menu, 2);
    EXPECT_FALSE(first) << "closed and destroyed";
    // A count of 1 means the second sub-menu did not exist yet when the first one went, so the old
    // one is destroyed before the new one is made.
    EXPECT_EQ(menusWhenTheFirstWent, 1) << "only the top menu: the second one came after";
    ASSERT_TRUE(on.menu->subMenu());
    EXPECT_EQ(on.menu->subMenu()->indexInParent(), 2);
    EXPECT_FALSE(on.menu->items()[1].subMenuOpen);
    EXPECT_TRUE(on.menu->items()[2].subMenuOpen);
    // With no widget excluded, both the top menu and the one open sub-menu are counted.
    EXPECT_EQ(otherMenus(nullptr), 2);

    MenuOnScreen::hover(*on.menu, 0);
    EXPECT_EQ(on.menu->subMenu(), nullptr) << "an item without sub-menu closes it";
    EXPECT_FALSE(on.menu->items()[2].subMenuOpen);

    MenuOnScreen::hover(*on.menu, 2);
    QPointer<CBtnMenu> open = on.menu->subMenu();
    // Destroying the top menu must take its open sub-menu with it, or the sub-menu would be left
    // as a top-level window.
    on.menu.reset();
    EXPECT_FALSE(open) << "destroyed with its menu";
}

TEST(BtnSubMenu, OpensOnTheLeftAtTheScreensRightEdge) {
    MenuOnScreen on(itemsWithSubMenus());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // This leaves only 50 pixels between the menu's right side and the screen's right edge, and
    // the test expects the sub-menu to open on the left instead.
    on.menu->move(screen.right() - test::kMenuWidth - 50, 20);
    on.show();
    MenuOnScreen::hover(*on.menu, 2);
    ASSERT_TRUE(on.menu->subMenu());
    // On the left, the sub-menu's right edge meets the menu's left edge.
    EXPECT_EQ(on.menu->subMenu()->x(), on.menu->x() - on.menu->subMenu()->width());
}

TEST(BtnSubMenu, APickReachesTheTopOwnerWithBothItems) {
    MenuOnScreen on(itemsWithSubMenus());
    test::SkinFolder arrows;
    // Arrows for the sub-menu of item 2 only.
    const BtnMenuArrow top = test::menuArrow(
        arrows.write(QStringLiteral("up.png"), solidImage(qRgb(1, 2, 3), 40, 12)), 7, 2);
    BtnMenuArrow bottom = top;
    bottom.value = 9;
    // The bottom arrow is a copy of the top one with only its value changed to 9, so the arrow
    // message below can be told apart by that value.
    on.menu->SetArrowButtons(top, bottom);
    // The skin is 9 cells of 12 pixels side by side, and the sub-menu is expected to report a cell
    // size of 12.
    on.menu->SetScrollBarSkin(solidImage(qRgb(9, 9, 9), 9 * 12, 48));
    on.show();
    // The top menu itself shows no arrow with its four items, while its sub-menu does.
    EXPECT_EQ(on.menu->topArrow(), nullptr);
    MenuOnScreen::hover(*on.menu, 2);
    CBtnMenu* sub = on.menu->subMenu();
    ASSERT_TRUE(sub);
    ASSERT_TRUE(sub->bottomArrow());
    // The sub-menu's normal row image is as tall as the sub-menu, which shows it took the top
    // menu's row images.
    EXPECT_EQ(sub->rowImages().normal.height(), sub->height()) << "the same row images";
    EXPECT_EQ(sub->scrollBar()->CellSize(), 12) << "the same scroll bar skin";

    MenuOnScreen::click(*sub, 3);
    // The sub-menu tells the top menu, and the top menu then posts to the owner, so one more round
    // of events is needed.
    QCoreApplication::processEvents(); // the relay is posted again
    // The sub-item's index and value in the low words, the parent item's in the high ones.
    EXPECT_EQ(on.owner.messages(msg::kMenuPick),
              (std::vector<Message>{{msg::kMenuPick, makeParam(3, 2), makeParam(273, 502)}}));

    // The arrow press still reaches the owner even though the list does not scroll.
    on.press(*sub->bottomArrow());
    on.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(sub->top(), 0) << "five items fit";
    // As with the pick, the high words carry the parent item's index 2 and value 502, and the low
    // words carry the arrow's own pair, with the bottom arrow's value 9.
    EXPECT_EQ(on.owner.messages(msg::kMenuArrow),
              (std::vector<Message>{{msg::kMenuArrow, makeParam(1, 2), makeParam(9, 502)}}));
}

TEST(BtnSubMenu, TakesTheRowImagesNamedForSubMenus) {
    MenuOnScreen on(itemsWithSubMenus());
    // Only the hover name is given. The top menu keeps its own top band, and the named image
    // becomes the sub-menu's row image.
    on.menu->SetRowImageNames(on.hoverImage, {}, {}, {}, {}, false);
    on.show();
    EXPECT_EQ(grabbedPixel(*on.menu, 1, 1), test::kTopBand);
    MenuOnScreen::hover(*on.menu, 1);
    ASSERT_TRUE(on.menu->subMenu());
    EXPECT_EQ(grabbedPixel(*on.menu->subMenu(), 1, 1), test::kRowHover);
    // The image is used as the sub-menu's row image, so the sub-menu is left with no separate
    // hover image.
    EXPECT_TRUE(on.menu->subMenu()->rowImages().hover.isNull());
}

TEST(BtnSubMenu, NotificationsAlreadyPassedOnGoUnchanged) {
    MenuOnScreen on(itemsWithSubMenus());
    on.show();
    // This pick already has the parent's index 1 and value 501 in its high words, and it reaches
    // the owner exactly as sent.
    on.menu->windowMessage(msg::kMenuPick, makeParam(3, 1), makeParam(173, 501));
    // The expected arrow message has the two words of each parameter in the other order, and 0
    // where the value of the out-of-range item 40 would go.
    on.menu->windowMessage(msg::kMenuArrow, makeParam(40, 0), makeParam(0, 9));
    QCoreApplication::processEvents();
    EXPECT_EQ(on.owner.received,
              (std::vector<Message>{{msg::kMenuPick, makeParam(3, 1), makeParam(173, 501)},
                                    // An index beyond the items adds a value of 0.
                                    {msg::kMenuArrow, makeParam(0, 40), makeParam(9, 0)}}));
}

} // namespace
} // namespace vornik
