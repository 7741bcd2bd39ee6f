// The skinned pop-up menu: which items its rows show, what a pick and the
// scroll arrows tell the owner, and how it is drawn from its row images.
#include "controls/CBtnMenu.h"
#include "controls/CSkinScrollBar.h"
#include "controls/ControlMessages.h"
#include "controls/ImageFile.h"
#include "controls/MaskRegion.h"
#include "tests/unit/controls/MenuTestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>

#include <chrono>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using namespace std::chrono_literals;
using test::grabbedPixel;
using test::menuItems;
using test::MenuOnScreen;
using test::Message;
using test::solidImage;

// Returns the captions "item from" through "item to", both ends included, in the form menuItems
// gives them.
std::vector<QString> itemCaptions(int from, int to) {
    std::vector<QString> captions;
    for (int i = from; i <= to; ++i)
        captions.push_back(QStringLiteral("item %1").arg(i));
    return captions;
}

TEST(BtnMenu, ScrolledToTheBottomShowsTheLastItemsAndPicksTheLastOne) {
    MenuOnScreen on(menuItems(30));
    on.show();
    // Thirty items in the default ten rows: the first page shows items 0 to 9.
    EXPECT_EQ(on.captions(), itemCaptions(0, 9));
    on.scroll(msg::kScrollBottom);
    // The last page starts at 30 - 10 = 20.
    EXPECT_EQ(on.menu->top(), 20);
    EXPECT_EQ(on.captions(), itemCaptions(20, 29));

    // Row 9 now shows item 29 and row 0 shows item 20; the values 1029 and 1020 are each item's
    // index plus 1000, as menuItems sets them here.
    MenuOnScreen::click(*on.menu, 9);
    MenuOnScreen::click(*on.menu, 0);
    // Index and value each in the high word.
    EXPECT_EQ(on.owner.messages(msg::kMenuPick),
              (std::vector<Message>{{msg::kMenuPick, 29 << 16, 1029 << 16},
                                    {msg::kMenuPick, 20 << 16, 1020 << 16}}));
}

TEST(BtnMenu, ScrollCodesMoveTheFirstItemWithinTheList) {
    struct Case {
        const char* name;
        int from;
        std::int64_t code;
        int position;
        int expected;
    };
    // The top stays between 0 and 30 - 10 = 20. A page moves by the ten visible rows, so page down
    // goes from 5 to 15 but from 15 stops at 20. The thumb codes take the given position, clamped
    // the same way, and code 8 is ignored.
    const Case cases[] = {
        {"page down stops at the last page", 15, msg::kPageDown, 0, 20},
        {"page down", 5, msg::kPageDown, 0, 15},
        {"page up", 15, msg::kPageUp, 0, 5},
        {"page up stops at the first item", 5, msg::kPageUp, 0, 0},
        {"line down", 19, msg::kLineDown, 0, 20},
        {"line down at the last page", 20, msg::kLineDown, 0, 20},
        {"line up", 7, msg::kLineUp, 0, 6},
        {"line up at the first item", 0, msg::kLineUp, 0, 0},
        {"thumb track", 3, msg::kThumbTrack, 12, 12},
        {"thumb position beyond the end", 3, msg::kThumbPosition, 25, 20},
        {"top", 13, msg::kScrollTop, 0, 0},
        {"bottom", 0, msg::kScrollBottom, 0, 20},
        {"an unknown code", 13, 8, 2, 13},
    };
    MenuOnScreen on(menuItems(30));
    on.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first jumps to its start with a thumb position and checks that the jump
        // worked.
        on.scroll(msg::kThumbPosition, c.from);
        ASSERT_EQ(on.menu->top(), c.from);
        on.scroll(c.code, c.position);
        EXPECT_EQ(on.menu->top(), c.expected);
        // The ten captions shown always start at the new top.
        EXPECT_EQ(on.captions(), itemCaptions(c.expected, c.expected + 9));
    }
}

