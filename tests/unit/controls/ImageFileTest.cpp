// Image files as skins ship them, and as damage and odd paths leave them.
#include "controls/ImageFile.h"

#include "controls/SkinImage.h"
#include "tests/unit/controls/ImageFileTestSupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSize>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

using vornik::LoadImageFile;
using vornik::LoadSkinImage;
using vornik::test::encoded;
using vornik::test::ScratchFolder;
using vornik::test::write;
namespace fs = std::filesystem;

namespace {

// A picture whose pixels all differ, so a file cut anywhere loses some.
QImage gradient(QSize size) {
    // Format_RGB32 has no alpha channel. Red climbs with x and green with y while blue stays at
    // 90; integer division keeps each channel under 255, e.g. x = 29 in a 30-wide picture gives 29
    // * 255 / 30 = 246.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 90));
    return image;
}

// Progressive scans make the decoder build the picture over several passes, a path a baseline JPEG
// does not take. EXPECT_TRUE records a failed write without stopping the test, which then gets
// whatever bytes were produced.
QByteArray progressiveJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

QByteArray firstHalf(const QByteArray& bytes) {
    // Integer division rounds down: 7 bytes keep 3, and an empty array stays empty.
    return bytes.left(bytes.size() / 2);
}

// Qt writes no GIF. This one uses 9-bit codes only: a clear code before
// every 254 pixels keeps the code width from growing.
QByteArray gif(QSize size) {
    QByteArray out("GIF89a");
    // Appends a 16-bit value low byte first, the order GIF stores its sizes in.
    const auto word = [&](int value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>(value >> 8);
    };
    word(size.width());
    word(size.height());
    out += QByteArray("\xF7\0\0", 3); // a 256-entry colour table follows
    for (int i = 0; i < 256; ++i)
        out += QByteArray(3, static_cast<char>(i));
    // An image block at offset 0,0 and as large as the screen size above follows.
    out += '\x2C';
    word(0);
    word(0);
    word(size.width());
    word(size.height());
    out += QByteArray("\0\x08", 2); // no local table; 8-bit codes
    QByteArray codes;
    // pending holds bits not yet written and pendingBits counts them; each new code enters above
    // the bits already waiting.
    std::uint32_t pending = 0;
    int pendingBits = 0;
    // Packs one 9-bit code and emits every whole byte. Tracing the first call, put(256): pending
    // becomes 256 and pendingBits 9, so byte 0x00 goes out, leaving pendingBits 1 and pending 1.
    const auto put = [&](std::uint32_t code) {
        pending |= code << pendingBits;
        for (pendingBits += 9; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
            codes += static_cast<char>(pending & 0xFF);
    };
    // Pixel i takes palette index i % 256. For the 33 x 23 test picture, which has 759 pixels,
    // clear codes go out before pixels 0, 254 and 508.
    for (int i = 0; i < size.width() * size.height(); ++i) {
        if (i % 254 == 0)
            put(256);
        put(static_cast<std::uint32_t>(i % 256));
    }
    // The end code follows the last pixel; any bits left over form one last byte, padded with zero
    // bits.
    put(257);
    if (pendingBits > 0)
        codes += static_cast<char>(pending & 0xFF);
    // Codes go out in sub-blocks of at most 255 bytes, each led by its length: 300 bytes of codes
    // become a 255-byte block and then a 45-byte block.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out += static_cast<char>(block.size());
        out += block;
    }
    // A zero-length block closes the image data, and the final byte ends the file.
    out += QByteArray("\0\x3B", 2);
    return out;
}

std::uint32_t crc32(QByteArrayView bytes) {
    // Bitwise CRC, low bit first: 0 - (crc & 1) is all ones when the low bit is set and zero
    // otherwise, so the polynomial is folded in only on those shifts. Starting from all ones and
    // inverting at the end gives the CRC-32 that PNG chunks end with.
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Builds one PNG chunk: a big-endian length that counts the data alone, then type and data, then
// the CRC of type and data without the length.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray chunk;
    const auto bigEndian = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk += static_cast<char>((value >> shift) & 0xFF);
    };
    bigEndian(static_cast<std::uint32_t>(data.size()));
    chunk += type + data;
    bigEndian(crc32(type + data));
    return chunk;
}

// A well-formed PNG whose header claims 100000 x 100000 pixels.
QByteArray hugePngHeader() {
    const QByteArray header("\x00\x01\x86\xA0\x00\x01\x86\xA0\x08\x02\x00\x00\x00", 13);
    // Every chunk carries a correct CRC, so a refusal cannot come from a checksum; the IDAT chunk
    // holds no data.
    return QByteArray("\x89PNG\r\n\x1a\n") + pngChunk("IHDR", header) + pngChunk("IDAT", {}) +
           pngChunk("IEND", {});
}

