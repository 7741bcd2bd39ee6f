/*
 * Shows a colour as a rounded patch drawn over the skin's frame image. SetColour repaints only
 * when the value changes, and the widget lets mouse events pass to whatever lies beneath it.
 */
#include "editors/ColourSwatch.h"

#include "controls/SkinColour.h"

#include <QPainter>

namespace vornik {

namespace {

// The colour leaves the skin's frame visible around it.
constexpr int kInset = 3;
constexpr qreal kCornerRadius = 3;

} // namespace

ColourSwatch::ColourSwatch(const QImage& frame, QWidget* parent)
    : QWidget(parent)
    , frame_(frame) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ColourSwatch::SetColour(std::uint32_t colour) {
    if (colour == colour_)
        return;
    colour_ = colour;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!frame_.isNull())
        painter.drawImage(0, 0, frame_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(skinColour(colour_));
    // The patch is inset 3 pixels on each side, so a 40 by 20 field gets a 34 by 14 patch with the
    // frame showing around it.
    painter.drawRoundedRect(QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset),
                            kCornerRadius, kCornerRadius);
}

} // namespace vornik