TEST(BtnMenu, WheelOverARowScrollsByOneRow) {
    MenuOnScreen on(menuItems(30));
    on.show();
    // A delta of -120 scrolls down one row and +120 scrolls up one; the steps add up, giving 1,
    // then 2, then 1 again.
    const std::pair<int, int> steps[] = {{-120, 1}, {-120, 2}, {120, 1}};
    for (const auto& [delta, expected] : steps) {
        // The wheel event goes to a row rather than to the menu, and it must still move the menu's
        // top.
        CBitmapListBtn& row = *on.menu->row(3);
        QWheelEvent wheel(QPointF(5, 5), QPointF(row.mapToGlobal(QPoint(5, 5))), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&row, &wheel);
        QCoreApplication::processEvents();
        EXPECT_EQ(on.menu->top(), expected);
    }
}

TEST(BtnMenu, AllItemsFitWhenRowsAreNotLimited) {
    // With room for 10 rows but only 4 items, the menu shrinks to 4 rows, its height counting both
    // margins, and it has nothing to scroll.
    MenuOnScreen fewer(menuItems(4), 10);
    fewer.show();
    EXPECT_EQ(fewer.menu->visibleRows(), 4) << "no more rows than items";
    EXPECT_EQ(fewer.menu->height(), 2 * test::kMenuMargin + 4 * test::kMenuRow);
    fewer.scroll(msg::kScrollBottom);
    EXPECT_EQ(fewer.menu->top(), 0);

    // A row limit of -1 gives one row for each item.
    MenuOnScreen all(menuItems(12), -1);
    all.show();
    EXPECT_EQ(all.menu->visibleRows(), 12);
    EXPECT_EQ(all.captions(), itemCaptions(0, 11));
}

TEST(BtnMenu, AnItemWithoutTextLeavesItsRowHidden) {
    std::vector<BMPMENUINFO> items = menuItems(5);
    // Item 1 loses its text; the captions helper shows that row as "-", and the row scrolls like
    // the others.
    items[1].text.clear();
    MenuOnScreen on(std::move(items), 3);
    on.show();
    EXPECT_EQ(on.captions(), (std::vector<QString>{"item 0", "-", "item 2"}));
    on.scroll(msg::kLineDown);
    EXPECT_EQ(on.captions(), (std::vector<QString>{"-", "item 2", "item 3"}));
    on.scroll(msg::kLineDown);
    EXPECT_EQ(on.captions(), (std::vector<QString>{"item 2", "item 3", "item 4"}));
}

TEST(BtnMenu, NumberedRowsCountFromOneAcrossScrolling) {
    MenuOnScreen on(menuItems(30));
    BtnMenuLayout layout;
    layout.visibleRows = 10;
    layout.rowHeight = test::kMenuRow;
    layout.numbered = true;
    layout.textMargin = 6;
    // Numbered rows show their item's place counted from one, and their text starts textMargin
    // pixels in.
    on.menu->SetMenuLayout(layout);
    on.show();
    // With the top at 4, row 0 shows item 4 and is numbered 5, and row 9 is numbered 14.
    on.scroll(msg::kThumbPosition, 4);
    EXPECT_EQ(on.menu->row(0)->rowIndex(), 5);
    EXPECT_EQ(on.menu->row(9)->rowIndex(), 14);
    EXPECT_EQ(on.menu->row(0)->margin(), 6);

    MenuOnScreen plain(menuItems(3));
    plain.show();
    // Without numbered set in the layout, a row's index is -1.
    EXPECT_EQ(plain.menu->row(0)->rowIndex(), -1);
}

TEST(BtnMenu, ItemsAddedBeforeOpeningAreShownWithTheirTextsCut) {
    MenuOnScreen on({}, 10);
    // Items can be added after construction but before the menu opens; the fourth argument sets
    // darkText.
    on.menu->AddItem(u"first", 11);
    on.menu->AddItem(std::u16string(300, u'x'), 12, {}, true);
    on.show();
    ASSERT_EQ(on.menu->items().size(), 2U);
    // The 300-unit text is cut to kMenuTextLength when it is stored.
    EXPECT_EQ(on.menu->items()[1].text.size(), kMenuTextLength);
    EXPECT_TRUE(on.menu->items()[1].darkText);
    EXPECT_EQ(on.captions()[0], QStringLiteral("first"));
    // A pick sends the item's index, 1, and its value, 12, each in the high word.
    MenuOnScreen::click(*on.menu, 1);
    EXPECT_EQ(on.owner.messages(msg::kMenuPick),
              (std::vector<Message>{{msg::kMenuPick, 1 << 16, 12 << 16}}));
}

