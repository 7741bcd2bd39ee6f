#include "SkinImage.h"

#include "controls/ImageFile.h"
#include "platform/ResourcePath.h"

namespace vornik {

QImage LoadSkinImage(const std::filesystem::path& folder, std::string_view relativeName) {
    QImage image;
    if (const auto path = findResource(folder, relativeName))
        LoadImageFile(*path, image);
    return image;
}

} // namespace vornik
