#pragma once

#include "controls/SkinLook.h"

#include <QImage>

#include <filesystem>
#include <string_view>

namespace vornik {

// The image `relativeName` below `folder`, found the way a case-insensitive
// file system would find it (see findResource) and read with LoadImageFile.
// Null when there is no such file or it cannot be decoded.
[[nodiscard]] QImage LoadSkinImage(const std::filesystem::path& folder,
                                   std::string_view relativeName);

// The same image as a look, decoded when first drawn. Null when there is no
// such file.
[[nodiscard]] SkinLook LoadSkinLook(const std::filesystem::path& folder,
                                    std::string_view relativeName);

} // namespace vornik
