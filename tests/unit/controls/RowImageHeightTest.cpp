// Row images rebuilt to a menu's height: every row of the result must come
// from the source row the two kept bands and the repeated middle call for.
#include "controls/RowImageHeight.h"

#include <QImage>

#include <functional>

#include <gtest/gtest.h>

namespace vornik {
namespace {

// Six pixels wide is enough: each row is one colour, and the tests read only its first and last
// pixel.
constexpr int kWidth = 6;
// The row height handed to FitRowImageHeight; the cases below keep this many source rows as the
// top band and as the bottom band, e.g. rows 0..27 and 56..83 of an 84-row source.
constexpr int kRow = 28;

// Each source row in its own colour, so a result row tells where it came from.
QRgb colourOfRow(int y) {
    // Red holds the row's low byte and green the next, so rows below 65536 all differ; row 300
    // gives qRgb(44, 1, 77).
    return qRgb(y & 0xFF, y >> 8, 77);
}

QImage numberedRows(int height) {
    QImage image(kWidth, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, colourOfRow(y));
    return image;
}

TEST(RowImageHeight, KeepsBothBandsAndFillsBetween) {
    struct Case {
        const char* name;
        int sourceHeight;
        int height;
        std::function<int(int)> sourceRow;
    };
    // Each sourceRow maps a result row to the source row expected there. In the 140-high case rows
    // 0..27 are the top band, rows 28..111 repeat source rows 28..55, and rows 112..139 take
    // source rows 56..83, that is y - 56.
    const Case cases[] = {
        {"same height: untouched", 84, 84, [](int y) { return y; }},
        {"two rows: first rows, then the bottom band", 84, 56,
         [](int y) { return y < 28 ? y : y + 28; }},
        {"shorter than the source's top and middle", 84, 40,
         [](int y) { return y < 12 ? y : y + 44; }},
        {"taller: the middle band repeated", 84, 140,
         [](int y) { return y < 28    ? y
                            : y < 112 ? 28 + (y - 28) % 28
                                      : y - 56; }},
        {"taller, the middle band cut off before the bottom band", 84, 100,
         [](int y) { return y < 28   ? y
                            : y < 72 ? 28 + (y - 28) % 28
                                     : y - 16; }},
        {"a short middle band", 70, 100,
         [](int y) { return y < 28   ? y
                            : y < 72 ? 28 + (y - 28) % 14
                                     : y - 30; }},
        {"one row: repeated whole", 28, 84, [](int y) { return y % 28; }},
        {"less than one row high", 84, 10, [](int y) { return y + 74; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Converted to one known format so pixel() compares equal to qRgb values whatever format
        // the fitted image comes back in.
        const QImage fitted = FitRowImageHeight(numberedRows(c.sourceHeight), c.height, kRow)
                                  .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(fitted.size(), QSize(kWidth, c.height));
        for (int y = 0; y < c.height; ++y) {
            ASSERT_EQ(fitted.pixel(0, y), colourOfRow(c.sourceRow(y))) << "row " << y;
            ASSERT_EQ(fitted.pixel(kWidth - 1, y), colourOfRow(c.sourceRow(y))) << "row " << y;
        }
    }
}

TEST(RowImageHeight, KeepsTransparency) {
    QImage source(kWidth, 84, QImage::Format_ARGB32);
    source.fill(qRgba(0, 0, 0, 0));
    source.setPixel(1, 0, qRgba(255, 0, 0, 255));
    // At 140 rows the result's first row comes from source row 0 and its last from source row 83,
    // so the opaque pixel shows only at the top.
    const QImage fitted =
        FitRowImageHeight(source, 140, kRow).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(fitted.pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(fitted.pixel(1, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(fitted.pixel(0, 139), qRgba(0, 0, 0, 0));
}

TEST(RowImageHeight, NothingFromNothing) {
    EXPECT_TRUE(FitRowImageHeight(QImage(), 84, kRow).isNull());
    EXPECT_TRUE(FitRowImageHeight(numberedRows(84), 0, kRow).isNull());
    EXPECT_TRUE(FitRowImageHeight(numberedRows(84), -5, kRow).isNull());
    // A garbage row height keeps no band rather than reading outside the source.
    EXPECT_EQ(FitRowImageHeight(numberedRows(84), 120, 1000).height(), 120);
    EXPECT_EQ(FitRowImageHeight(numberedRows(84), 120, -3).height(), 120);
}

} // namespace
} // namespace vornik
