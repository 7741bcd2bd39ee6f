/*
 * Builds a window outline from a mask file, reading uncompressed bitmaps in place through a
 * read-only mapping and decoding any other file. MappedFile holds the mapping only for the
 * duration of LoadMaskOutline. outlineFromBitmapRows checks the bitmap headers and gives
 * RegionFromBgrRows a row callback that points into the mapping, turning bottom-up storage into
 * top-down rows. The mapping is released once the region has been built, before any fallback
 * decode starts.
 */
#include "MaskOutline.h"

#include "controls/ImageFile.h"
#include "controls/ImageLimits.h"
#include "controls/MaskRegion.h"

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik {

namespace {

// A regular file's bytes, mapped read-only; empty for anything else.
class MappedFile {
public:
    // Empty files, files over kMaxImageFileBytes, and non-regular files are not mapped, so data()
    // stays null and the caller takes the decoding path.
    explicit MappedFile(const std::filesystem::path& path) {
        // Not blocking on a pipe; only a regular file is mapped.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
            status.st_size <= kMaxImageFileBytes) {
            void* bytes = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ,
                                 MAP_PRIVATE, fd, 0);
            if (bytes != MAP_FAILED) {
                data_ = static_cast<const uchar*>(bytes);
                size_ = static_cast<std::size_t>(status.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_)
            ::munmap(const_cast<uchar*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    [[nodiscard]] const uchar* data() const { return data_; }
    [[nodiscard]] std::size_t size() const { return size_; }

private:
    const uchar* data_ = nullptr;
    std::size_t size_ = 0;
};

std::uint32_t little32(const uchar* bytes) {
    // The top byte is widened to 32 bits before the shift, so a value of 0x80 or more does not
    // overflow a signed int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
}

std::uint16_t little16(const uchar* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Within these 14 bytes, offset 10 holds where the pixel rows begin.
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40; // the smallest header with these fields
constexpr std::uint32_t kUncompressed = 0;

// The outline from an uncompressed 24- or 32-bit bitmap's rows; nothing for
// any other file, which is then decoded instead.
std::optional<MaskOutline> outlineFromBitmapRows(const MappedFile& file) {
    const uchar* bytes = file.data();
    // This length check covers every fixed-offset read below, the last of which ends at byte 34 of
    // the file.
    if (file.size() < kFileHeaderBytes + kInfoHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const std::uint32_t pixelOffset = little32(bytes + 10);
    const uchar* info = bytes + kFileHeaderBytes;
    const std::uint32_t infoBytes = little32(info);
    const auto width = static_cast<std::int32_t>(little32(info + 4));
    const auto signedHeight = static_cast<std::int32_t>(little32(info + 8));
    const std::uint16_t planes = little16(info + 12);
    const std::uint16_t bitsPerPixel = little16(info + 14);
    const std::uint32_t compression = little32(info + 16);
    // Rows are stored bottom-up unless the height is negative.
    const std::int64_t height = std::abs(static_cast<std::int64_t>(signedHeight));
    if (infoBytes < kInfoHeaderBytes || planes != 1 || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
        compression != kUncompressed || !isSaneImageSize(width, height) ||
        pixelOffset < kFileHeaderBytes + infoBytes)
        return std::nullopt;
    // Each row is padded to a multiple of 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 =
    // 12 bytes, that is 9 bytes of pixels and 3 bytes of padding.
    const std::int64_t rowBytes = (static_cast<std::int64_t>(width) * bitsPerPixel + 31) / 32 * 4;
    // The file must hold every row; the size limits checked above keep rowBytes * height well
    // inside 64 bits.
    if (static_cast<std::uint64_t>(pixelOffset) + static_cast<std::uint64_t>(rowBytes * height) >
        file.size())
        return std::nullopt;
    const uchar* pixels = bytes + pixelOffset;
    const bool bottomUp = signedHeight > 0;
    const auto rows = static_cast<int>(height);
    // Each pixel is 3 or 4 bytes apart; only the first three bytes (blue, green, red) decide
    // whether a pixel is inside, so the fourth byte of a 32-bit pixel is not used.
    return MaskOutline{RegionFromBgrRows(width, rows, bitsPerPixel / 8,
                                         [&](int y) {
                                             // In a bottom-up file, row 0 at the top is the last
                                             // row stored, so y 0 of a 10-row image reads stored
                                             // row 9.
                                             const int stored = bottomUp ? rows - 1 - y : y;
                                             return pixels + rowBytes * stored;
                                         }),
                       QSize(width, rows)};
}

} // namespace

std::optional<MaskOutline> LoadMaskOutline(const std::filesystem::path& path) {
    // A mapped file that is not such a bitmap falls through to a full decode, with its mapping
    // already released at the end of this statement.
    if (const MappedFile file(path); file.data())
        if (auto outline = outlineFromBitmapRows(file))
            return outline;
    QImage mask;
    if (!LoadImageFile(path, mask))
        return std::nullopt;
    return MaskOutline{RegionFromMask(mask), mask.size()};
}

} // namespace vornik
