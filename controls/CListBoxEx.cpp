/*
 * A QListWidget whose items each carry a 64-bit value under Qt::UserRole. A private delegate draws
 * the items: it highlights either the hovered row (hover mode) or the selected or focused one,
 * draws an icon looked up from the item's value, and elides the text. The list tracks the hovered
 * index from mouse moves and presses, uses it for highlight and tooltips, and forgets it when rows
 * are removed. It posts button-down and right-click notices to its parent or to a chosen window,
 * and can ignore mouse input. It forwards every key event to an edit window, and when the focus
 * leaves it hides the drop-down it sits in and sends that drop-down Cancel.
 */
#include "controls/CListBoxEx.h"

#include "controls/ControlMessages.h"
#include "controls/FocusMark.h"
#include "controls/MessageWindow.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vornik {

namespace {

// Each item's value is stored under this role; GetItemData, SetItemData and the delegate's icon
// lookup all use it.
constexpr int kValueRole = Qt::UserRole;
// Grid lines lie under each row, down to these depths.
constexpr QColor kGridColour(0x68, 0x68, 0x68);
// The first line lies on the last pixel row of the first item, and each further line kItemHeight
// below the one before. A line is drawn only while its depth is at most the chosen end.
constexpr int kFirstGridLine = CListBoxEx::kItemHeight - 1;
constexpr int kShortGridEnd = 103;
constexpr int kLongGridEnd = 434;
// The id of a dialog's Cancel button, sent as the command of a closing pop-up.
constexpr std::int64_t kCancelCommand = 2;

// Draws one item by the list's rules.
class ListItemDelegate final : public QAbstractItemDelegate {
public:
    // Parented to the list, so Qt deletes it with the list.
    explicit ListItemDelegate(CListBoxEx& list)
        : QAbstractItemDelegate(&list)
        , list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect item = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
        // In hover mode only the hovered row gets the highlight background, and selection is
        // ignored. Otherwise a selected or focused row gets it.
        const bool highlighted = list_.HoverMode()
                                     ? index.row() == list_.HoveredIndex()
                                     : selected || (option.state & QStyle::State_HasFocus);
        painter->fillRect(
            item, option.palette.brush(group, highlighted ? QPalette::Highlight : QPalette::Base));

        // Text starts at kTextIndent when indenting is on. An icon replaces that with
        // kIconTextIndent either way.
        int indent = list_.Indent() ? CListBoxEx::kTextIndent : 0;
        const QImage icon = list_.IconOf(index.data(kValueRole).toLongLong());
        if (!icon.isNull()) {
            // Centres the icon vertically: for a row 4 pixels taller than kIconSize, the icon sits
            // 2 pixels below the row's top.
            const int top = item.top() + (item.height() - CListBoxEx::kIconSize) / 2;
            painter->drawImage(QRect(item.left() + CListBoxEx::kIconX, top, CListBoxEx::kIconSize,
                                     CListBoxEx::kIconSize),
                               icon);
            indent = CListBoxEx::kIconTextIndent;
        }

        // The text colour follows selection only, not hover. Disabled items use the Dark role.
        const QPalette::ColorRole textRole = selected  ? QPalette::HighlightedText
                                             : enabled ? QPalette::WindowText
                                                       : QPalette::Dark;
        painter->setPen(option.palette.color(group, textRole));
        painter->setFont(option.font);
        const QRect textArea = item.adjusted(indent, 0, 0, 0);
        // Text too wide for the area left after the indent is cut with an ellipsis at the right.
        const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                           Qt::ElideRight, textArea.width());
        painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        // The width always reserves kIconTextIndent, icon or not, and the height is always
        // kItemHeight.
        return {CListBoxEx::kIconTextIndent + option.fontMetrics.horizontalAdvance(text),
                CListBoxEx::kItemHeight};
    }

private:
    CListBoxEx& list_;
};

// Black is the icons' transparent colour.
QImage withBlackTransparent(const QImage& icon) {
    // ARGB32 makes each pixel one QRgb that scanLine lets the loop edit in place.
    QImage image = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Any pixel whose red, green and blue are all zero becomes fully transparent, whatever
            // its alpha.
            if ((row[x] & 0xFFFFFF) == 0)
                row[x] = 0;
        }
    }
    return image;
}

// Only Popup and Tool windows count as drop-downs; focusOutEvent leaves any other window alone.
bool isDropDown(const QWidget& window) {
    return window.windowType() == Qt::Popup || window.windowType() == Qt::Tool;
}

} // namespace