TEST(BtnMenuText, CutToTheBufferNeverThroughACharacter) {
    const std::u16string pair = u"\U0001F600"; // two UTF-16 units
    EXPECT_EQ(LimitMenuText(u"short"), u"short");
    EXPECT_EQ(LimitMenuText(std::u16string(259, u'a')).size(), 259U);
    // Texts are cut to 259 units, and shorter texts pass unchanged.
    EXPECT_EQ(LimitMenuText(std::u16string(400, u'a')).size(), 259U);
    // The pair would straddle the end: it goes whole.
    EXPECT_EQ(LimitMenuText(std::u16string(258, u'a') + pair).size(), 258U);
    // 257 a's and the pair make 259 units, which fit; the b after them is dropped.
    EXPECT_EQ(LimitMenuText(std::u16string(257, u'a') + pair + u"b").size(), 259U);

    std::vector<BMPMENUINFO> items(1);
    items[0].subItems.resize(1);
    items[0].subItems[0].text = std::u16string(300, u'b');
    // LimitMenuTexts also cuts the texts of sub-items.
    EXPECT_EQ(LimitMenuTexts(items)[0].subItems[0].text.size(), 259U);
}

// The arrow images: 40 x 12, one colour each.
struct ArrowImages {
    explicit ArrowImages(test::SkinFolder& skin) {
        up = skin.write(QStringLiteral("up.png"), solidImage(qRgb(1, 2, 3), 40, 12));
        down = skin.write(QStringLiteral("down.png"), solidImage(qRgb(4, 5, 6), 40, 12));
    }
    // The top arrow is given 7 and the bottom arrow 9; these come back in the high word of the
    // arrow message's lParam. Any menuIndex other than -1 ties the arrow to a sub-menu.
    [[nodiscard]] BtnMenuArrow top(int menuIndex = -1) const {
        return test::menuArrow(up, 7, menuIndex);
    }
    [[nodiscard]] BtnMenuArrow bottom(int menuIndex = -1) const {
        return test::menuArrow(down, 9, menuIndex);
    }
    std::filesystem::path up;
    std::filesystem::path down;
};

