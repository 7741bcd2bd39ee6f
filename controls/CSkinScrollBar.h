#pragma once

#include "controls/ControlTimers.h"
#include "controls/ScrollBarLayout.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace vornik {

// A scroll bar drawn from one skin bitmap of square cells, s = bitmap width
// / 9 wide: columns 0 up arrow, 1 down arrow, 2 thumb, 3 track for vertical
// bars, 4 to 7 the same for horizontal ones; one row of cells per state
// (0 normal, 1 hover, 2 pressed, 3 disabled when the bitmap has it).
//
// It reports to its parent as the native bars do: SendMessage of kVScroll or
// kHScroll with the scroll code in the low word of wParam (the position in
// the high word for thumb track and thumb position) and the bar itself as
// lParam. The parent moves the bar (SetScrollPos) when it accepts a scroll.
class CSkinScrollBar final : public QWidget {
    Q_OBJECT

public:
    // Held arrows and pages repeat after this, then at the second pace.
    static constexpr std::chrono::milliseconds kRepeatDelay{500};
    static constexpr std::chrono::milliseconds kRepeatInterval{100};

    CSkinScrollBar(Qt::Orientation orientation, int id, QWidget* parent,
                   TimerFactory& timers = eventLoopTimers());
    ~CSkinScrollBar() override;

    // A null bitmap, or one narrower than nine cells, detaches the skin: the
    // bar then draws nothing.
    void SetSkin(const QImage& skin);
    // The cell size s: 16 until a skin is attached.
    [[nodiscard]] int CellSize() const { return cellSize_; }
    [[nodiscard]] Qt::Orientation Orientation() const { return orientation_; }
    [[nodiscard]] int controlId() const { return id_; }

    // The page is kept within the range and the position within its reach.
    void SetScrollInfo(const ScrollInfo& info);
    [[nodiscard]] ScrollInfo GetScrollInfo() const { return info_; }
    void SetScrollPos(int position);
    [[nodiscard]] int GetScrollPos() const { return info_.position; }
    // Where the dragged thumb is, or -1 when it is not being dragged.
    [[nodiscard]] int TrackPosition() const { return trackPosition_; }
    [[nodiscard]] bool IsDragging() const { return dragging_; }

    [[nodiscard]] ScrollBarLayout Layout() const;
    [[nodiscard]] ScrollBarPart PartAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] bool vertical() const { return orientation_ == Qt::Vertical; }
    [[nodiscard]] int along(QPointF point) const;
    [[nodiscard]] int lengthOfBar() const;
    [[nodiscard]] QRect partRect(int start, int length) const;
    [[nodiscard]] QRect cell(int column, int row) const;
    [[nodiscard]] int stateRow(bool pressed, bool hovered) const;
    void drawCell(QPainter& painter, int column, int row, int start, int length) const;
    void tileCell(QPainter& painter, QRect source, int start, int length) const;
    void drawThumb(QPainter& painter, int row, const ScrollBarLayout& layout) const;
    [[nodiscard]] int trackPositionAt(int along) const;
    void sendScroll(std::int64_t code, int position);
    void repeat();
    void stopRepeating();

    Qt::Orientation orientation_ = Qt::Vertical;
    int id_ = 0;
    QImage skin_;
    int cellSize_ = 16;
    ScrollInfo info_;
    int trackPosition_ = -1;
    bool dragging_ = false;
    ScrollBarPart pressed_ = ScrollBarPart::None;
    ScrollBarPart hovered_ = ScrollBarPart::None;
    int pointer_ = 0;        // along the bar, while the button is held
    int dragStart_ = 0;      // pointer along the bar when the thumb was taken
    int dragThumbStart_ = 0; // the thumb's start at that moment
    std::unique_ptr<ControlTimer> repeatTimer_;
    bool repeating_ = false; // the first delay is over
};

} // namespace vornik
