#pragma once

#include "controls/SliderTrack.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

namespace vornik {

// The images a slider is drawn from; any of them may be null.
struct SliderImages {
    QImage background; // stretched over the whole slider
    QImage filled;     // shown from the left edge up to the thumb's centre
    QImage thumb;
    QImage thumbHover;
    QImage thumbDisabled;
};

// A horizontal slider drawn from images. It never moves its own thumb: it
// posts the value the user points at to its owner (its parent window) as
// kSliderChanged (value, identifier), and the owner sets the position when it
// accepts the value.
class CPngHSliderBar final : public QWidget {
    Q_OBJECT

public:
    // `owner` is the parent window; `id` travels as the notification's second parameter.
    CPngHSliderBar(QWidget* owner, std::int64_t id);

    void SetImages(SliderImages images);
    void SetThumbSize(int width, int height);
    void SetRange(int minimum, int maximum);
    void SetPos(int position);
    [[nodiscard]] int GetPos() const { return position_; }
    [[nodiscard]] int minimum() const { return minimum_; }
    [[nodiscard]] int maximum() const { return maximum_; }
    // Asks the owner for a value within the range, as pointing at it would.
    void RequestValue(int value);
    // The thumb row: along the top edge, or (by default) along the bottom.
    void SetThumbAtTop(bool atTop);
    // Places the slider at a rectangle of its owner's client area.
    void SetSliderRect(const QRect& rect);

    // The value for a pointer at `ownerX`, in the owner's client coordinates.
    [[nodiscard]] int ValueAt(int ownerX) const;
    // The thumb in the slider's own coordinates; empty for an empty range.
    [[nodiscard]] QRect ThumbRect() const;
    [[nodiscard]] bool IsHover() const { return hover_; }
    [[nodiscard]] bool IsDragging() const { return dragging_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] SliderTrack track() const;
    [[nodiscard]] int ownerX(const QMouseEvent& event) const;
    [[nodiscard]] const QImage& thumbImage() const;
    void setHover(bool hover);

    SliderImages images_;
    std::int64_t id_ = 0;
    int thumbWidth_ = 0;
    int thumbHeight_ = 0;
    int minimum_ = 0;
    int maximum_ = 0;
    int position_ = 0;
    bool thumbAtTop_ = false;
    bool hover_ = false;
    bool dragging_ = false;
};

} // namespace vornik