CListBoxEx::CListBoxEx(QWidget* parent)
    : QListWidget(parent) {
    setItemDelegate(new ListItemDelegate(*this));
    // Every row is kItemHeight high, so uniform sizes hold.
    setUniformItemSizes(true);
    setSpacing(0);
    // Tracking sends moves without a pressed button, which keeps the hover current.
    viewport()->setMouseTracking(true);
    // A hovered index past the last item would light up the next item added there.
    const auto forgetGoneHover = [this] {
        if (hovered_ >= count())
            hovered_ = -1;
    };
    // The connections are kept so the destructor can cut them.
    modelWatches_[0] = connect(model(), &QAbstractItemModel::rowsRemoved, this, forgetGoneHover);
    modelWatches_[1] = connect(model(), &QAbstractItemModel::modelReset, this, forgetGoneHover);
}

CListBoxEx::~CListBoxEx() {
    // The base classes empty the model after this part of the list is gone.
    for (const QMetaObject::Connection& watch : modelWatches_)
        disconnect(watch);
}

int CListBoxEx::AppendItem(const QString& text, std::int64_t value) {
    return InsertItem(count(), text, value);
}

int CListBoxEx::InsertItem(int index, const QString& text, std::int64_t value) {
    // A negative index or one past the end appends. The return value is the index actually used.
    if (index < 0 || index > count())
        index = count();
    auto* item = new QListWidgetItem(text);
    item->setData(kValueRole, QVariant::fromValue<qlonglong>(value));
    insertItem(index, item);
    return index;
}

void CListBoxEx::DeleteItem(int index) {
    // takeItem gives null for an index with no item, and deleting null does nothing.
    delete takeItem(index);
}

void CListBoxEx::SetCurSel(int index) {
    setCurrentRow(index);
}

std::int64_t CListBoxEx::GetItemData(int index) const {
    const QListWidgetItem* entry = item(index);
    // -1 means there is no item at that index; an item whose stored value is -1 reads the same.
    return entry ? entry->data(kValueRole).toLongLong() : -1;
}

void CListBoxEx::SetItemData(int index, std::int64_t value) {
    if (QListWidgetItem* entry = item(index))
        entry->setData(kValueRole, QVariant::fromValue<qlonglong>(value));
}

void CListBoxEx::SetHoverMode(bool hover) {
    hoverMode_ = hover;
    // Every row's highlight rule changes, so the whole viewport is repainted.
    viewport()->update();
}

void CListBoxEx::SetGridStyle(int style) {
    gridStyle_ = style;
    viewport()->update();
}

void CListBoxEx::SetIndent(bool indent) {
    indent_ = indent;
    viewport()->update();
}

void CListBoxEx::SetIconProvider(std::function<QImage(std::int64_t)> provider) {
    iconProvider_ = std::move(provider);
    viewport()->update();
}

void CListBoxEx::SetBackgroundBrush(const QBrush& brush) {
    // The disabled look keeps its own background.
    QPalette colours = palette();
    // Only the Active and Inactive groups change.
    colours.setBrush(QPalette::Active, QPalette::Base, brush);
    colours.setBrush(QPalette::Inactive, QPalette::Base, brush);
    setPalette(colours);
}

void CListBoxEx::SetInputDisabled(bool disabled) {
    inputDisabled_ = disabled;
}

void CListBoxEx::SetRightClickSelect(bool on, QWidget* notifyWindow) {
    rightClickSelect_ = on;
    notifyWindow_ = notifyWindow;
}

void CListBoxEx::SetKeepOpen(bool keepOpen) {
    keepOpen_ = keepOpen;
}

void CListBoxEx::SetEditWindow(QWidget* edit) {
    editWindow_ = edit;
}

QImage CListBoxEx::IconOf(std::int64_t value) const {
    // The two sentinel values, or no provider, give no icon without calling the provider.
    if (value == kNoIcon || value == kIconNotDrawn || !iconProvider_)
        return {};
    const QImage icon = iconProvider_(value);
    // Runs for each item on each paint, returning a fresh copy with black made transparent.
    return icon.isNull() ? QImage() : withBlackTransparent(icon);
}

void CListBoxEx::updateItem(int index) {
    // An index with no item, including -1, repaints nothing.
    if (QListWidgetItem* entry = item(index))
        viewport()->update(visualItemRect(entry));
}

void CListBoxEx::setHovered(int index) {
    // Moving within the same row neither repaints nor resets the tooltip.
    if (index == hovered_)
        return;
    const int old = hovered_;
    hovered_ = index;
    // The old row and the new row are both repainted, so the highlight moves.
    updateItem(old);
    updateItem(index);
    if (const QListWidgetItem* entry = item(index))
        viewport()->setToolTip(entry->text());
}

