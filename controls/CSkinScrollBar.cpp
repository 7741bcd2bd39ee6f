/*
 * Draws a scroll bar from a skin image and reports the user's actions to its parent as kVScroll or
 * kHScroll messages. The skin holds square cells, kColumns across, with the vertical bar's up,
 * down, thumb and track cells followed by the horizontal bar's, and one row of cells per state.
 * LayOutScrollBar decides where arrows, track and thumb lie along the bar. Pressing an arrow or
 * page area sends one scroll at once and, on a vertical bar only, arms the repeat timer. Dragging
 * the thumb sends kThumbTrack while it moves and kThumbPosition on release. Meanwhile the layout
 * uses trackPosition_, so the thumb follows the pointer.
 */
#include "controls/CSkinScrollBar.h"

#include "controls/ControlMessages.h"
#include "controls/MessageWindow.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vornik {

namespace {

// The cell size is the skin's width divided by this: a 144-pixel-wide skin gives 16-pixel cells.
constexpr int kColumns = 9;
constexpr int kDefaultCellSize = 16;
// Skin columns: the horizontal cells follow the four vertical ones.
constexpr int kUpColumn = 0;
constexpr int kDownColumn = 1;
constexpr int kThumbColumn = 2;
constexpr int kTrackColumn = 3;
// Example: with 16-pixel cells the horizontal thumb cell starts at x (4 + 2) * 16 = 96.
constexpr int kHorizontalColumns = 4;
// Skin rows, one per state.
constexpr int kNormalRow = 0;
constexpr int kHoverRow = 1;
constexpr int kPressedRow = 2;
constexpr int kDisabledRow = 3;
// The thumb's ends are kept as drawn; only its middle stretches by tiling.
constexpr int kThumbCap = 6;

std::int64_t codeOf(ScrollBarPart part) {
    switch (part) {
    case ScrollBarPart::UpArrow:
        return msg::kLineUp;
    case ScrollBarPart::DownArrow:
        return msg::kLineDown;
    case ScrollBarPart::PageUp:
        return msg::kPageUp;
    case ScrollBarPart::PageDown:
        return msg::kPageDown;
    default:
        return -1;
    }
}

bool isArrow(ScrollBarPart part) {
    return part == ScrollBarPart::UpArrow || part == ScrollBarPart::DownArrow;
}

} // namespace

CSkinScrollBar::CSkinScrollBar(Qt::Orientation orientation, int id, QWidget* parent,
                               TimerFactory& timers)
    : QWidget(parent)
    , orientation_(orientation)
    , id_(id)
    , repeatTimer_(timers.create([this] { repeat(); })) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground); // every pixel comes from the skin
}

CSkinScrollBar::~CSkinScrollBar() = default;

void CSkinScrollBar::SetSkin(const QImage& skin) {
    // A null skin, or one narrower than one pixel per column, leaves the bar undrawn while the
    // layout still uses 16-pixel cells.
    if (skin.isNull() || skin.width() < kColumns) {
        skin_ = QImage();
        cellSize_ = kDefaultCellSize;
    } else {
        skin_ = skin;
        cellSize_ = skin.width() / kColumns;
    }
    update();
}

void CSkinScrollBar::SetScrollInfo(const ScrollInfo& info) {
    const ScrollInfo clamped = ClampScrollInfo(info);
    // The clamped values are compared with the stored ones, so setting the same values again
    // causes no repaint.
    if (clamped == info_)
        return;
    info_ = clamped;
    update();
}

void CSkinScrollBar::SetScrollPos(int position) {
    ScrollInfo info = info_;
    info.position = position;
    SetScrollInfo(info);
}

int CSkinScrollBar::lengthOfBar() const {
    return vertical() ? height() : width();
}

int CSkinScrollBar::along(QPointF point) const {
    return vertical() ? point.toPoint().y() : point.toPoint().x();
}

ScrollBarLayout CSkinScrollBar::Layout() const {
    return LayOutScrollBar(lengthOfBar(), cellSize_, info_, dragging_ ? trackPosition_ : -1);
}

ScrollBarPart CSkinScrollBar::PartAt(QPoint point) const {
    if (!rect().contains(point))
        return ScrollBarPart::None;
    return Layout().partAt(along(point));
}

QRect CSkinScrollBar::partRect(int start, int length) const {
    return vertical() ? QRect(0, start, width(), length) : QRect(start, 0, length, height());
}

