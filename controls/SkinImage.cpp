/*
 * Resolves a skin file name under a folder into a look; the image variant decodes at once by
 * asking that look for its image.
 */
#include "SkinImage.h"

#include "base/ResourcePath.h"

namespace vornik {

SkinLook LoadSkinLook(const std::filesystem::path& folder, std::string_view relativeName) {
    if (const auto path = findResource(folder, relativeName))
        return SkinLook::FromFile(*path);
    return {};
}

QImage LoadSkinImage(const std::filesystem::path& folder, std::string_view relativeName) {
    return LoadSkinLook(folder, relativeName).image();
}

} // namespace vornik
