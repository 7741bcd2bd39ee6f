#pragma once

#include <QImage>
#include <QSize>

#include <filesystem>

namespace vornik {

// Reads the whole file at `path` and decodes it (BMP, JPEG, PNG, GIF and
// whatever else the image plug-ins know, judged by content, not by name).
// On success the decoded image replaces `image`, `size` (when given) receives
// its width and height, and the result is true. A file that cannot be read or
// decoded, is cut off, or holds an image beyond the limits of ImageLimits.h
// leaves both untouched and gives false; so does a folder or any other
// non-file, which is what an empty description value names.
bool LoadImageFile(const std::filesystem::path& path, QImage& image, QSize* size = nullptr);

} // namespace vornik