void CListBoxEx::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(viewport());
        DrawFocusMark(painter, viewport()->rect());
    }
    // Any other grid style draws no lines.
    const int end = gridStyle_ == kShortGrid  ? kShortGridEnd
                    : gridStyle_ == kLongGrid ? kLongGridEnd
                                              : -1;
    if (end < 0)
        return;
    QPainter painter(viewport());
    painter.setPen(kGridColour);
    for (int y = kFirstGridLine; y <= end; y += kItemHeight)
        painter.drawLine(0, y, viewport()->width() - 1, y);
}

bool CListBoxEx::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        pointerInside_ = true;
        break;
    case QEvent::Leave:
        pointerInside_ = false;
        break;
    case QEvent::ToolTip: {
        // The tooltip is the text of the item under the pointer.
        const auto* help = static_cast<QHelpEvent*>(event);
        // item(-1) is null, so with no hovered row any shown tooltip is hidden. Returning true
        // keeps the base from showing a tooltip of its own.
        if (const QListWidgetItem* entry = item(hovered_))
            QToolTip::showText(help->globalPos(), entry->text(), viewport(), visualItemRect(entry));
        else
            QToolTip::hideText();
        return true;
    }
    default:
        break;
    }
    return QListWidget::viewportEvent(event);
}

void CListBoxEx::mouseMoveEvent(QMouseEvent* event) {
    pointerInside_ = true;
    // Over empty space indexAt gives row -1, which clears the hover.
    setHovered(indexAt(event->position().toPoint()).row());
    QListWidget::mouseMoveEvent(event);
}

void CListBoxEx::mousePressEvent(QMouseEvent* event) {
    // Disabled input swallows presses before the base sees them, so the selection stays as it is.
    if (inputDisabled_)
        return event->accept();
    if (event->button() == Qt::RightButton)
        return event->accept(); // only a release selects, and only with the switch on
    if (event->button() == Qt::LeftButton) {
        setHovered(indexAt(event->position().toPoint()).row());
        // (row, 0) is posted only for a press on an item. The base then handles the press, so the
        // selection follows.
        if (hovered_ >= 0)
            PostMessage(parentWidget(), msg::kListButtonDown, hovered_, 0);
    }
    QListWidget::mousePressEvent(event);
}

void CListBoxEx::mouseReleaseEvent(QMouseEvent* event) {
    if (inputDisabled_)
        return event->accept();
    // Only right-button releases are handled here; all others go to the base.
    if (event->button() != Qt::RightButton)
        return QListWidget::mouseReleaseEvent(event);
    event->accept();
    const int index = indexAt(event->position().toPoint()).row();
    // With the switch off, or a release over empty space, the release is only accepted.
    if (!rightClickSelect_ || index < 0)
        return;
    setCurrentRow(index);
    const std::int64_t value = GetItemData(index);
    // Without a notify window the parent gets (row, 0) for any item. With one it gets (row,
    // value), but only when the value is not -1.
    if (!notifyWindow_)
        PostMessage(parentWidget(), msg::kListRightClick, index, 0);
    else if (value != -1)
        PostMessage(notifyWindow_, msg::kListRightClick, index, value);
}

void CListBoxEx::mouseDoubleClickEvent(QMouseEvent* event) {
    // Double clicks are swallowed too while input is disabled.
    if (inputDisabled_)
        return event->accept();
    QListWidget::mouseDoubleClickEvent(event);
}

void CListBoxEx::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    // The list's window stays open when keepOpen_ is set or when the focus left for a pop-up.
    if (keepOpen_ || event->reason() == Qt::PopupFocusReason)
        return;
    QWidget* popUp = window();
    // A list that is its own window, or that sits in a window that is not a drop-down, does
    // nothing more.
    if (popUp == this || !isDropDown(*popUp))
        return;
    // The drop-down is hidden before its owner gets kCommand with the Cancel id and the list as
    // lParam.
    popUp->hide();
    SendMessage(popUp, msg::kCommand, kCancelCommand, windowParam(this));
}

void CListBoxEx::keyPressEvent(QKeyEvent* event) {
    // The base never sees key presses, so the list's own keyboard navigation is off. Keys are
    // accepted even without an edit window.
    if (editWindow_)
        QCoreApplication::sendEvent(editWindow_, event);
    event->accept();
}

void CListBoxEx::keyReleaseEvent(QKeyEvent* event) {
    // Releases are handled the same way: sent to the edit window when there is one, and never
    // passed to the base.
    if (editWindow_)
        QCoreApplication::sendEvent(editWindow_, event);
    event->accept();
}

} // namespace vornik
