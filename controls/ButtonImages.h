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

} // namespace vornik