TEST(BtnMenuArrows, MadeOnlyForTheirMenuAndWhenTheyHaveAnImage) {
    struct Case {
        const char* name;
        bool named;
        int menuIndex;
        bool made;
    };
    // An arrow is made only when its normal image is named and its menu index is -1, meaning it
    // belongs to this menu.
    const Case cases[] = {
        {"named, for this menu", true, -1, true},
        {"no image name", false, -1, false},
        {"for a sub-menu", true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuOnScreen on(menuItems(30));
        const ArrowImages images(on.skin);
        BtnMenuArrow top = images.top(c.menuIndex);
        BtnMenuArrow bottom = images.bottom(c.menuIndex);
        if (!c.named) {
            top.normal.clear();
            bottom.normal.clear();
        }
        on.menu->SetArrowButtons(top, bottom);
        on.show();
        // Each arrow that is made is 12 pixels high, which adds 24 to the menu's height and pushes
        // the rows down by 12.
        const int arrows = c.made ? 12 : 0;
        EXPECT_EQ(on.menu->topArrow() != nullptr, c.made);
        EXPECT_EQ(on.menu->bottomArrow() != nullptr, c.made);
        EXPECT_EQ(on.menu->height(), 2 * test::kMenuMargin + 2 * arrows + 10 * test::kMenuRow);
        EXPECT_EQ(on.menu->row(0)->y(), test::kMenuMargin + arrows);
        if (c.made) {
            // Both arrows are 40 wide at x 80; the bottom one sits just below the ten rows.
            EXPECT_EQ(on.menu->topArrow()->geometry(), QRect(80, test::kMenuMargin, 40, 12));
            EXPECT_EQ(on.menu->bottomArrow()->geometry(),
                      QRect(80, test::kMenuMargin + 12 + 10 * test::kMenuRow, 40, 12));
            // A point two pixels into the top arrow shows the arrow's colour, so the arrow is
            // drawn over the menu.
            EXPECT_EQ(grabbedPixel(*on.menu, 100, test::kMenuMargin + 2), qRgb(1, 2, 3));
        }
    }
}

TEST(BtnMenuArrows, ScrollByOneRowAndTellTheOwner) {
    MenuOnScreen on(menuItems(30));
    const ArrowImages images(on.skin);
    on.menu->SetArrowButtons(images.top(), images.bottom());
    on.show();
    // Each press and release of an arrow moves the top by one row.
    on.press(*on.menu->bottomArrow());
    on.release();
    EXPECT_EQ(on.menu->top(), 1);
    on.press(*on.menu->bottomArrow());
    on.release();
    EXPECT_EQ(on.menu->top(), 2);
    on.press(*on.menu->topArrow());
    on.release();
    // In wParam the high word is 1 for the down arrow and 0 for the up arrow, which gives 0x1FFFF
    // and 0xFFFF; lParam carries the arrow's 9 or 7 in its high word.
    EXPECT_EQ(on.menu->top(), 1);
    // A top-level menu's index is -1: 0xFFFF in the low word.
    EXPECT_EQ(on.owner.messages(msg::kMenuArrow),
              (std::vector<Message>{{msg::kMenuArrow, 0x1FFFF, 9 << 16},
                                    {msg::kMenuArrow, 0x1FFFF, 9 << 16},
                                    {msg::kMenuArrow, 0xFFFF, 7 << 16}}));
}

TEST(BtnMenuArrows, AHeldArrowRepeatsEveryTenthOfASecond) {
    ManualTimers timers;
    // The repeat of a held arrow runs on timers, so each advance below fires an exact number of
    // steps.
    MenuOnScreen on(menuItems(30), 10, timers);
    const ArrowImages images(on.skin);
    on.menu->SetArrowButtons(images.top(), images.bottom());
    on.show();
    on.press(*on.menu->bottomArrow());
    // Nothing happens in the first 99 ms; the first step comes at 100 ms.
    timers.advance(99ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(on.menu->top(), 0);
    timers.advance(1ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(on.menu->top(), 1);
    // 250 ms more, 350 ms in all, adds the steps at 200 and 300 ms, so the top reaches 3.
    timers.advance(250ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(on.menu->top(), 3);
    on.release(); // the click itself
    // The release adds one step of its own, giving four steps and four messages in all.
    EXPECT_EQ(on.menu->top(), 4);
    timers.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(on.menu->top(), 4) << "stops with the button";
    EXPECT_EQ(on.owner.messages(msg::kMenuArrow).size(), 4U);
}

TEST(BtnMenuScrollBar, ShownBesideTheRowsOnlyWhenItemsOutnumberThem) {
    struct Case {
        const char* name;
        int items;
        bool shown;
    };
    // 30 items outnumber 10 rows; 10 items fill them exactly, so no bar is shown.
    const Case cases[] = {{"30 items in 10 rows", 30, true}, {"10 items in 10 rows", 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuOnScreen on(menuItems(c.items));
        on.menu->SetScrollBarSkin(solidImage(qRgb(9, 9, 9), 9 * 12, 48));
        on.show();
        const CSkinScrollBar& bar = *on.menu->scrollBar();
        EXPECT_EQ(bar.isVisible(), c.shown);
        const int rowsWidth = test::kMenuWidth - 2 * test::kMenuMargin;
        // A visible bar takes 12 pixels from the width of the rows.
        EXPECT_EQ(on.menu->row(0)->width(), c.shown ? rowsWidth - 12 : rowsWidth);
        if (!c.shown)
            continue;
        // The bar stands at the right, inside the margin, and is as high as the ten rows.
        EXPECT_EQ(bar.geometry(), QRect(test::kMenuWidth - test::kMenuMargin - 12,
                                        test::kMenuMargin, 12, 10 * test::kMenuRow));
        // The range runs from 0 to 29, one step per item, with a page of 10 rows; the bar's
        // position follows the menu's top.
        EXPECT_EQ(bar.GetScrollInfo(), (ScrollInfo{.minimum = 0, .maximum = 29, .page = 10}));
        on.scroll(msg::kScrollBottom);
        EXPECT_EQ(bar.GetScrollPos(), 20);
        on.scroll(msg::kLineUp);
        EXPECT_EQ(bar.GetScrollPos(), 19);
    }
}

TEST(BtnMenuScrollBar, ItsArrowsAndPagesScrollTheMenu) {
    ManualTimers timers;
    MenuOnScreen on(menuItems(30), 10, timers);
    on.menu->SetScrollBarSkin(solidImage(qRgb(9, 9, 9), 9 * 12, 48));
    on.show();
    CSkinScrollBar& bar = *on.menu->scrollBar();
    // Presses and releases the bar at height y, six pixels in, through the menu's window, so the
    // bar gets real mouse events.
    const auto pressBar = [&](int y) {
        const QPoint at = bar.mapTo(on.menu.get(), QPoint(6, y));
        QTest::mousePress(on.menu->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(on.menu->windowHandle(), Qt::LeftButton, {}, at);
    };
    // Six pixels above the bottom is the down arrow, which scrolls one row.
    pressBar(bar.height() - 6); // the down arrow
    EXPECT_EQ(on.menu->top(), 1);
    // Twenty pixels above the bottom lies on the track below the thumb, which scrolls a page of
    // 10, from 1 to 11; the bar's position follows.
    pressBar(bar.height() - 20); // the track below the thumb
    EXPECT_EQ(on.menu->top(), 11);
    EXPECT_EQ(bar.GetScrollPos(), 11);
    // Six pixels from the top is the up arrow, which scrolls back one row.
    pressBar(6); // the up arrow
    EXPECT_EQ(on.menu->top(), 10);
    EXPECT_EQ(on.captions(), itemCaptions(10, 19));
}

TEST(BtnMenuLook, RowImagesAreRebuiltToTheMenusHeight) {
    struct Case {
        const char* name;
        int rows;
        QRgb aboveBottomBand;
    };
    // The point one row above the bottom band falls in the middle band for ten or two rows. With
    // one row only the first 8 source rows fit above the bottom band, so the point falls in the
    // top band.
    const Case cases[] = {
        {"ten rows: the middle band repeated", 10, test::kMiddleBand},
        {"two rows: the first 36 rows and the bottom band", 2, test::kMiddleBand},
        {"one row: the first 8 rows and the bottom band", 1, test::kTopBand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuOnScreen on(menuItems(30), c.rows);
        on.show();
        // The menu's height is both margins plus the rows, and the rebuilt normal and hover images
        // match it.
        const int height = 2 * test::kMenuMargin + c.rows * test::kMenuRow;
        EXPECT_EQ(on.menu->height(), height);
        EXPECT_EQ(on.menu->rowImages().normal.height(), height);
        EXPECT_EQ(on.menu->rowImages().hover.height(), height);
        // The margins and the rows show the same rebuilt image.
        EXPECT_EQ(grabbedPixel(*on.menu, 1, 1), test::kTopBand);
        EXPECT_EQ(grabbedPixel(*on.menu, 100, height - 2), test::kBottomBand);
        EXPECT_EQ(grabbedPixel(*on.menu, 100, height - test::kMenuRow - 2), c.aboveBottomBand);
        // A row pixel must equal the menu pixel 4 further right and 4 further down, so the row and
        // the margins draw from one image.
        EXPECT_EQ(grabbedPixel(*on.menu->row(0), 100, 1), grabbedPixel(*on.menu, 104, 5));
    }
}

TEST(BtnMenuLook, TheDefaultSkinsEffectMenuMakesTenRows) {
    // The lighting editor's effect menu: rows of 28 from an image of three.
    const std::filesystem::path skins = std::filesystem::path(VORNIK_TEST_DEVICE_DIR) / "Skins";
    QImage source;
    ASSERT_TRUE(LoadImageFile(skins / "Menu_Effect_normal.jpg", source));
    // The source holds exactly three row heights: a first band, a middle band and a last band.
    ASSERT_EQ(source.height(), 3 * test::kMenuRow);
    source = source.convertToFormat(QImage::Format_ARGB32);

    test::RecordingParent owner;
    SkinDocuments documents;
    // The menu is built directly rather than through MenuOnScreen, with 16 items and only the
    // normal and hover images named.
    CBtnMenu menu(documents, &owner, menuItems(16));
    menu.SetRowImages(skins / "Menu_Effect_normal.jpg", skins / "Menu_Effect_over.jpg", {}, {}, {},
                      false);
    BtnMenuLayout layout;
    layout.visibleRows = 10;
    layout.rowHeight = test::kMenuRow;
    menu.SetMenuLayout(layout);
    menu.Open();
    // Ten rows of 28 give 280 pixels, with no margin, at the source's width.
    EXPECT_EQ(menu.size(), QSize(source.width(), 10 * test::kMenuRow));
    const QImage fitted = menu.rowImages().normal.convertToFormat(QImage::Format_ARGB32);
    // Rows of the result and the source rows they come from.
    const std::pair<int, int> rows[] = {{0, 0},    {27, 27},  {28, 28},
                                        {251, 55}, {252, 56}, {279, 83}};
    // Result rows 0 to 28 copy the same source rows. The last 28 rows, 252 to 279, copy source
    // rows 56 to 83, the last band. Row 251, just above them, copies source row 55, the end of the
    // middle band, which is repeated to fill the height. Each row is checked at the left edge, the
    // middle and the right edge.
    for (const auto& [y, from] : rows)
        for (const int x : {0, source.width() / 2, source.width() - 1})
            EXPECT_EQ(fitted.pixel(x, y), source.pixel(x, from)) << x << ", " << y;
}

// The menu's rebuilt normal image under a point of one of its rows.
QRgb background(const CBtnMenu& menu, int row, int x, int y) {
    // Rows draw the menu's own rebuilt image, so a row point is found in that image at the row's
    // position plus the offset.
    const QPoint at = menu.row(row)->pos() + QPoint(x, y);
    return menu.rowImages().normal.convertToFormat(QImage::Format_ARGB32).pixel(at);
}

TEST(BtnMenuLook, IconsSubMenuArrowsAndTextColours) {
    std::vector<BMPMENUINFO> items = menuItems(4);
    items[0].icon = solidImage(qRgb(250, 0, 250), 10, 10);
    items[1].hasSubMenu = true;
    items[1].icon = items[0].icon; // a sub-menu item shows its arrow instead
    // Full-block characters, so the text colour fills whole pixels that can be found in a grab.
    items[2].text = u"\u2588\u2588";
    items[2].darkText = true;
    items[3].text = u"\u2588\u2588";
    MenuOnScreen on(std::move(items));
    on.menu->SetSubMenuArrow(solidImage(qRgb(0, 250, 0), 8, 8));
    on.show();
    const int rowWidth = test::kMenuWidth - 2 * test::kMenuMargin;
    // The icon is drawn at the row's left.
    EXPECT_EQ(grabbedPixel(*on.menu->row(0), 1, 3), qRgb(250, 0, 250));
    // The sub-menu row shows plain background where an icon would be drawn.
    EXPECT_EQ(grabbedPixel(*on.menu->row(1), 1, 3), background(*on.menu, 1, 1, 3));
    // The arrow image is drawn kSubMenuArrowInset pixels from the row's right edge.
    EXPECT_EQ(grabbedPixel(*on.menu->row(1), rowWidth - CBtnMenu::kSubMenuArrowInset + 1, 11),
              qRgb(0, 250, 0));

    // Returns true as soon as any pixel of the row's grab has the colour.
    const auto holds = [](QWidget& row, QRgb colour) {
        const QImage image = row.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour)
                    return true;
        return false;
    };
    // darkText draws black text and other text is drawn in 0xC0C0C0 grey; neither row holds the
    // other row's colour.
    EXPECT_TRUE(holds(*on.menu->row(2), qRgb(0, 0, 0)));
    EXPECT_FALSE(holds(*on.menu->row(2), qRgb(0xC0, 0xC0, 0xC0)));
    EXPECT_TRUE(holds(*on.menu->row(3), qRgb(0xC0, 0xC0, 0xC0)));
    EXPECT_FALSE(holds(*on.menu->row(3), qRgb(0, 0, 0)));

    // Without an arrow image nothing is drawn there.
    std::vector<BMPMENUINFO> withSubMenu = menuItems(2);
    withSubMenu[1].hasSubMenu = true;
    MenuOnScreen noArrow(std::move(withSubMenu));
    noArrow.show();
    // The point where the arrow would be matches the background.
    EXPECT_EQ(grabbedPixel(*noArrow.menu->row(1), rowWidth - CBtnMenu::kSubMenuArrowInset + 1, 11),
              background(*noArrow.menu, 1, rowWidth - CBtnMenu::kSubMenuArrowInset + 1, 11));
}

TEST(BtnMenuLook, TheMaskShapesTheMenu) {
    MenuOnScreen on(menuItems(3));
    // The mask is black everywhere except a white 6 x 6 corner.
    QImage mask = solidImage(qRgb(0, 0, 0), test::kMenuWidth, 92);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            mask.setPixel(x, y, qRgb(255, 255, 255));
    const std::filesystem::path maskFile = on.skin.write(QStringLiteral("mask.png"), mask);
    on.menu->SetRowImages(on.normalImage, on.hoverImage, {}, {}, maskFile, false);
    on.show();
    // The mask region is the one RegionFromMask makes, and the white corner is left out of it.
    EXPECT_EQ(on.menu->mask(), RegionFromMask(mask));
    EXPECT_FALSE(on.menu->mask().contains(QPoint(2, 2)));

    MenuOnScreen unmasked(menuItems(3));
    unmasked.show();
    // With no mask file the menu has no mask.
    EXPECT_TRUE(unmasked.menu->mask().isEmpty());
}

TEST(BtnMenuLook, MissingImagesLeaveAMenuThatStillAnswers) {
    // Both an unset row height, -1, and a height of 28 must cope with every image missing.
    for (const int rowHeight : {-1, 28}) {
        SCOPED_TRACE(rowHeight);
        MenuOnScreen on(menuItems(30));
        const std::filesystem::path missing = on.skin.missing();
        // Every image path names a file that does not exist, the arrow images included.
        on.menu->SetRowImages(missing, missing, missing, missing, missing, false);
        const BtnMenuArrow arrow = test::menuArrow(missing, 3);
        on.menu->SetArrowButtons(arrow, arrow);
        BtnMenuLayout layout;
        layout.visibleRows = 10;
        layout.rowHeight = rowHeight;
        on.menu->SetMenuLayout(layout);
        on.show();
        EXPECT_TRUE(on.menu->isVisible());
        // The menu still opens with a non-zero width and row height, and its rebuilt image is
        // null.
        EXPECT_GT(on.menu->width(), 0);
        EXPECT_GT(on.menu->row(0)->height(), 0);
        EXPECT_TRUE(on.menu->rowImages().normal.isNull());
        // Scrolling and picking work as usual: a page takes the top to 10, and row 2 is then item
        // 12, with value 1012.
        on.scroll(msg::kPageDown);
        EXPECT_EQ(on.menu->top(), 10);
        MenuOnScreen::click(*on.menu, 2);
        EXPECT_EQ(on.owner.messages(msg::kMenuPick),
                  (std::vector<Message>{{msg::kMenuPick, 12 << 16, 1012 << 16}}));
    }
}

} // namespace
} // namespace vornik
