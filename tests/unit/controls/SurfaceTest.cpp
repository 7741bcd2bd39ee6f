// Surfaces that skinned controls draw on.
#include "controls/Surface.h"

#include <QImage>
#include <QSize>

#include <gtest/gtest.h>

using vornik::CreateSurface;

namespace {

// Each side must be at least 1 and at most 16384. The total size is capped too: 16384 by 16384
// ARGB pixels is 4 bytes each, a gigabyte, and is refused.
TEST(CreateSurface, IsTransparentAndGoesToTheTargetToo) {
    struct Case {
        int width, height;
        bool made;
    };
    const Case cases[] = {
        {3, 2, true},
        {1, 1, true},
        {16384, 1, true},
        {0, 5, false},
        {5, 0, false},
        {-1, 3, false},
        {16385, 1, false},
        {16384, 16384, false}, // a gigabyte
        {100000, 100000, false},
    };
    for (const auto& c : cases) {
        // The target starts as a different 4x4 image. Comparing it afterwards shows that it was
        // overwritten with the result, and that includes the null image when a case fails.
        QImage target(4, 4, QImage::Format_RGB32);
        const QImage surface = CreateSurface(c.width, c.height, &target);
        EXPECT_EQ(surface.isNull(), !c.made) << c.width << "x" << c.height;
        EXPECT_EQ(target, surface) << c.width << "x" << c.height;
        if (!c.made)
            continue;
        EXPECT_EQ(surface.size(), QSize(c.width, c.height));
        EXPECT_EQ(surface.format(), QImage::Format_ARGB32_Premultiplied);
        // A zero premultiplied pixel is fully transparent, and every pixel is checked.
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                ASSERT_EQ(surface.pixel(x, y), 0u) << x << "," << y;
    }
}

} // namespace
