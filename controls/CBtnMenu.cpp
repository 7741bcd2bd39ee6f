/*
 * A popup menu built from skinned list rows, shown as a frameless tool window that never takes the
 * focus. Open builds it once from the items and layout: optional top and bottom arrow buttons, a
 * vertical scroll bar and a fixed pool of rows, which showRows fills with items starting at top_.
 * Image, arrow and layout settings must come before Open; AddItem and SetSubMenuArrow only refill
 * rows that already exist. Children report through windowMessage: scrolling, clicks, arrow ticks
 * and pointer moves. A hovered item with sub-items opens one child CBtnMenu, and picks and arrow
 * messages are relayed up the chain of menus to the owner.
 */
#include "controls/CBtnMenu.h"

#include "controls/ButtonCaption.h"
#include "controls/ControlMessages.h"
#include "controls/ImageFile.h"
#include "controls/MaskRegion.h"
#include "controls/RowImageHeight.h"
#include "controls/SubMenuPlacement.h"

#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <limits>

namespace vornik {

namespace {

// Held arrows scroll ten rows a second.
constexpr std::chrono::milliseconds kArrowRepeat{100};
// Without a normal row image the menu still needs a size to be used at all.
constexpr int kFallbackWidth = 120;
// Used when the layout gives no row height and no normal row image has loaded.
constexpr int kFallbackRowHeight = 20;
// Far beyond any menu; keeps garbage settings from asking for giant windows.
constexpr int kMaxRowHeight = 1000;
// Upper bound on the pool of row widgets, whatever the layout or item count asks for.
constexpr int kMaxVisibleRows = 256;
// command tells arrows and rows apart by pointer, not by id; rows take ids 0 and up, so these
// numbers are shared with rows.
constexpr int kTopArrowId = 1;
constexpr int kBottomArrowId = 2;
constexpr int kScrollBarId = 3;

// The result of LoadImageFile is not checked; callers treat a null image as absent.
QImage loadedOrNone(const std::filesystem::path& name) {
    QImage image;
    LoadImageFile(name, image);
    return image;
}

// Keeps only the low 16 bits: -1 becomes 0xFFFF.
std::uint16_t word(int value) {
    return static_cast<std::uint16_t>(value);
}

QPoint pointFromParam(std::int64_t param) {
    // Each half is read as signed 16-bit, so a position left of or above the screen origin stays
    // negative: 0xFFFB becomes -5.
    return {static_cast<std::int16_t>(lowWord(param)), static_cast<std::int16_t>(highWord(param))};
}

} // namespace

CBtnMenu::CBtnMenu(SkinDocuments& documents, QWidget* owner, std::vector<BMPMENUINFO> items,
                   int indexInParent, TimerFactory& timers)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , documents_(documents)
    , timers_(timers)
    , indexInParent_(indexInParent)
    , items_(LimitMenuTexts(std::move(items))) {
    // Together with the window flags, this keeps a shown menu from taking activation away from its
    // owner.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The markers are this menu's own: none of its sub-menus is open yet.
    for (BMPMENUINFO& item : items_)
        item.subMenuOpen = false;
}

CBtnMenu::~CBtnMenu() = default;

void CBtnMenu::SetRowImages(const std::filesystem::path& normal, const std::filesystem::path& hover,
                            const std::filesystem::path& pressed,
                            const std::filesystem::path& disabled,
                            const std::filesystem::path& mask, bool separateImages) {
    // Loaded now, but used only at Open. An empty mask path leaves the window unshaped.
    images_ = {loadedOrNone(normal), loadedOrNone(hover), loadedOrNone(pressed),
               loadedOrNone(disabled)};
    mask_ = mask.empty() ? QImage() : loadedOrNone(mask);
    separateImages_ = separateImages;
    SetRowImageNames(normal, hover, pressed, disabled, mask, separateImages);
}

void CBtnMenu::SetRowImageNames(const std::filesystem::path& normal,
                                const std::filesystem::path& hover,
                                const std::filesystem::path& pressed,
                                const std::filesystem::path& disabled,
                                const std::filesystem::path& mask, bool separateImages) {
    // Kept only so openSubMenu can hand the same files to each sub-menu, which loads them again.
    subMenuNames_ = {normal, hover, pressed, disabled, mask, separateImages};
}

// Only copied; Open creates a button only for a description whose menuIndex equals this menu's
// indexInParent_.
void CBtnMenu::SetArrowButtons(const BtnMenuArrow& top, const BtnMenuArrow& bottom) {
    topDescription_ = top;
    bottomDescription_ = bottom;
}

void CBtnMenu::SetSubMenuArrow(const QImage& arrow) {
    subMenuArrow_ = arrow;
    // Before Open the image is picked up by the first showRows; afterwards a refill places it on
    // rows whose items have sub-items.
    if (opened_)
        showRows(top_);
}

void CBtnMenu::SetScrollBarSkin(const QImage& skin) {
    scrollBarSkin_ = skin;
    // The scroll bar exists only after Open; before that the skin is applied when it is created.
    if (scrollBar_)
        scrollBar_->SetSkin(skin);
}

void CBtnMenu::AddItem(std::u16string_view text, std::int32_t value, const QImage& icon,
                       bool darkText) {
    BMPMENUINFO item;
    item.text = LimitMenuText(text);
    item.darkText = darkText;
    item.value = value;
    item.icon = icon;
    items_.push_back(std::move(item));
    // The row pool, window size and scroll-bar visibility stay as Open left them; only the text of
    // the rows changes.
    if (opened_)
        showRows(top_);
}

CBitmapListBtn* CBtnMenu::row(int index) const {
    // Null for any index outside the pool, and for every index before Open, when the pool is
    // empty.
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return nullptr;
    return rows_[static_cast<std::size_t>(index)].get();
}

void CBtnMenu::setVisible(bool visible) {
    // Open runs before the base shows the window, so size and children exist at the first show;
    // later calls return at once.
    if (visible)
        Open();
    QWidget::setVisible(visible);
}

void CBtnMenu::Open() {
    if (opened_)
        return;
    opened_ = true;
    const int count = static_cast<int>(items_.size());
    if (layout_.rowHeight >= 0)
        rowHeight_ = std::min(layout_.rowHeight, kMaxRowHeight);
    else
        rowHeight_ = images_.normal.isNull() ? kFallbackRowHeight : images_.normal.height();
    // A negative count means one row per item. With no items, the requested count stays as it is,
    // so an empty menu still has blank rows. Example: 30 items, visibleRows 8 and a 24-pixel image
    // give 8 rows of 24.
    int rows = layout_.visibleRows;
    if (rows < 0)
        rows = count;
    else if (count > 0)
        rows = std::min(rows, count);
    rows = std::min(rows, kMaxVisibleRows);

    topArrow_ = createArrow(topDescription_);
    bottomArrow_ = createArrow(bottomDescription_);
    if (topArrow_)
        topArrow_->setControlId(kTopArrowId);
    if (bottomArrow_)
        bottomArrow_->setControlId(kBottomArrowId);
    const int topArrowHeight = topArrow_ ? topArrow_->height() : 0;
    const int bottomArrowHeight = bottomArrow_ ? bottomArrow_->height() : 0;

    const int width = images_.normal.isNull() ? kFallbackWidth : images_.normal.width();
    // Computed in 64 bits and clamped to a valid widget height. Example: yMargin 4, a 12-pixel top
    // arrow, yOffset 2 and 8 rows of 24 give firstRowTop 18 and rowsEnd 210; a 12-pixel bottom
    // arrow makes the height 222 + 4 = 226.
    const std::int64_t firstRowTop =
        std::int64_t{layout_.yMargin} + topArrowHeight + layout_.yOffset;
    const std::int64_t rowsEnd = firstRowTop + std::int64_t{rows} * rowHeight_;
    const int height = static_cast<int>(std::clamp<std::int64_t>(
        rowsEnd + bottomArrowHeight + layout_.yMargin, 0, QWIDGETSIZE_MAX));

    // Computed once per menu from the final height and row height; every row cuts its four images
    // from these, and paintEvent draws the normal one as the background.
    fitted_ = {FitRowImageHeight(images_.normal, height, rowHeight_),
               FitRowImageHeight(images_.hover, height, rowHeight_),
               FitRowImageHeight(images_.pressed, height, rowHeight_),
               FitRowImageHeight(images_.disabled, height, rowHeight_)};

    if (topArrow_)
        topArrow_->move((width - topArrow_->width()) / 2, layout_.yMargin);
    if (bottomArrow_)
        bottomArrow_->move((width - bottomArrow_->width()) / 2, static_cast<int>(rowsEnd));
    createScrollBar(rows, static_cast<int>(firstRowTop), width);
    createRows(rows, static_cast<int>(firstRowTop), width);

    if (!mask_.isNull()) {
        const QRegion outline = RegionFromMask(mask_);
        // An empty region leaves the window rectangular.
        if (!outline.isEmpty())
            setMask(outline);
    }
    resize(width, height);
    showRows(0);
}

std::unique_ptr<CBitmapBtn> CBtnMenu::createArrow(const BtnMenuArrow& arrow) {
    // A null result simply leaves that end without an arrow and adds no height. Each image is cut
    // whole, and the button is sized to the normal image.
    if (arrow.normal.empty() || arrow.menuIndex != indexInParent_)
        return nullptr;
    const QImage normal = loadedOrNone(arrow.normal);
    auto button = std::make_unique<CBitmapBtn>(documents_, this, timers_);
    button->resize(normal.size());
    button->SetImages(normal, loadedOrNone(arrow.hover), loadedOrNone(arrow.pressed),
                      loadedOrNone(arrow.disabled), 0, 0, normal.width(), normal.height());
    button->SetText(QString::fromStdU16String(arrow.text), 0);
    // While held, the arrow keeps sending ticks, which command turns into one-line scrolls.
    button->setAutoRepeat(true, kArrowRepeat);
    return button;
}

void CBtnMenu::createScrollBar(int rows, int firstRowTop, int width) {
    scrollBar_ = std::make_unique<CSkinScrollBar>(Qt::Vertical, kScrollBarId, this, timers_);
    scrollBar_->SetSkin(scrollBarSkin_);
    const int thickness = scrollBar_->CellSize();
    // Placed at the right, inside the x margin, beside the rows only: with width 120, xMargin 4
    // and a 16-pixel bar it starts at x = 100.
    scrollBar_->setGeometry(width - layout_.xMargin - thickness, firstRowTop, thickness,
                            rows * rowHeight_);
    // Shown from the start or never: the rows make room for it only now.
    scrollBar_->setVisible(static_cast<int>(items_.size()) > rows);
}

void CBtnMenu::createRows(int rows, int firstRowTop, int width) {
    rows_.clear();
    // Rows end where a shown scroll bar starts, so no caption or arrow hides under it.
    const int rowsWidth =
        width - 2 * layout_.xMargin - (scrollBar_->isVisibleTo(this) ? scrollBar_->width() : 0);
    for (int r = 0; r < rows; ++r) {
        auto row = std::make_unique<CBitmapListBtn>(documents_, this, timers_);
        const QRect place(layout_.xMargin, firstRowTop + r * rowHeight_, rowsWidth, rowHeight_);
        // With separate images each row cuts the top-left corner of the fitted images; otherwise
        // it cuts its own place, showing its slice of one image drawn for the whole menu.
        const QRect cut = separateImages_ ? QRect(QPoint(0, 0), place.size()) : place;
        row->setGeometry(place);
        row->SetImages(fitted_.normal, fitted_.hover, fitted_.pressed, fitted_.disabled, cut.left(),
                       cut.top(), cut.left() + cut.width(), cut.top() + cut.height());
        row->setControlId(r);
        row->setAlignment(kCaptionLeft);
        if (!layout_.fontFace.isEmpty()) {
            const QFont& font = row->captionFont();
            // Only the face changes; the size and weight the row already has are kept.
            row->setCaptionFont(layout_.fontFace, font.pixelSize(), font.weight());
        }
        rows_.push_back(std::move(row));
    }
}

void CBtnMenu::showRows(int top) {
    const int count = static_cast<int>(items_.size());
    const int rows = static_cast<int>(rows_.size());
    // Example: 30 items and 8 rows allow tops 0 to 22. Fewer items than rows always start at 0.
    top_ = count <= rows ? 0 : std::clamp(top, 0, count - rows);
    for (int r = 0; r < rows; ++r) {
        CBitmapListBtn& row = *rows_[static_cast<std::size_t>(r)];
        const int index = top_ + r;
        // Rows past the last item, and rows whose item has empty text, are hidden, not blanked.
        if (index >= count || items_[static_cast<std::size_t>(index)].text.empty()) {
            row.hide();
            continue;
        }
        const BMPMENUINFO& item = items_[static_cast<std::size_t>(index)];
        row.SetText(QString::fromStdU16String(item.text), layout_.textMargin,
                    layout_.numbered ? index + 1 : -1);
        // At an x other than 0 the arrow does not push the caption right.
        if (item.hasSubMenu)
            row.setRowImage(subMenuArrow_, row.width() - kSubMenuArrowInset,
                            (row.height() - subMenuArrow_.height()) / 2);
        else
            row.setRowImage(item.icon, kIconAt.x(), kIconAt.y());
        // One colour for every state, so hovering and pressing do not recolour the text.
        const std::uint32_t colour = item.darkText ? kDarkText : kLightText;
        row.setTextColours(colour, colour, colour);
        row.show();
    }
    // Positions run to the last first item, as `top` does.
    scrollBar_->SetScrollInfo({.minimum = 0, .maximum = count - 1, .page = rows, .position = top_});
}

void CBtnMenu::scroll(std::int64_t code, int position) {
    const int count = static_cast<int>(items_.size());
    const int page = static_cast<int>(rows_.size());
    // Negative when the items fit, which keeps kLineDown from moving; showRows clamps every other
    // result, including count from kScrollBottom and any thumb position.
    const int last = count - page;
    int top = top_;
    switch (code) {
    case msg::kLineUp:
        top = std::max(top - 1, 0);
        break;
    case msg::kLineDown:
        if (top < last)
            ++top;
        break;
    case msg::kPageUp:
        top = std::max(top - page, 0);
        break;
    case msg::kPageDown:
        top = std::min(top + page, last);
        break;
    case msg::kThumbPosition:
    case msg::kThumbTrack:
        top = position;
        break;
    case msg::kScrollTop:
        top = 0;
        break;
    case msg::kScrollBottom:
        top = count;
        break;
    default:
        // Unknown codes leave the rows untouched, with no refill.
        return;
    }
    showRows(top);
}

std::int64_t CBtnMenu::windowMessage(std::uint32_t message, std::int64_t wParam,
                                     std::int64_t lParam) {
    switch (message) {
    // Rows post wheel scrolls with the code in the low word and 0 above it; the scroll bar also
    // sends the thumb position in the high word.
    case msg::kVScroll:
        scroll(lowWord(wParam), highWord(wParam));
        break;
    case msg::kCommand:
        // lParam carries the sending control, which command matches by pointer.
        command(wParam, windowFromParam(lParam));
        break;
    case msg::kMouseMove:
        // The point is treated as global and mapped into this menu.
        pointerOver(pointFromParam(lParam));
        break;
    case msg::kMenuPick:
    case msg::kMenuArrow:
        // These come from an open sub-menu; a top-level menu passes them to its owner.
        relay(message, wParam, lParam);
        break;
    default:
        break;
    }
    return 0;
}

void CBtnMenu::command(std::int64_t wParam, QWidget* sender) {
    // A click, or a tick of a held arrow; right clicks mean nothing here.
    if (sender == nullptr || (wParam != msg::kAutoRepeatTick && highWord(wParam) != msg::kClicked))
        return;
    if (sender == topArrow_.get()) {
        arrowClicked(false);
        return;
    }
    if (sender == bottomArrow_.get()) {
        arrowClicked(true);
        return;
    }
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [sender](const auto& row) { return row.get() == sender; });
    if (found != rows_.end())
        pick(static_cast<int>(found - rows_.begin()));
}

