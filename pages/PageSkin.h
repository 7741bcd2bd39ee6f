#pragma once

#include "controls/SkinLook.h"
#include "pages/PageLibrary.h"

#include <filesystem>

namespace vornik {

// The main page's skin: its outline, its five full-page looks (each decoded
// when first drawn) and where the keyboard's key buttons are described. A UK
// keyboard (Strings.xml GLOBAL LANG "UK") has its own key shapes, so its
// looks, its key descriptions and its Enter outline come from
// Skins/Languages/UK/.
struct PageSkin {
    std::filesystem::path mask;
    std::filesystem::path enterMask;
    std::filesystem::path keyboardButtons;
    SkinLook normal;
    SkinLook over;
    SkinLook down;
    SkinLook disable;
    SkinLook set; // the normal look of an assigned key
};

[[nodiscard]] bool isUkKeyboard(PageLibrary& library);
[[nodiscard]] PageSkin LoadPageSkin(PageLibrary& library);

} // namespace vornik
