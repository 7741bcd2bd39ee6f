#include "CutImage.h"

#include "controls/ImageLimits.h"
#include "controls/Surface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vornik {

void CutImage(QImage& target, const QImage& source, int left, int top, int right, int bottom) {
    if (source.isNull())
        return;
    // 64 bits: the corners come from description files and may be anything.
    const std::int64_t width = std::int64_t{right} - left;
    const std::int64_t height = std::int64_t{bottom} - top;
    if (!isSaneImageSize(width, height)) {
        target = QImage();
        return;
    }
    QImage cut = CreateSurface(static_cast<int>(width), static_cast<int>(height));
    // Where the rectangle overlaps the source, in source coordinates.
    const std::int64_t fromX = std::max<std::int64_t>(left, 0);
    const std::int64_t fromY = std::max<std::int64_t>(top, 0);
    const std::int64_t toX = std::min<std::int64_t>(right, source.width());
    const std::int64_t toY = std::min<std::int64_t>(bottom, source.height());
    if (!cut.isNull() && fromX < toX && fromY < toY) {
        // Converting only the overlap keeps cutting many small pieces out of
        // one large skin cheap.
        const QImage overlap =
            source
                .copy(static_cast<int>(fromX), static_cast<int>(fromY),
                      static_cast<int>(toX - fromX), static_cast<int>(toY - fromY))
                .convertToFormat(cut.format());
        const auto rowBytes = static_cast<std::size_t>(overlap.width()) * 4;
        const auto offsetX = static_cast<std::size_t>(fromX - left) * 4;
        const auto offsetY = static_cast<int>(fromY - top);
        for (int y = 0; y < overlap.height(); ++y)
            std::memcpy(cut.scanLine(offsetY + y) + offsetX, overlap.constScanLine(y), rowBytes);
    }
    target = std::move(cut);
}

} // namespace vornik