void CBtnMenu::arrowClicked(bool bottom) {
    scroll(bottom ? msg::kLineDown : msg::kLineUp, 0);
    const BtnMenuArrow& arrow = bottom ? bottomDescription_ : topDescription_;
    // wParam holds this menu's index in its parent in the low word and 1 for the bottom arrow in
    // the high word; the arrow's value goes in the high word of lParam, leaving the low word 0 for
    // relay to fill.
    PostMessage(parentWidget(), msg::kMenuArrow, makeParam(word(indexInParent_), bottom ? 1 : 0),
                makeParam(0, word(arrow.value)));
}

void CBtnMenu::pick(int row) {
    const auto index = static_cast<std::size_t>(top_ + row);
    // Rows past the items and items with sub-items post nothing; for the latter, hovering opens
    // their sub-menu instead.
    if (index >= items_.size() || items_[index].hasSubMenu)
        return;
    // A sub-menu names itself in the low word, which its parent reads to add
    // its own item's value on the way to the owner; a top-level menu leaves 0.
    PostMessage(parentWidget(), msg::kMenuPick,
                makeParam(word(std::max(indexInParent_, 0)), word(static_cast<int>(index))),
                makeParam(0, word(items_[index].value)));
}

void CBtnMenu::relay(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    // Rewriting happens only while the low word of lParam is still 0. Example: a sub-menu under
    // item 3 (value 70) picks its item 5 (value 9) and posts wParam (3, 5) and lParam (0, 9). This
    // menu turns them into wParam (5, 3) and lParam (9, 70) before posting on.
    if (lowWord(lParam) == 0) {
        const std::size_t item = lowWord(wParam);
        const std::int32_t value = item < items_.size() ? items_[item].value : 0;
        wParam = makeParam(highWord(wParam), lowWord(wParam));
        lParam = makeParam(highWord(lParam), word(value));
    }
    PostMessage(parentWidget(), message, wParam, lParam);
}

