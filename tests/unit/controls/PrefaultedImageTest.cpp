// Images in memory mapped ahead behave as any other image.
#include "controls/PrefaultedImage.h"

#include <QImage>
#include <QSize>

#include <gtest/gtest.h>

using vornik::PrefaultedImage;

namespace {

TEST(PrefaultedImage, IsAnOrdinaryWritableImageOfTheSizeAndFormatAsked) {
    const struct {
        QSize size;
        QImage::Format format;
    } cases[] = {
        {{1180, 720}, QImage::Format_RGB32},
        {{1001, 700}, QImage::Format_RGB888}, // rows padded to 32 bits
        {{600, 600}, QImage::Format_ARGB32_Premultiplied},
        {{20, 10}, QImage::Format_RGB32}, // too small to map: allocated as usual
    };
    for (const auto& c : cases) {
        QImage image = PrefaultedImage(c.size, c.format);
        ASSERT_EQ(image.size(), c.size);
        ASSERT_EQ(image.format(), c.format);
        EXPECT_EQ(image.bytesPerLine(), QImage(c.size, c.format).bytesPerLine());
        const uchar* memory = image.constBits();
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); x += 7)
                image.setPixel(x, y, qRgb(x % 256, y % 256, 7));
        EXPECT_EQ(image.constBits(), memory) << "written where it was mapped";
        EXPECT_EQ(image.pixel(c.size.width() - 1 - (c.size.width() - 1) % 7, c.size.height() - 1),
                  qRgb((c.size.width() - 1 - (c.size.width() - 1) % 7) % 256,
                       (c.size.height() - 1) % 256, 7));

        // A copy changed on its own leaves the original as it was, also once
        // the original is gone.
        QImage copy = image;
        copy.setPixel(0, 0, qRgb(1, 2, 3));
        EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 7));
        const QImage kept = image;
        image = QImage();
        EXPECT_EQ(kept.pixel(7, 1), qRgb(7, 1, 7));
        EXPECT_EQ(copy.pixel(0, 0), qRgb(1, 2, 3));
    }
    EXPECT_TRUE(PrefaultedImage({0, 10}, QImage::Format_RGB32).isNull());
    EXPECT_TRUE(PrefaultedImage({10, 10}, QImage::Format_Invalid).isNull());
    EXPECT_TRUE(PrefaultedImage({100000, 100000}, QImage::Format_RGB32).isNull());
}

} // namespace
