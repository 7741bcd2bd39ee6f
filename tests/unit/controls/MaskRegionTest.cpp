// Window outlines from mask images, compared with regions that QRegion's own
// operations build. QRegion compares its rectangles one by one, so equality
// also shows that the rectangles handed to it are banded as it expects.
#include "controls/MaskRegion.h"

#include "tests/unit/controls/RegionPrinter.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using vornik::RegionFromMask;

namespace {

// One character a pixel.
QRgb pixelFor(char c) {
    switch (c) {
    case '#':
        return qRgb(0, 0, 0);
    case '+':
        return qRgb(254, 255, 255); // near-white
    case 'g':
        return qRgb(128, 128, 128); // an anti-aliased edge
    case 'o':
        return qRgba(255, 255, 255, 0); // white, though transparent
    case 't':
        return qRgba(0, 0, 0, 0); // black, though transparent
    default:
        return qRgb(255, 255, 255);
    }
}

QImage maskFrom(const std::vector<std::string>& rows) {
    QImage mask(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()),
                QImage::Format_ARGB32);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            mask.setPixel(x, y, pixelFor(rows[y][x]));
    return mask;
}

QRegion pixels(std::initializer_list<QPoint> points) {
    QRegion region;
    for (const QPoint& point : points)
        region += QRect(point, QSize(1, 1));
    return region;
}

// The same pixels in a palette image, colour for colour.
QImage withPalette(const QImage& image) {
    QList<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!colours.contains(image.pixel(x, y)))
                colours.append(image.pixel(x, y));
    return image.convertToFormat(QImage::Format_Indexed8, colours);
}

// What QRegion's operations expect of the rectangles they are given: sorted
// by top, then left; one top and height per band; a gap between neighbours
// in a band; bands apart, and touching bands different.
::testing::AssertionResult isBanded(const QRegion& region) {
    const QRect* bandStart = nullptr;
    const QRect* previousBand = nullptr;
    const QRect* previous = nullptr;
    const auto spans = [&](const QRect* first) {
        std::vector<std::pair<int, int>> result;
        for (const QRect* rect = first; rect != region.end() && rect->top() == first->top(); ++rect)
            result.emplace_back(rect->left(), rect->right());
        return result;
    };
    for (const QRect& rect : region) {
        if (previous && rect.top() == previous->top()) {
            if (rect.height() != previous->height() || rect.left() <= previous->right() + 1)
                return ::testing::AssertionFailure()
                       << "rectangle at " << rect.x() << "," << rect.y() << " within its band";
        } else {
            previousBand = bandStart;
            bandStart = &rect;
            if (previousBand && rect.top() <= previousBand->bottom())
                return ::testing::AssertionFailure() << "band at " << rect.y() << " overlaps";
            if (previousBand && rect.top() == previousBand->bottom() + 1 &&
                spans(previousBand) == spans(bandStart))
                return ::testing::AssertionFailure() << "band at " << rect.y() << " not merged";
        }
        previous = &rect;
    }
    return ::testing::AssertionSuccess();
}

// The reference: one rectangle a pixel, united one by one.
QRegion naiveRegion(const QImage& mask) {
    QRegion region;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if ((mask.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                region += QRect(x, y, 1, 1);
    return region;
}

TEST(RegionFromMask, KeepsEveryPixelThatIsNotPureWhite) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        QRegion expected;
    };
    const Case cases[] = {
        {"white border around a black block",
         {"......", ".####.", ".####.", "......"},
         QRegion(1, 1, 4, 2)},
        {"hole in the middle",
         {"#####", "#...#", "#...#", "#####"},
         QRegion(0, 0, 5, 4) - QRegion(1, 1, 3, 2)},
        {"horizontal line", {"....", "####", "...."}, QRegion(0, 1, 4, 1)},
        {"vertical line", {".#..", ".#..", ".#.."}, QRegion(1, 0, 1, 3)},
        {"diagonal line",
         {"#...", ".#..", "..#.", "...#"},
         pixels({{0, 0}, {1, 1}, {2, 2}, {3, 3}})},
        {"all white", {"....", "...."}, QRegion()},
        {"all black", {"###", "###"}, QRegion(0, 0, 3, 2)},
        {"near-white pixel", {"...", ".+.", "..."}, QRegion(1, 1, 1, 1)},
        {"anti-aliased edge",
         {".gg.", "g##g", ".gg."},
         QRegion(1, 0, 2, 1) + QRegion(0, 1, 4, 1) + QRegion(1, 2, 2, 1)},
        {"equal rows that are not neighbours",
         {"#.#", "#.#", "...", "#.#", ".#."},
         QRegion(0, 0, 1, 2) + QRegion(2, 0, 1, 2) + pixels({{0, 3}, {2, 3}, {1, 4}})},
        {"alpha ignored", {"o#t", "tto"}, QRegion(1, 0, 2, 1) + QRegion(0, 1, 2, 1)},
    };
    for (const auto& c : cases) {
        const QImage mask = maskFrom(c.rows);
        EXPECT_EQ(RegionFromMask(mask), c.expected) << c.name;
        const bool transparent = std::ranges::any_of(
            c.rows, [](const std::string& row) { return row.find_first_of("ot") != row.npos; });
        if (transparent)
            continue;
        // Masks come as 24-bit and palette bitmaps as often as 32-bit ones.
        for (const QImage& converted :
             {mask.convertToFormat(QImage::Format_RGB32),
              mask.convertToFormat(QImage::Format_RGB888),
              mask.convertToFormat(QImage::Format_ARGB32_Premultiplied), withPalette(mask)})
            EXPECT_EQ(RegionFromMask(converted), c.expected)
                << c.name << " in format " << converted.format();
    }
    EXPECT_TRUE(RegionFromMask(QImage()).isEmpty());
}

TEST(RegionFromMask, MatchesThePixelByPixelRegion) {
    // A blob of anti-aliased ellipses, speckled with white and near-white.
    std::mt19937 random(20240611);
    QImage blob(300, 200, QImage::Format_RGB32);
    blob.fill(Qt::white);
    {
        QPainter painter(&blob);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        std::uniform_int_distribution<int> x(-20, 300), y(-20, 200), side(5, 120);
        for (int i = 0; i < 14; ++i)
            painter.drawEllipse(x(random), y(random), side(random), side(random));
    }
    std::uniform_int_distribution<int> anyX(0, 299), anyY(0, 199);
    for (int i = 0; i < 800; ++i)
        blob.setPixel(anyX(random), anyY(random),
                      i % 2 ? qRgb(255, 255, 255) : qRgb(255, 254, 255));

    // Stripes shifting every three rows: 600 runs a row, 2400 in all.
    QImage stripes(1200, 12, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x + y / 3) % 2 ? qRgb(255, 255, 255) : qRgb(20, 20, 20));

    // United pixel by pixel, QRegion does not always merge equal bands, so
    // the two are compared by their pixels.
    for (const QImage& mask : {blob, stripes}) {
        const QRegion region = RegionFromMask(mask);
        EXPECT_TRUE(isBanded(region));
        EXPECT_FALSE(region.isEmpty());
        EXPECT_TRUE((region ^ naiveRegion(mask)).isEmpty());
    }
}

} // namespace
