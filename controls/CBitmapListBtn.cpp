/*
 * Paints one list row: the state image (tinted where the tint is shown), an optional picture keyed
 * on black, and a word-wrapped caption pushed right past the margin, the row-number room and a
 * left-edge picture. Wheel turns become one line of scrolling, posted to the parent as a scroll
 * message.
 */
#include "controls/CBitmapListBtn.h"

#include "controls/ButtonCaption.h"
#include "controls/ControlMessages.h"
#include "controls/MessageWindow.h"

#include <QPainter>
#include <QWheelEvent>

#include <cstdint>

namespace vornik {

namespace {

// Black pixels become transparent, as the rows' pictures are drawn.
QImage blackAsTransparent(const QImage& image) {
    // Premultiplied ARGB makes a pixel value of 0 fully transparent. The test masks off alpha, so
    // any pixel whose colour bits are all zero is cleared, whatever its alpha.
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* pixel = reinterpret_cast<std::uint32_t*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if ((pixel[x] & 0xFFFFFF) == 0)
                pixel[x] = 0;
        }
    }
    return keyed;
}

} // namespace

// The row number is stored before the base caption is set; -1 leaves no number room in paintEvent.
void CBitmapListBtn::SetText(const QString& text, int margin, int rowIndex) {
    rowIndex_ = rowIndex;
    CBitmapBtn::SetText(text, margin);
    update();
}

void CBitmapListBtn::setRowImage(const QImage& image, int x, int y) {
    // The picture is keyed once, here, not on every paint; its position is stored even when the
    // picture is removed.
    rowImage_ = image.isNull() ? QImage() : blackAsTransparent(image);
    rowImageAt_ = {x, y};
    update();
}

void CBitmapListBtn::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const ButtonLook look = currentLook();
    const QImage& image = shownImage(look.image);
    if (caption().isEmpty())
        drawFrame(painter);
    painter.translate(imageOrigin());
    if (!image.isNull())
        painter.drawImage(0, 0, image);
    if (!rowImage_.isNull())
        painter.drawImage(rowImageAt_, rowImage_);
    // For example, margin 5, a numbered row and a 16-pixel picture at x = 0 give an indent of 5 +
    // 40 + 16 = 61.
    int indent = margin() + (rowIndex_ != -1 ? kRowNumberWidth : 0);
    // A picture at any other x, such as one near the right edge, leaves the caption where it is.
    if (!rowImage_.isNull() && rowImageAt_.x() == 0)
        indent += rowImage_.width();
    drawCaption(painter, textArea().adjusted(indent, 0, 0, 0), caption(), captionFont(),
                textColour(look.text), alignment(), true);
    painter.resetTransform();
    drawFileIcon(painter);
}

// Each event scrolls one line, whatever its size; a zero vertical delta, as from a purely
// horizontal wheel, counts as down. The parent reads the code from the low word of wParam.
void CBitmapListBtn::wheelEvent(QWheelEvent* event) {
    PostMessage(parentWidget(), msg::kVScroll,
                event->angleDelta().y() <= 0 ? msg::kLineDown : msg::kLineUp, 0);
    event->accept();
}

} // namespace vornik
