/*
 * Resolves the main page's skin from the MAIN section of Skins.xml. Each look is loaded from the
 * image file that section names, prefixed by the UK language folder when Strings.xml marks a UK
 * keyboard and by the page image folder otherwise. The mask always comes from the page image
 * folder, while the Enter mask and the keyboard button descriptions switch folder with the
 * language. Each path goes through findResource and falls back to the plain joined folder and name
 * when it finds nothing.
 */
#include "pages/PageSkin.h"

#include "base/ResourcePath.h"
#include "controls/SkinImage.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"

#include <string>

namespace vornik {

namespace {

constexpr std::u16string_view kMainSection = u"MAIN";

std::filesystem::path foundOrAsNamed(const std::filesystem::path& folder, const std::string& name) {
    return findResource(folder, name).value_or(folder / name);
}

} // namespace

bool isUkKeyboard(PageLibrary& library) {
    return usesUkLanguageFolder(skinStrings(library.documents));
}

PageSkin LoadPageSkin(PageLibrary& library) {
    const std::filesystem::path& folder = library.documents.folder;
    const bool uk = isUkKeyboard(library);
    const std::string looks(uk ? kUkLanguageFolder : kPageImageFolder);
    const auto image = [&](std::u16string_view key) {
        const std::string name = lookupTextUtf8(library.skins, kMainSection, key);
        // A key missing from Skins.xml gives an empty SkinLook instead of a look loaded from the
        // folder path alone.
        return name.empty() ? SkinLook() : LoadSkinLook(folder, looks + name);
    };

    PageSkin skin;
    skin.mask =
        foundOrAsNamed(folder, std::string(kPageImageFolder) +
                                   lookupTextUtf8(library.skins, kMainSection, u"MAIN_MASK"));
    skin.enterMask = foundOrAsNamed(folder, looks + "EnterMask.bmp");
    skin.keyboardButtons =
        foundOrAsNamed(folder, uk ? std::string(kUkLanguageFolder) + "KeyboardButtons.xml"
                                  : std::string("KeyboardButtons.xml"));
    skin.normal = image(u"MAIN_NORMAL");
    skin.over = image(u"MAIN_OVER");
    skin.down = image(u"MAIN_DOWN");
    skin.disable = image(u"MAIN_DISABLE");
    skin.set = image(u"MAIN_SET");
    // The page's first picture shows these three (some controls rest
    // disabled or pressed). The pointer's look follows that picture, and an
    // assigned key's look waits until a key is assigned.
    for (const SkinLook* look : {&skin.normal, &skin.disable, &skin.down})
        look->DecodeAhead();
    return skin;
}

} // namespace vornik
