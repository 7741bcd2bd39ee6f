/*
 * Draws a horizontal slider from images and turns pointer drags into value requests posted to its
 * parent, never moving the thumb itself. The value under the pointer comes from SliderValueAt over
 * a track given in the parent's coordinates, so ownerX converts event positions first. The thumb
 * is placed by SliderThumbX from position_, which only SetPos changes. A left press starts a drag,
 * each move posts a changed value, and the release posts the final one.
 */
#include "controls/CPngHSliderBar.h"

#include "controls/ControlMessages.h"
#include "controls/MessageWindow.h"
#include "controls/SliderAccessible.h"

#include <QMouseEvent>
#include <QPainter>

namespace vornik {

CPngHSliderBar::CPngHSliderBar(QWidget* owner, std::int64_t id)
    : QWidget(owner)
    , id_(id) {
    setMouseTracking(true); // hover follows the pointer without a button held
    // Every pixel comes from the images: the owner's background shows where they leave gaps.
    setAttribute(Qt::WA_NoSystemBackground);
    InstallSliderAccessibility();
}

void CPngHSliderBar::SetImages(SliderImages images) {
    images_ = std::move(images);
    update();
}

void CPngHSliderBar::SetThumbSize(int width, int height) {
    thumbWidth_ = std::max(width, 0);
    thumbHeight_ = std::max(height, 0);
    update();
}

void CPngHSliderBar::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    update();
}

void CPngHSliderBar::SetPos(int position) {
    position_ = position;
    update();
}

void CPngHSliderBar::SetThumbAtTop(bool atTop) {
    thumbAtTop_ = atTop;
    update();
}

void CPngHSliderBar::SetSliderRect(const QRect& rect) {
    setGeometry(rect);
}

SliderTrack CPngHSliderBar::track() const {
    // The track spans the slider's place in its owner, matching the owner coordinates that ValueAt
    // receives.
    return {x(), x() + width(), thumbWidth_, minimum_, maximum_};
}

int CPngHSliderBar::ValueAt(int ownerX) const {
    return SliderValueAt(track(), ownerX);
}

QRect CPngHSliderBar::ThumbRect() const {
    if (maximum_ <= minimum_)
        return {};
    // Example: with height 20 and thumb height 12, the bottom-row thumb has its top at 8.
    const int top = thumbAtTop_ ? 0 : height() - thumbHeight_;
    return {SliderThumbX(track(), position_), top, thumbWidth_, thumbHeight_};
}

const QImage& CPngHSliderBar::thumbImage() const {
    // Each state falls back to the plain thumb image when its own image is null.
    if (!isEnabled() && !images_.thumbDisabled.isNull())
        return images_.thumbDisabled;
    if (hover_ && !images_.thumbHover.isNull())
        return images_.thumbHover;
    return images_.thumb;
}

void CPngHSliderBar::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    if (!images_.background.isNull())
        painter.drawImage(rect(), images_.background);
    const QRect thumb = ThumbRect();
    if (thumb.isNull())
        return; // no range, so no position to show
    if (!images_.filled.isNull()) {
        painter.save();
        // The filled image is stretched over the whole slider but clipped at the thumb's centre: a
        // thumb 10 wide at x 40 shows it up to x 45.
        painter.setClipRect(0, 0, thumb.x() + thumbWidth_ / 2, height());
        painter.drawImage(rect(), images_.filled);
        painter.restore();
    }
    if (const QImage& image = thumbImage(); !image.isNull())
        painter.drawImage(thumb.topLeft(), image);
}

int CPngHSliderBar::ownerX(const QMouseEvent& event) const {
    return x() + event.position().toPoint().x();
}

void CPngHSliderBar::RequestValue(int value) {
    // For a reversed range the upper bound is raised to the minimum, since std::clamp needs low <=
    // high. Range 0..100 turns 130 into 100, and range 5..3 turns any value into 5. position_
    // stays unchanged until the owner calls SetPos.
    PostMessage(parentWidget(), msg::kSliderChanged,
                std::clamp(value, minimum_, std::max(minimum_, maximum_)), id_);
}

void CPngHSliderBar::setHover(bool hover) {
    if (hover == hover_)
        return;
    hover_ = hover;
    update();
}

void CPngHSliderBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Qt keeps the pointer with this widget while the button is held.
    dragging_ = true;
}

void CPngHSliderBar::mouseMoveEvent(QMouseEvent* event) {
    setHover(ThumbRect().contains(event->position().toPoint()));
    if (!dragging_)
        return;
    // Only values that differ from the shown position are posted, so moves within one value send
    // nothing.
    if (const int value = ValueAt(ownerX(*event)); value != position_)
        RequestValue(value);
}

void CPngHSliderBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    // The release always posts, so a press and release without a move requests the value at the
    // pointer.
    RequestValue(ValueAt(ownerX(*event)));
}

void CPngHSliderBar::leaveEvent(QEvent* event) {
    setHover(false);
    QWidget::leaveEvent(event);
}

void CPngHSliderBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // A disabled widget gets no mouse events, so a drag in progress ends here. The repaint
        // switches to the disabled thumb image.
        dragging_ = false;
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace vornik