void CBtnMenu::pointerOver(QPoint global) {
    const QPoint at = mapFromGlobal(global);
    // The first shown row under the point wins; a point outside every row changes nothing, so an
    // open sub-menu stays open.
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (!rows_[r]->isHidden() && rows_[r]->geometry().contains(at)) {
            hoverRow(static_cast<int>(r));
            return;
        }
    }
}

void CBtnMenu::hoverRow(int row) {
    const int item = top_ + row;
    // Hovering the item whose sub-menu is open keeps it open; any other row closes it first.
    if (subMenu_ && subMenuItem_ != item)
        closeSubMenu();
    if (item < static_cast<int>(items_.size())) {
        const BMPMENUINFO& info = items_[static_cast<std::size_t>(item)];
        if (info.hasSubMenu && !info.subMenuOpen)
            openSubMenu(item, row);
    }
}

void CBtnMenu::closeSubMenu() {
    // Clearing the marker lets hoverRow open that item again later.
    if (subMenuItem_ >= 0 && subMenuItem_ < static_cast<int>(items_.size()))
        items_[static_cast<std::size_t>(subMenuItem_)].subMenuOpen = false;
    // Destroying the child menu also destroys any sub-menus it has open.
    subMenu_.reset();
    subMenuItem_ = -1;
}

