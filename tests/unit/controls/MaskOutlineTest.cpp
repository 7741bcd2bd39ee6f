// Window outlines read from mask files: uncompressed bitmaps straight from
// their rows, anything else through the decoder, both giving what the decoded
// image gives.
#include "controls/MaskOutline.h"

#include "controls/ImageFile.h"
#include "controls/MaskRegion.h"
#include "tests/unit/controls/ImageFileTestSupport.h"
#include "tests/unit/controls/RegionPrinter.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>

#include <gtest/gtest.h>
#include <sys/stat.h>

using vornik::LoadMaskOutline;
using vornik::RegionFromMask;
using vornik::test::encoded;
using vornik::test::ScratchFolder;
using vornik::test::write;
namespace fs = std::filesystem;

namespace {

// Black ellipses on white with near-white and grey specks; an odd width, so
// that bitmap rows carry padding.
QImage blob() {
    // RGB32 keeps every pixel opaque, so only the colour decides. At 24 bits a 157-pixel row is
    // 471 bytes, which a bitmap pads to 472.
    QImage mask(157, 93, QImage::Format_RGB32);
    mask.fill(Qt::white);
    // A fixed seed gives the same ellipses and specks on every run, so a failure repeats.
    std::mt19937 random(7);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // Corners from -10 and sizes up to 70 let some ellipses run off each edge, so the outline
        // is clipped there.
        std::uniform_int_distribution<int> x(-10, 157), y(-10, 93), side(4, 70);
        for (int i = 0; i < 9; ++i)
            painter.drawEllipse(x(random), y(random), side(random), side(random));
    }
    // The painter's scope has closed, so its drawing is finished before pixels are set directly.
    // The specks cycle near-white, white and grey. The near-white and grey ones stay in the
    // outline, while the white ones punch holes into the ellipses.
    std::uniform_int_distribution<int> anyX(0, 156), anyY(0, 92);
    for (int i = 0; i < 300; ++i)
        mask.setPixel(anyX(random), anyY(random),
                      i % 3 == 0   ? qRgb(255, 255, 254)
                      : i % 3 == 1 ? qRgb(255, 255, 255)
                                   : qRgb(128, 128, 128));
    return mask;
}

// Appends the low `bytes` bytes of value, least significant first, as bitmap header fields are
// stored; 0x0102 with two bytes gives 0x02 then 0x01.
void putLittle(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An uncompressed bitmap as other programs write it: 24 or 32 bits a pixel,
// rows bottom-up or top-down, an info header of `infoBytes`; the fourth byte
// of a 32-bit pixel is `fourth`, which means nothing for a mask.
QByteArray bitmap(const QImage& image, int bitsPerPixel, bool topDown, std::uint32_t infoBytes = 40,
                  char fourth = 0) {
    // Rows round up to whole four-byte words: 157 pixels at 24 bits give (3768 + 31) / 32 * 4 =
    // 472 bytes, and at 32 bits 628.
    const int rowBytes = (image.width() * bitsPerPixel + 31) / 32 * 4;
    // Pixel data follows the 14-byte file header and the info header: at 54 with the usual 40-byte
    // header, at 138 with a 124-byte one.
    const std::uint32_t offset = 14 + infoBytes;
    QByteArray out("BM");
    putLittle(out, offset + rowBytes * image.height(), 4);
    putLittle(out, 0, 4);
    putLittle(out, offset, 4);
    putLittle(out, infoBytes, 4);
    putLittle(out, image.width(), 4);
    // A negative height marks top-down rows; the cast keeps its two's-complement bits, so -93 is
    // written as 0xFFFFFFA3.
    putLittle(out, static_cast<std::uint32_t>(topDown ? -image.height() : image.height()), 4);
    putLittle(out, 1, 2);
    putLittle(out, bitsPerPixel, 2);
    putLittle(out, 0, 4); // uncompressed
    // Twenty bytes of the info header are written above (size, width, height, planes, bits,
    // compression); the rest is left zero.
    out += QByteArray(static_cast<qsizetype>(infoBytes) - 20, '\0');
    for (int row = 0; row < image.height(); ++row) {
        // Bottom-up files store the image's last row first.
        const int y = topDown ? row : image.height() - 1 - row;
        QByteArray line;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Each pixel goes blue, green, red, the order bitmaps use.
            line += static_cast<char>(qBlue(pixel));
            line += static_cast<char>(qGreen(pixel));
            line += static_cast<char>(qRed(pixel));
            if (bitsPerPixel == 32)
                line += fourth;
        }
        out += line.leftJustified(rowBytes, '\0');
    }
    return out;
}

