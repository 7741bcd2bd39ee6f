#pragma once

#include <QRegion>
#include <QSize>

#include <filesystem>
#include <optional>

namespace vornik {

// A window's outline read from its mask file: the region RegionFromMask
// gives for the decoded image, and the image's size.
struct MaskOutline {
    QRegion region;
    QSize size;
};

// Masks are uncompressed 24- or 32-bit bitmaps: those are read straight from
// the file's rows, without a decoded copy of the image; any other image file
// is decoded with LoadImageFile. Nothing when the file cannot be read or
// decoded, or holds an image beyond the limits of ImageLimits.h.
[[nodiscard]] std::optional<MaskOutline> LoadMaskOutline(const std::filesystem::path& path);

} // namespace vornik
