/*
 * Paints the extended skinned button and stores its extra settings, each setter asking for a
 * repaint. paintEvent picks either one image of the whole-button pair, chosen by the checked
 * state, or a state image in which an extra image may replace the normal one. When there is a
 * caption, or composing is forced, it draws the state image, then the unchecked whole image over
 * it, then the caption. The border and file icon go on last, outside the pressed offset.
 */
#include "controls/CBitmapBtnEx.h"

#include "controls/ButtonCaption.h"
#include "controls/CutImage.h"
#include "controls/SkinColour.h"

#include <QPainter>

namespace vornik {

namespace {

// Border colours in the 0x00BBGGRR form, turned into QColor by skinColour; the second replaces the
// first while the pointer is over the button.
constexpr std::uint32_t kBorderColour = 0xFFFFFF;
constexpr std::uint32_t kHoverBorderColour = 0x006CEC;

} // namespace

// Pieces are appended in call order, and that order gives the indices setExtraImage takes; nothing
// here removes a piece.
void CBitmapBtnEx::AddImage(const QImage& source, int left, int top, int right, int bottom) {
    QImage piece;
    CutImage(piece, source, left, top, right, bottom);
    extraImages_.push_back(std::move(piece));
    update();
}

// No range check here: stateImage ignores -1 and any index past the last piece, falling back to
// the plain normal image.
void CBitmapBtnEx::setExtraImage(int index) {
    extraImage_ = index;
    update();
}

void CBitmapBtnEx::setWholeImages(const QImage& unchecked, const QImage& checked) {
    wholeUnchecked_ = unchecked;
    wholeChecked_ = checked;
    update();
}

void CBitmapBtnEx::setAlwaysCompose(bool always) {
    alwaysCompose_ = always;
    update();
}

void CBitmapBtnEx::setBorder(bool shown) {
    border_ = shown;
    update();
}

void CBitmapBtnEx::setDrawn(bool drawn) {
    drawn_ = drawn;
    update();
}

// Only the normal image can be replaced; hover, pressed and disabled always come from the plain
// set, and plainImage never returns a tinted image.
const QImage& CBitmapBtnEx::stateImage(ButtonImage which) const {
    if (which == ButtonImage::Normal && extraImage_ >= 0 && extraImage_ < extraImageCount())
        return extraImages_[static_cast<std::size_t>(extraImage_)];
    return plainImage(which);
}

// The painter arrives already shifted by imageOrigin, so a pressed offset moves this image too.
// Either dimension matching is enough: on a 100x30 button, a 100x20 image is drawn unscaled at (0,
// 0), while an 80x20 one is scaled into the 98x28 rectangle at (1, 1).
void CBitmapBtnEx::drawWholeImageOverBackground(QPainter& painter) const {
    if (wholeUnchecked_.isNull())
        return;
    // An image made for the whole button goes on as it is; any other is
    // fitted inside the button's edge.
    if (wholeUnchecked_.width() == width() || wholeUnchecked_.height() == height())
        painter.drawImage(0, 0, wholeUnchecked_);
    else
        painter.drawImage(rect().adjusted(1, 1, -1, -1), wholeUnchecked_);
}

void CBitmapBtnEx::paintEvent(QPaintEvent* /*event*/) {
    if (!drawn_)
        return;
    QPainter painter(this);
    const ButtonLook look = currentLook();
    // Without a caption or forced composing, a set whole pair wins; if only one image of the pair
    // is set, the other state draws no image.
    const bool compose = alwaysCompose_ || !caption().isEmpty();
    const bool wholePair = !wholeUnchecked_.isNull() || !wholeChecked_.isNull();
    const QImage& image = !compose && wholePair ? (isChecked() ? wholeChecked_ : wholeUnchecked_)
                                                : stateImage(look.image);
    if (caption().isEmpty())
        drawFrame(painter);
    painter.translate(imageOrigin());
    if (!image.isNull())
        painter.drawImage(0, 0, image);
    if (compose) {
        drawWholeImageOverBackground(painter);
        drawCaption(painter, marginArea(textArea(), margin(), marginOnLeft()), caption(),
                    captionFont(), textColour(look.text), alignment(), false);
    }
    // The border and icon are drawn in widget coordinates, unaffected by the pressed offset; the
    // rectangle is shrunk by one pixel so its right and bottom lines fall inside the widget.
    painter.resetTransform();
    if (border_) {
        painter.setPen(skinColour(isHover() ? kHoverBorderColour : kBorderColour));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    drawFileIcon(painter);
}

} // namespace vornik
