#pragma once

#include <cstdint>

namespace vornik {

// Skin images are a few hundred kilobytes. Anything near these sizes is
// damaged or hostile, and is refused before a single pixel is allocated.
inline constexpr std::int64_t kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImageBytes = std::int64_t{256} << 20; // four bytes a pixel
// The largest file worth reading: an uncompressed bitmap of the largest
// image, with room for its headers and palette.
inline constexpr std::int64_t kMaxImageFileBytes = kMaxImageBytes + (std::int64_t{1} << 20);

// Whether a 32-bit image of this size may be allocated. Taking 64-bit sides
// lets callers pass differences of coordinates without overflow.
[[nodiscard]] constexpr bool isSaneImageSize(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height * 4 <= kMaxImageBytes;
}

} // namespace vornik