QRect CSkinScrollBar::cell(int column, int row) const {
    // Example: 16-pixel cells on a 32-pixel-high skin give two rows, so the pressed and disabled
    // states draw with the normal row.
    const int rows = skin_.height() / cellSize_;
    if (row >= rows)
        row = kNormalRow; // the skin has no look of its own for this state
    const int first = vertical() ? 0 : kHorizontalColumns;
    return {(first + column) * cellSize_, row * cellSize_, cellSize_, cellSize_};
}

int CSkinScrollBar::stateRow(bool pressed, bool hovered) const {
    if (!isEnabled())
        return kDisabledRow;
    if (pressed)
        return kPressedRow;
    return hovered ? kHoverRow : kNormalRow;
}

void CSkinScrollBar::drawCell(QPainter& painter, int column, int row, int start, int length) const {
    if (length > 0)
        painter.drawImage(partRect(start, length), skin_, cell(column, row));
}

// Repeats `source` along the bar from `start` for `length` pixels; across the
// bar the cell is stretched to the bar's thickness.
void CSkinScrollBar::tileCell(QPainter& painter, QRect source, int start, int length) const {
    // Each copy is the source's length along the bar, and the last one is cut short: a 4-pixel
    // source over 10 pixels draws 4, 4 and 2. A run of zero or negative length draws nothing.
    const int step = vertical() ? source.height() : source.width();
    if (step <= 0)
        return;
    for (int at = start; at < start + length; at += step) {
        const int piece = std::min(step, start + length - at);
        QRect from = source;
        if (vertical())
            from.setHeight(piece);
        else
            from.setWidth(piece);
        painter.drawImage(partRect(at, piece), skin_, from);
    }
}

void CSkinScrollBar::drawThumb(QPainter& painter, int row, const ScrollBarLayout& layout) const {
    const QRect whole = cell(kThumbColumn, row);
    // Each cap is at most half a cell, and the middle keeps at least one pixel: 16-pixel cells
    // give 6-pixel caps around a 4-pixel middle at offset 6.
    const int cap = std::min(kThumbCap, cellSize_ / 2);
    const int middle = std::max(cellSize_ - 2 * cap, 1);
    // Pieces of the cell along the bar: first cap, middle, last cap.
    const auto piece = [&](int offset, int length) {
        return vertical() ? QRect(whole.x(), whole.y() + offset, whole.width(), length)
                          : QRect(whole.x() + offset, whole.y(), length, whole.height());
    };
    const int start = layout.thumbStart;
    const int end = layout.thumbEnd();
    // Example: a 40-pixel thumb from 100 tiles its middle over 106 to 134, with caps over 100 to
    // 106 and 134 to 140. The caps are drawn after the middle, and a thumb shorter than two caps
    // gets only its caps, overlapping.
    tileCell(painter, piece(std::min(cap, cellSize_ - 1), middle), start + cap,
             end - start - 2 * cap);
    painter.drawImage(partRect(start, cap), skin_, piece(0, cap));
    painter.drawImage(partRect(end - cap, cap), skin_, piece(cellSize_ - cap, cap));
}

