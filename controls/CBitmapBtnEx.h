#pragma once

#include "controls/CBitmapBtn.h"

#include <QImage>

#include <vector>

namespace vornik {

// A skinned button with more pictures: extra images of which one may stand
// in for the normal image while the button is idle, a pair of whole-button
// images for its unchecked and checked states, and a 1-pixel border that
// lights up under the pointer. It has no tinted set and no word-wrapped
// captions (alignment 16 aligns right).
class CBitmapBtnEx : public CBitmapBtn {
public:
    using CBitmapBtn::CBitmapBtn;

    // Cuts the rectangle from (left, top) up to (right, bottom) out of
    // `source` and appends it to the extra images.
    void AddImage(const QImage& source, int left, int top, int right, int bottom);
    // The extra image shown instead of the normal image; -1 for none.
    void setExtraImage(int index);
    // Whole-button images used instead of the state images; null images
    // turn the pair off.
    void setWholeImages(const QImage& unchecked, const QImage& checked);
    // Composes the unchecked whole image over the state image even without
    // a caption.
    void setAlwaysCompose(bool always);
    void setBorder(bool shown);
    // Off: the button draws nothing at all.
    void setDrawn(bool drawn);

    [[nodiscard]] int extraImageCount() const { return static_cast<int>(extraImages_.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] const QImage& stateImage(ButtonImage which) const;
    void drawWholeImageOverBackground(QPainter& painter) const;

    std::vector<QImage> extraImages_;
    int extraImage_ = -1;
    QImage wholeUnchecked_;
    QImage wholeChecked_;
    bool alwaysCompose_ = false;
    bool border_ = false;
    bool drawn_ = true;
};

} // namespace vornik
