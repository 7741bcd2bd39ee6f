// The lighting colour laid over a button's blue shades.
#include "controls/TintImage.h"

#include <QImage>

#include <cstdint>

#include <gtest/gtest.h>

namespace vornik {
namespace {

// Tints a one-pixel premultiplied image and returns its only pixel, so each case can be written as
// a single 32-bit value.
std::uint32_t tintedPixel(std::uint32_t pixel, int red, int green, int blue) {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, pixel);
    return TintImage(image, red, green, blue).pixel(0, 0);
}

// The blue byte acts as the weight. Alpha becomes blue, and each colour channel becomes colour *
// blue / 255 with integer division. For blue 128 and red 255, that gives 255*128/255 = 128 (0x80)
// for red, 128*128/255 = 64 (0x40) for green, and 0x80 for alpha. Red and green in the source are
// ignored.
TEST(TintImage, EveryPixelTakesTheColourByItsBlueByte) {
    struct Case {
        const char* name;
        std::uint32_t pixel;
        int red, green, blue;
        std::uint32_t tinted;
    };
    const Case cases[] = {
        {"full blue takes the colour whole", 0xFF0000FF, 200, 100, 50, 0xFFC86432},
        {"blue 128 takes half, alpha 128", 0xFF202080, 255, 128, 0, 0x80804000},
        {"other channels do not count", 0xFFFFFF80, 255, 128, 0, 0x80804000},
        {"integer division rounds down", 0x01000001, 254, 254, 254, 0x01000000},
        {"no blue: unchanged", 0xFF123400, 255, 255, 255, 0xFF123400},
        {"transparent: unchanged", 0x00000000, 255, 255, 255, 0x00000000},
        {"channels beyond 0..255 are clamped", 0xFF0000FF, 300, -5, 255, 0xFFFF00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tintedPixel(c.pixel, c.red, c.green, c.blue), c.tinted);
    }
}

TEST(TintImage, KeepsTheSourceAndIsNullForNull) {
    QImage source(2, 1, QImage::Format_ARGB32_Premultiplied);
    source.setPixel(0, 0, 0xFF0000FF);
    source.setPixel(1, 0, 0xFF00FF00);
    const QImage tinted = TintImage(source, 10, 20, 30);
    EXPECT_EQ(tinted.size(), source.size());
    EXPECT_EQ(tinted.format(), QImage::Format_ARGB32_Premultiplied);
    // The source keeps its pixel, so the tint writes into a new image.
    EXPECT_EQ(source.pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(tinted.pixel(0, 0), 0xFF0A141Eu);
    // A pixel with no blue is copied unchanged.
    EXPECT_EQ(tinted.pixel(1, 0), 0xFF00FF00u);

    QImage rgb(1, 1, QImage::Format_RGB32); // any 32-bit source is read the same way
    rgb.setPixel(0, 0, qRgb(0, 0, 255));
    EXPECT_EQ(TintImage(rgb, 10, 20, 30).pixel(0, 0), 0xFF0A141Eu);

    EXPECT_TRUE(TintImage(QImage(), 1, 2, 3).isNull());
}

} // namespace
} // namespace vornik