void CSkinScrollBar::paintEvent(QPaintEvent*) {
    if (skin_.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    const ScrollBarLayout layout = Layout();
    const auto arrowRow = [&](ScrollBarPart part) {
        return stateRow(pressed_ == part, hovered_ == part);
    };
    // Drawn from one end to the other: up arrow, the track between the arrows, the thumb over the
    // track, then the down arrow.
    drawCell(painter, kUpColumn, arrowRow(ScrollBarPart::UpArrow), 0, layout.arrow);
    // The track has no hover or pressed look, but stateRow(false, false) still picks the disabled
    // row.
    tileCell(painter, cell(kTrackColumn, stateRow(false, false)), layout.arrow,
             layout.length - 2 * layout.arrow);
    if (layout.thumbLength > 0)
        drawThumb(painter, stateRow(dragging_, hovered_ == ScrollBarPart::Thumb), layout);
    drawCell(painter, kDownColumn, arrowRow(ScrollBarPart::DownArrow), layout.length - layout.arrow,
             layout.arrow);
}

void CSkinScrollBar::sendScroll(std::int64_t code, int position) {
    const auto message = vertical() ? msg::kVScroll : msg::kHScroll;
    // Code and position are each cut to 16 bits before packing, and the bar's own window goes as
    // the second parameter.
    const auto wParam =
        makeParam(static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(position));
    SendMessage(parentWidget(), message, wParam, windowParam(this));
}

int CSkinScrollBar::trackPositionAt(int pointer) const {
    const ScrollInfo info = info_;
    // The layout comes from info_ without the track position, so free space and thumb length stay
    // fixed during the drag.
    const ScrollBarLayout layout = LayOutScrollBar(lengthOfBar(), cellSize_, info);
    const int free = layout.length - 2 * layout.arrow - layout.thumbLength;
    // 64-bit so that offset * room below cannot overflow.
    const std::int64_t room = GreatestScrollPosition(info) - std::int64_t{info.minimum};
    if (free <= 0 || room <= 0)
        return info.minimum;
    // Example: a bar 200 long with 16-pixel arrows and a 48-pixel thumb leaves free 120. With room
    // 60, a thumb pressed at 46 and dragged 30 pixels gives offset 60 and position minimum + (60 *
    // 60 + 60) / 120, which is minimum + 30.
    const int offset = std::clamp(dragThumbStart_ + pointer - dragStart_ - layout.arrow, 0, free);
    // The nearest position to where the thumb's start has been dragged.
    return info.minimum + static_cast<int>((offset * room + free / 2) / free);
}

void CSkinScrollBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Qt keeps the pointer with this widget while the button is held.
    pointer_ = along(event->position());
    // pointer_ is kept so repeat can tell when the thumb has reached a held page area.
    const ScrollBarPart part = PartAt(event->position().toPoint());
    if (part == ScrollBarPart::Thumb) {
        dragging_ = true;
        dragStart_ = pointer_;
        dragThumbStart_ = Layout().thumbStart;
        // The drag starts from the current position, so the thumb does not jump on press.
        trackPosition_ = info_.position;
        update();
        return;
    }
    if (part == ScrollBarPart::None || (!vertical() && !isArrow(part)))
        return; // horizontal bars act on their arrows only
    pressed_ = part;
    update();
    // One scroll goes out at once on press, and the timer only adds the repeats.
    sendScroll(codeOf(part), 0);
    if (vertical()) {
        // With repeating_ false, the first timer shot restarts the timer at kRepeatInterval
        // instead of kRepeatDelay.
        repeating_ = false;
        repeatTimer_->start(kRepeatDelay);
    }
}

void CSkinScrollBar::repeat() {
    if (!repeating_) {
        repeating_ = true;
        repeatTimer_->start(kRepeatInterval);
    }
    // A held page part stops once the thumb has reached the pointer.
    const bool done = [&] {
        switch (pressed_) {
        case ScrollBarPart::UpArrow:
            return info_.position <= info_.minimum;
        case ScrollBarPart::DownArrow:
            return info_.position >= GreatestScrollPosition(info_);
        case ScrollBarPart::PageUp:
        case ScrollBarPart::PageDown:
            return Layout().partAt(pointer_) != pressed_;
        default:
            return true;
        }
    }();
    // Stopping leaves pressed_ set, so the part keeps its pressed look until the release.
    if (done)
        return repeatTimer_->stop();
    sendScroll(codeOf(pressed_), 0);
}

void CSkinScrollBar::stopRepeating() {
    repeatTimer_->stop();
    repeating_ = false;
}

void CSkinScrollBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // pointer_ follows the pointer only while the left button is held, which is when repeat reads
    // it.
    if (event->buttons() & Qt::LeftButton)
        pointer_ = along(point);
    if (dragging_) {
        // kThumbTrack goes out only when the rounded position changes, not for every pixel moved.
        if (const int track = trackPositionAt(pointer_); track != trackPosition_) {
            trackPosition_ = track;
            update();
            sendScroll(msg::kThumbTrack, track);
        }
        return;
    }
    // Hover is tracked only outside a drag, and repaints only when the part under the pointer
    // changes.
    if (const ScrollBarPart part = PartAt(point); part != hovered_) {
        hovered_ = part;
        update();
    }
}

void CSkinScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    stopRepeating();
    pressed_ = ScrollBarPart::None;
    if (dragging_) {
        const int track = trackPosition_;
        // dragging_ is cleared only after this send, so while kThumbPosition is handled, Layout()
        // still places the thumb at the tracked position.
        sendScroll(msg::kThumbPosition, track);
        dragging_ = false;
        trackPosition_ = -1;
    }
    update();
}

void CSkinScrollBar::leaveEvent(QEvent* event) {
    if (hovered_ != ScrollBarPart::None) {
        hovered_ = ScrollBarPart::None;
        update();
    }
    QWidget::leaveEvent(event);
}

void CSkinScrollBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // A bar disabled under a held button lets go of it.
        stopRepeating();
        pressed_ = ScrollBarPart::None;
        dragging_ = false;
        trackPosition_ = -1;
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace vornik
