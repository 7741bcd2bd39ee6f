// Pieces of a skin image cut out for one control each.
#include "controls/CutImage.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <climits>

#include <gtest/gtest.h>

using vornik::CutImage;

namespace {

// Every pixel different; every seventh fully transparent.
QImage skin() {
    // Opaque pixels are (x * 4, y * 6, 200). The largest values, 252 and 234, still fit in a byte,
    // so no two opaque pixels match. Pixels where (x + y) % 7 is 0 are fully transparent.
    QImage image(64, 40, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 7 ? qRgb(x * 4, y * 6, 200) : qRgba(0, 0, 0, 0));
    return image;
}

// The stale target is 5 x 5 in RGB32, so the size and format checks show that CutImage replaced it
// rather than filling it in.
const QImage kStale = QImage(5, 5, QImage::Format_RGB32);

TEST(CutImage, CopiesThePixelsOneToOneAndMakesTheRestTransparent) {
    const QImage source = skin();
    struct Case {
        const char* name;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {"inside", 10, 10, 50, 30},
        {"over the right and bottom edges", 50, 30, 70, 45},
        {"over the left and top edges", -5, -3, 10, 8},
        {"around the whole source", -2, -2, 66, 42},
        {"wholly outside", 100, 100, 110, 105},
    };
    for (const auto& c : cases) {
        QImage target = kStale;
        CutImage(target, source, c.left, c.top, c.right, c.bottom);
        // The target always measures right - left by bottom - top, even past the source's edges:
        // (50, 30, 70, 45) gives 20 x 15, of which only 14 x 10 lies inside the 64 x 40 source.
        ASSERT_EQ(target.size(), QSize(c.right - c.left, c.bottom - c.top)) << c.name;
        EXPECT_EQ(target.format(), QImage::Format_ARGB32_Premultiplied) << c.name;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const QPoint from(c.left + x, c.top + y);
                // A point outside the source must read as 0. The source's own transparent pixels
                // also read as 0 once premultiplied, so both cases match.
                const QRgb expected = source.rect().contains(from) ? source.pixel(from) : 0;
                ASSERT_EQ(target.pixel(x, y), expected) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(CutImage, GivesANullImageForAnEmptyInvertedOrAbsurdRectangle) {
    const QImage source = skin();
    struct Case {
        const char* name;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {"no width", 10, 10, 10, 20},
        {"right before left", 20, 10, 10, 20},
        {"bottom above top", 10, 20, 20, 10},
        {"the whole integer range", INT_MIN, 0, INT_MAX, 10},
        {"far too large", 0, 0, 100000, 100000},
    };
    for (const auto& c : cases) {
        QImage target = kStale;
        CutImage(target, source, c.left, c.top, c.right, c.bottom);
        EXPECT_TRUE(target.isNull()) << c.name;
    }
}

TEST(CutImage, LeavesTheTargetAloneWithoutASource) {
    QImage target = skin();
    // A null source returns before the target is touched, so the target still equals a fresh
    // skin().
    CutImage(target, QImage(), 0, 0, 10, 10);
    EXPECT_EQ(target, skin());
}

} // namespace
