#include "controls/ButtonImages.h"

#include "controls/CutImage.h"

namespace vornik {

const QImage& ButtonImages::image(ButtonImage which) const {
    switch (which) {
    case ButtonImage::Hover:
        return hover;
    case ButtonImage::Pressed:
        return pressed;
    case ButtonImage::Disabled:
        return disabled;
    case ButtonImage::Normal:
        break;
    }
    return normal;
}

ButtonImages cutButtonImages(const QImage& normal, const QImage& hover, const QImage& pressed,
                             const QImage& disabled, int left, int top, int right, int bottom) {
    const auto cut = [&](const QImage& source) {
        QImage piece; // CutImage keeps the target for a null source: start from nothing
        CutImage(piece, source, left, top, right, bottom);
        return piece;
    };
    return {cut(normal), cut(hover), cut(pressed), cut(disabled)};
}

} // namespace vornik