QByteArray garbage() {
    // The fixed seed 7 makes every run write the same 4096 bytes; each 32-bit draw is cut to its
    // low byte.
    std::mt19937 random(7);
    QByteArray bytes(4096, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

bool gifReadable() {
    // GIF cases are added only where Qt has a GIF reader; without one, the test covers the other
    // formats alone.
    return QImageReader::supportedImageFormats().contains("gif");
}

TEST(LoadImageFile, DecodesWholeFilesAndLeavesTheImageAloneOtherwise) {
    const ScratchFolder scratch;
    const fs::path& folder = scratch.path;
    const QByteArray bmp = encoded(gradient({30, 20}), "BMP");
    const QByteArray jpeg = encoded(gradient({31, 21}), "JPEG");
    const QByteArray png = encoded(gradient({32, 22}), "PNG");
    // Each case names a file under the scratch folder and what LoadImageFile must report for it.
    struct Case {
        std::string name;
        std::optional<QByteArray> bytes; // nothing: no file at all
        std::optional<QSize> size;       // nothing: the file must be refused
    };
    std::vector<Case> cases = {
        {"skin.bmp", bmp, QSize(30, 20)},
        {"skin.jpg", jpeg, QSize(31, 21)},
        {"progressive.jpg", progressiveJpeg(gradient({34, 24})), QSize(34, 24)},
        {"skin.png", png, QSize(32, 22)},
        // Large enough to be decoded into memory mapped ahead.
        {"look.png", encoded(gradient({800, 450}), "PNG"), QSize(800, 450)},
        {"png named.bmp", png, QSize(32, 22)},
        {"sk\xff\xfein.png", png, QSize(32, 22)}, // not UTF-8
        {"missing.png", std::nullopt, std::nullopt},
        {"half.bmp", firstHalf(bmp), std::nullopt},
        {"half.jpg", firstHalf(jpeg), std::nullopt},
        {"half.png", firstHalf(png), std::nullopt},
        {"jpeg without end marker.jpg", jpeg.chopped(2), std::nullopt},
        {"garbage.bmp", garbage(), std::nullopt},
        {"empty.bmp", QByteArray(), std::nullopt},
        {"huge.png", hugePngHeader(), std::nullopt},
        // Qt alone would decode this; no skin is that wide.
        {"wide.png", encoded(gradient({20000, 1}), "PNG"), std::nullopt},
    };
    if (gifReadable()) {
        const QByteArray animation = gif({33, 23});
        cases.push_back({"skin.gif", animation, QSize(33, 23)});
        cases.push_back({"half.gif", firstHalf(animation), std::nullopt});
    }
    // Only cases with bytes get a file, so missing.png stays absent, while an empty QByteArray
    // still creates an empty file.
    for (const auto& c : cases)
        if (c.bytes)
            write(folder / c.name, *c.bytes);
    fs::create_directory(folder / "Skins");
    // A POSIX call. The ASSERT stops the test if the pipe cannot be made, since pipe.bmp would
    // otherwise just name a missing file.
    ASSERT_EQ(::mkfifo((folder / "pipe.bmp").c_str(), 0600), 0);
    // No files: the folder an empty description value names (with or without
    // the slash), and a pipe, which would keep a reader waiting forever.
    for (const char* name : {"Skins", "Skins/", "pipe.bmp"})
        cases.push_back({name, std::nullopt, std::nullopt});

    // A refused file must leave both the image and the size output untouched, so both start from
    // values no test file has: a 3 x 3 picture and QSize(3, 3).
    const QImage previous = gradient({3, 3});
    for (const auto& c : cases) {
        QImage image = previous;
        QSize size(3, 3);
        const bool loaded = LoadImageFile(folder / c.name, image, &size);
        EXPECT_EQ(loaded, c.size.has_value()) << c.name;
        if (c.size) {
            EXPECT_EQ(size, *c.size) << c.name;
            // The loaded pixels must equal a plain Qt decode of the same bytes.
            EXPECT_EQ(image, QImage::fromData(*c.bytes)) << c.name;
        } else {
            EXPECT_EQ(size, QSize(3, 3)) << c.name;
            EXPECT_EQ(image, previous) << c.name;
        }
        QImage withoutSize;
        // The size pointer is optional; leaving it out must not change which files load.
        EXPECT_EQ(LoadImageFile(folder / c.name, withoutSize), c.size.has_value()) << c.name;
    }
}

// LoadSkinImage finds the name under folder whatever its letter case, with a forward or backward
// slash as separator. It returns a null image (0 x 0) when nothing loads: a missing file, a file
// holding only two bytes, a folder, or an empty name.
TEST(LoadSkinImage, FindsTheFileWhateverTheCaseOfItsName) {
    const ScratchFolder scratch;
    const fs::path& folder = scratch.path;
    fs::create_directory(folder / "Skins");
    write(folder / "Skins" / "UpdateBar_MASK.bmp", encoded(gradient({12, 8}), "BMP"));
    write(folder / "Skins" / "broken.bmp", "BM");
    struct Case {
        const char* name;
        QSize size; // 0 x 0: a null image
    };
    const Case cases[] = {
        {"skins/updatebar_mask.bmp", {12, 8}},
        {"SKINS\\UPDATEBAR_MASK.BMP", {12, 8}},
        {"skins/missing.bmp", {0, 0}},
        {"skins/broken.bmp", {0, 0}},
        {"skins", {0, 0}},
        {"", {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadSkinImage(folder, c.name).size(), c.size) << c.name;
}

} // namespace
