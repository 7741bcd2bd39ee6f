#include "WholeImageData.h"

#include <cstdint>
#include <cstdlib>

namespace vornik {

namespace {

constexpr QByteArrayView kJpegStart = "\xFF\xD8";
constexpr QByteArrayView kBmpStart = "BM";
constexpr QByteArrayView kGifStart = "GIF8";

std::uint32_t byteAt(QByteArrayView bytes, qsizetype at) {
    return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t littleEndian16(QByteArrayView bytes, qsizetype at) {
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}

std::uint32_t littleEndian32(QByteArrayView bytes, qsizetype at) {
    return littleEndian16(bytes, at) | littleEndian16(bytes, at + 2) << 16;
}

bool isRestartMarker(std::uint32_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// Segments follow the start marker. Each scan header is followed by coded
// data that runs to the first 0xFF that is neither stuffed (0xFF 0x00) nor
// a restart marker. Whole when the end-of-image marker is reached. Bytes
// between segments are skipped the way the decoder skips them.
bool jpegIsWhole(QByteArrayView bytes) {
    qsizetype at = kJpegStart.size();
    for (;;) {
        while (at < bytes.size() && byteAt(bytes, at) != 0xFF)
            ++at;
        while (at < bytes.size() && byteAt(bytes, at) == 0xFF)
            ++at;
        if (at >= bytes.size())
            return false;
        const std::uint32_t marker = byteAt(bytes, at++);
        if (marker == 0xD9)
            return true;
        if (marker == 0x00 || marker == 0x01 || isRestartMarker(marker))
            continue; // no length follows
        if (bytes.size() - at < 2)
            return false;
        const qsizetype length = byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
        if (length < 2 || length > bytes.size() - at)
            return false;
        at += length;
        if (marker != 0xDA)
            continue;
        for (;; ++at) {
            if (at + 1 >= bytes.size())
                return false;
            if (byteAt(bytes, at) != 0xFF)
                continue;
            const std::uint32_t next = byteAt(bytes, at + 1);
            if (next != 0x00 && !isRestartMarker(next))
                break;
            ++at;
        }
    }
}

// The pixel data must reach as far as the header's size says: rows padded
// to four bytes for uncompressed bitmaps, the stated image size otherwise.
bool bmpIsWhole(QByteArrayView bytes) {
    constexpr qsizetype kFileHeader = 14;
    if (bytes.size() < kFileHeader + 16)
        return false;
    const std::uint64_t dataOffset = littleEndian32(bytes, 10);
    const std::uint32_t infoSize = littleEndian32(bytes, kFileHeader);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint64_t imageBytes = 0;
    if (infoSize == 12) { // the oldest header, with 16-bit sides
        width = littleEndian16(bytes, 18);
        height = littleEndian16(bytes, 20);
        bitsPerPixel = littleEndian16(bytes, 24);
    } else {
        width = static_cast<std::int32_t>(littleEndian32(bytes, 18));
        height = static_cast<std::int32_t>(littleEndian32(bytes, 22));
        bitsPerPixel = littleEndian16(bytes, 28);
        if (infoSize >= 40) {
            if (bytes.size() < kFileHeader + 40)
                return false;
            compression = littleEndian32(bytes, 30);
            imageBytes = littleEndian32(bytes, 34);
        }
    }
    // Sides beyond a million pixels are nonsense; refusing them also keeps
    // the sums below far from overflow.
    constexpr std::int64_t kNonsenseSide = std::int64_t{1} << 20;
    width = std::abs(width);
    height = std::abs(height); // negative: rows run top-down
    if (width > kNonsenseSide || height > kNonsenseSide || bitsPerPixel > 64)
        return false;
    constexpr std::uint32_t kUncompressed = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (compression == kUncompressed || compression == kBitFields ||
        compression == kAlphaBitFields) {
        const auto rowBytes = static_cast<std::uint64_t>((width * bitsPerPixel + 31) / 32 * 4);
        imageBytes = rowBytes * static_cast<std::uint64_t>(height);
    }
    return static_cast<std::uint64_t>(bytes.size()) >= dataOffset + imageBytes;
}

// Only the first picture is decoded: whole when its data blocks are all
// there, up to the empty block that ends them.
bool gifIsWhole(QByteArrayView bytes) {
    constexpr qsizetype kScreenDescriptorEnd = 13;
    if (bytes.size() < kScreenDescriptorEnd)
        return false;
    qsizetype at = kScreenDescriptorEnd;
    const auto skipColourTable = [&](std::uint32_t flags) {
        if (flags & 0x80)
            at += 3 * (qsizetype{2} << (flags & 7));
    };
    const auto skipDataBlocks = [&] {
        while (at < bytes.size()) {
            const std::uint32_t length = byteAt(bytes, at++);
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    skipColourTable(byteAt(bytes, 10));
    while (at < bytes.size()) {
        const std::uint32_t block = byteAt(bytes, at++);
        if (block == 0x21) { // extension: a label, then data blocks
            ++at;
            if (!skipDataBlocks())
                return false;
        } else if (block == 0x2C) { // picture: descriptor, colours, code size, data blocks
            if (bytes.size() - at < 9)
                return false;
            const std::uint32_t flags = byteAt(bytes, at + 8);
            at += 9;
            skipColourTable(flags);
            ++at;
            return skipDataBlocks();
        } else {
            return false; // the trailer before any picture, or damage
        }
    }
    return false;
}

} // namespace

bool holdsWholeImage(QByteArrayView bytes) {
    if (bytes.startsWith(kJpegStart))
        return jpegIsWhole(bytes);
    if (bytes.startsWith(kBmpStart))
        return bmpIsWhole(bytes);
    if (bytes.startsWith(kGifStart))
        return gifIsWhole(bytes);
    return true;
}

} // namespace vornik