void CBtnMenu::openSubMenu(int item, int row) {
    BMPMENUINFO& info = items_[static_cast<std::size_t>(item)];
    // The item's index becomes the sub-menu's indexInParent_, which its picks and arrows report,
    // and which selects the arrow descriptions it shows.
    auto menu = std::make_unique<CBtnMenu>(documents_, this, info.subItems, item, timers_);
    const RowImageNames& names = subMenuNames_;
    menu->SetRowImages(names.normal, names.hover, names.pressed, names.disabled, names.mask,
                       names.separateImages);
    menu->SetArrowButtons(topDescription_, bottomDescription_);
    menu->SetSubMenuArrow(subMenuArrow_);
    menu->SetScrollBarSkin(scrollBarSkin_);
    menu->SetMenuLayout(layout_);
    // Open runs before placement, so the sub-menu's size, visible rows and row height are known.
    menu->Open();

    const QRect here(mapToGlobal(QPoint(0, 0)), size());
    const int rowTop = mapToGlobal(rows_[static_cast<std::size_t>(row)]->pos()).y();
    const QScreen* display = screen();
    // Without a screen, a very large area stands in, so placement is not bounded by any display.
    const QRect screenArea = display ? display->geometry()
                                     : QRect(0, 0, std::numeric_limits<int>::max() / 2,
                                             std::numeric_limits<int>::max() / 2);
    menu->move(PlaceSubMenu(here, rowTop, menu->size(), menu->visibleRows() * menu->rowHeight(),
                            screenArea));
    info.subMenuOpen = true;
    subMenuItem_ = item;
    subMenu_ = std::move(menu);
    subMenu_->show();
}

void CBtnMenu::paintEvent(QPaintEvent* /*event*/) {
    // Nothing is painted before Open fits the images, or when no normal row image loaded; the rows
    // paint over this background.
    if (fitted_.normal.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, fitted_.normal);
}

} // namespace vornik
