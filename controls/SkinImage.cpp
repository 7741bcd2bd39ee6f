#include "SkinImage.h"

#include "base/ResourcePath.h"
#include "controls/ImageFile.h"

namespace vornik {

QImage LoadSkinImage(const std::filesystem::path& folder, std::string_view relativeName) {
    QImage image;
    if (const auto path = findResource(folder, relativeName))
        LoadImageFile(*path, image);
    return image;
}

SkinLook LoadSkinLook(const std::filesystem::path& folder, std::string_view relativeName) {
    if (const auto path = findResource(folder, relativeName))
        return SkinLook::FromFile(*path);
    return {};
}

} // namespace vornik
