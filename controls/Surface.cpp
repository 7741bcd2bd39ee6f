/*
 * Makes a transparent premultiplied drawing surface; when isSaneImageSize refuses the size, the
 * result and any target both get a null image.
 */
#include "Surface.h"

#include "controls/ImageLimits.h"

namespace vornik {

QImage CreateSurface(int width, int height, QImage* target) {
    QImage surface;
    if (isSaneImageSize(width, height)) {
        surface = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        surface.fill(Qt::transparent);
    }
    if (target)
        *target = surface;
    return surface;
}

} // namespace vornik
