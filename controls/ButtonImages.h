#pragma once

#include "controls/ButtonLook.h"

#include <QImage>

namespace vornik {

// The four state images of a skinned button, each the button's size. A null
// image leaves its state without a picture.
struct ButtonImages {
    QImage normal;
    QImage hover;
    QImage pressed;
    QImage disabled;

    [[nodiscard]] const QImage& image(ButtonImage which) const;
};

// Cuts the rectangle from (left, top) up to (right, bottom) out of each of
// the four full-window images (see CutImage); a missing source or a
// rectangle that gives nothing leaves that state without a picture.
[[nodiscard]] ButtonImages cutButtonImages(const QImage& normal, const QImage& hover,
                                           const QImage& pressed, const QImage& disabled, int left,
                                           int top, int right, int bottom);

} // namespace vornik
