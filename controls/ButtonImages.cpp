#include "controls/ButtonImages.h"

namespace vornik {

// Picks one of the four state images by enum, with Normal also covering any value outside the
// listed ones.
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

} // namespace vornik