TEST(LoadMaskOutline, GivesWhatTheDecodedMaskGivesInEveryFileLayout) {
    const ScratchFolder scratch;
    const QImage mask = blob();
    // The region of the image in memory, taken before any file is written, is the exact answer.
    const QRegion expected = RegionFromMask(mask);
    // Guards against a blob that came out all white, which would let every comparison pass without
    // testing anything.
    ASSERT_FALSE(expected.isEmpty());
    const struct {
        const char* name;
        QByteArray bytes;
        bool exact = true; // false: a palette may merge near colours
    } cases[] = {
        {"24-bit bottom-up.bmp", bitmap(mask, 24, false)},
        {"24-bit top-down.bmp", bitmap(mask, 24, true)},
        {"32-bit bottom-up.bmp", bitmap(mask, 32, false)},
        {"32-bit top-down, fourth byte set.bmp", bitmap(mask, 32, true, 40, '\x7f')},
        {"24-bit with a larger header.bmp", bitmap(mask, 24, false, 124)},
        {"as Qt writes it.bmp", encoded(mask, "BMP")},
        // Read by the decoder instead.
        {"palette.bmp", encoded(mask.convertToFormat(QImage::Format_Indexed8), "BMP"), false},
        {"mask.png", encoded(mask, "PNG")},
    };
    // Every file is checked against the decoder's reading of the same file, and the exact ones
    // also against the image it was written from.
    for (const auto& c : cases) {
        write(scratch.path / c.name, c.bytes);
        const std::optional<vornik::MaskOutline> outline = LoadMaskOutline(scratch.path / c.name);
        ASSERT_TRUE(outline) << c.name;
        EXPECT_EQ(outline->size, mask.size()) << c.name;
        QImage decoded;
        ASSERT_TRUE(vornik::LoadImageFile(scratch.path / c.name, decoded)) << c.name;
        EXPECT_EQ(outline->region, RegionFromMask(decoded)) << c.name;
        if (c.exact) {
            EXPECT_EQ(outline->region, expected) << c.name;
        }
    }
}

TEST(LoadMaskOutline, TheShippedMaskReadsAsItDecodes) {
    const fs::path file = fs::path(VORNIK_TEST_DEVICE_DIR) / "Skins" / "Main_Mask.bmp";
    QImage decoded;
    ASSERT_TRUE(vornik::LoadImageFile(file, decoded));
    const std::optional<vornik::MaskOutline> outline = LoadMaskOutline(file);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->size, decoded.size());
    EXPECT_EQ(outline->region, RegionFromMask(decoded));
}

TEST(LoadMaskOutline, RefusesWhatIsNoWholeImage) {
    const ScratchFolder scratch;
    const QByteArray whole = bitmap(blob(), 24, false);
    // The width field sits at bytes 18 to 21, after the 14-byte file header and the 4-byte header
    // size. The edits below leave a header that claims far more pixels than the 2 x 2 data holds.
    QByteArray enormous = bitmap(QImage(2, 2, QImage::Format_RGB32), 24, false);
    enormous[18] = '\x00'; // 2 pixels wide becomes 0x01010000
    enormous[20] = '\x01';
    enormous[21] = '\x01';
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"cut.bmp", whole.left(whole.size() - 200)},
        {"header only.bmp", whole.left(54)},
        {"two letters.bmp", "BM"},
        {"enormous.bmp", enormous},
        {"empty.bmp", QByteArray()},
    };
    for (const auto& file : files)
        write(scratch.path / file.name, file.bytes);
    // A directory and a named pipe with no writer are refused like the broken files; missing.bmp
    // is never written.
    fs::create_directory(scratch.path / "Skins");
    ASSERT_EQ(::mkfifo((scratch.path / "pipe.bmp").c_str(), 0600), 0);
    for (const char* name : {"cut.bmp", "header only.bmp", "two letters.bmp", "enormous.bmp",
                             "empty.bmp", "missing.bmp", "Skins", "pipe.bmp"})
        EXPECT_FALSE(LoadMaskOutline(scratch.path / name)) << name;
}

} // namespace
