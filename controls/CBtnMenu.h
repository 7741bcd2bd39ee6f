#pragma once

#include "controls/BMPMENUINFO.h"
#include "controls/BtnMenuArrow.h"
#include "controls/ButtonImages.h"
#include "controls/CBitmapBtn.h"
#include "controls/CBitmapListBtn.h"
#include "controls/CSkinScrollBar.h"
#include "controls/ControlTimers.h"
#include "controls/MessageWindow.h"
#include "controls/SkinDocuments.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace vornik {

// How a button menu lays out its rows; set before the menu is shown.
struct BtnMenuLayout {
    int visibleRows = -1; // -1: as many as there are items
    int rowHeight = -1;   // -1: the normal row image's height
    int textMargin = 0;
    bool numbered = false; // each caption after its item's number
    int xMargin = 0;
    int yMargin = 0;
    int yOffset = 0;  // moves the rows down
    QString fontFace; // empty: the skin's caption face
};

// The skinned pop-up menu: a borderless window of list rows cut from four
// row images, with optional scroll arrows, a skinned scroll bar when there
// are more items than rows, and sub-menus that open when the pointer rests
// on their item. Its owner, which is also its parent window, fills it and is
// told by posted messages (controls/ControlMessages.h):
//   kMenuPick  an item without sub-menu was clicked: wParam its index in the
//              high word (and a sub-menu's index in its parent in the low
//              word), lParam its value in the high word;
//   kMenuArrow a scroll arrow was clicked: wParam the menu's index in its
//              parent in the low word and 1 in the high word for the bottom
//              arrow, lParam the arrow's value in the high word.
// A sub-menu's owner is the menu that opened it, which passes its messages
// on (see windowMessage). The owner destroys the menu when it is done.
//
// The menu is a tool window, not a popup: a popup would take the pointer
// from its parent menu while a sub-menu is open, and would hide itself at
// the first click elsewhere, behind its owner's back. It never takes the
// keyboard focus, so showing it leaves the owner's window active.
class CBtnMenu : public QWidget, public MessageReceiver {
public:
    // `indexInParent` is -1 for a top-level menu. `documents` must outlive it.
    CBtnMenu(SkinDocuments& documents, QWidget* owner, std::vector<BMPMENUINFO> items,
             int indexInParent = -1, TimerFactory& timers = eventLoopTimers());
    ~CBtnMenu() override;

    // The row images, loaded now; a name that gives no image leaves that look
    // without a picture. The mask is only read when named. With
    // `separateImages` each image is one row's size rather than the menu's.
    // The same names go to the menu's sub-menus.
    void SetRowImages(const std::filesystem::path& normal, const std::filesystem::path& hover,
                      const std::filesystem::path& pressed, const std::filesystem::path& disabled,
                      const std::filesystem::path& mask, bool separateImages);
    // Other row images for the sub-menus than the menu's own.
    void SetRowImageNames(const std::filesystem::path& normal, const std::filesystem::path& hover,
                          const std::filesystem::path& pressed,
                          const std::filesystem::path& disabled, const std::filesystem::path& mask,
                          bool separateImages);
    void SetArrowButtons(const BtnMenuArrow& top, const BtnMenuArrow& bottom);
    // Drawn at the right of the rows whose item has a sub-menu; null: nothing.
    void SetSubMenuArrow(const QImage& arrow);
    // The scroll bar's skin (see CSkinScrollBar); sub-menus get it too.
    void SetScrollBarSkin(const QImage& skin);
    void SetMenuLayout(const BtnMenuLayout& layout) { layout_ = layout; }
    void AddItem(std::u16string_view text, std::int32_t value, const QImage& icon = {},
                 bool darkText = false);

    // Lays the menu out from its items, images and layout: its size, rows and
    // arrows. Showing the menu does this the first time; the opener calls it
    // earlier to place the menu by its size.
    void Open();

    // Scroll codes (kVScroll) from its scroll arrows, rows and bar; clicks of
    // its rows and arrows; the pointer moving over its rows; and the
    // notifications of its sub-menu. Those with a zero low word in lParam go
    // to the owner with the halves of wParam swapped and lParam rebuilt as
    // (value of this menu's item at the low word of wParam) << 16 | the high
    // word of lParam; others go on as they came.
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;

    void setVisible(bool visible) override;

    [[nodiscard]] int indexInParent() const { return indexInParent_; }
    [[nodiscard]] const std::vector<BMPMENUINFO>& items() const { return items_; }
    // The first item shown.
    [[nodiscard]] int top() const { return top_; }
    [[nodiscard]] int visibleRows() const { return static_cast<int>(rows_.size()); }
    [[nodiscard]] int rowHeight() const { return rowHeight_; }
    [[nodiscard]] CBitmapListBtn* row(int index) const;
    // The arrows, the scroll bar and the rows exist once the menu is opened.
    [[nodiscard]] CBitmapBtn* topArrow() const { return topArrow_.get(); }
    [[nodiscard]] CBitmapBtn* bottomArrow() const { return bottomArrow_.get(); }
    [[nodiscard]] CSkinScrollBar* scrollBar() const { return scrollBar_.get(); }
    [[nodiscard]] CBtnMenu* subMenu() const { return subMenu_.get(); }
    // The row images at the menu's height.
    [[nodiscard]] const ButtonImages& rowImages() const { return fitted_; }

    // Where a sub-menu arrow sits: this far left of the row's right edge.
    static constexpr int kSubMenuArrowInset = 19;
    // Where an item's icon sits in its row.
    static constexpr QPoint kIconAt{0, 2};
    // Text colours (0x00BBGGRR) of dark and of ordinary items.
    static constexpr std::uint32_t kDarkText = 0x000000;
    static constexpr std::uint32_t kLightText = 0xC0C0C0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct RowImageNames {
        std::filesystem::path normal;
        std::filesystem::path hover;
        std::filesystem::path pressed;
        std::filesystem::path disabled;
        std::filesystem::path mask;
        bool separateImages = false;
    };

    [[nodiscard]] std::unique_ptr<CBitmapBtn> createArrow(const BtnMenuArrow& arrow);
    void createScrollBar(int rows, int firstRowTop, int width);
    void createRows(int rows, int firstRowTop, int width);
    void showRows(int top);
    void scroll(std::int64_t code, int position);
    void command(std::int64_t wParam, QWidget* sender);
    void arrowClicked(bool bottom);
    void pick(int row);
    void pointerOver(QPoint global);
    void hoverRow(int row);
    void closeSubMenu();
    void openSubMenu(int item, int row);
    void relay(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);

    SkinDocuments& documents_;
    TimerFactory& timers_;
    int indexInParent_ = -1;
    std::vector<BMPMENUINFO> items_;
    BtnMenuLayout layout_;

    ButtonImages images_;
    QImage mask_;
    bool separateImages_ = false;
    RowImageNames subMenuNames_;
    ButtonImages fitted_;
    QImage subMenuArrow_;
    QImage scrollBarSkin_;

    BtnMenuArrow topDescription_;
    BtnMenuArrow bottomDescription_;
    std::unique_ptr<CBitmapBtn> topArrow_;
    std::unique_ptr<CBitmapBtn> bottomArrow_;
    std::vector<std::unique_ptr<CBitmapListBtn>> rows_;
    std::unique_ptr<CSkinScrollBar> scrollBar_;

    bool opened_ = false;
    int rowHeight_ = 0;
    int top_ = 0;

    std::unique_ptr<CBtnMenu> subMenu_;
    int subMenuItem_ = -1;
};

} // namespace vornik
