#include "pages/PageLibrary.h"

#include "config/DataFolder.h"
#include "markup/DescriptionFiles.h"
#include "markup/LocalisedStrings.h"

namespace vornik {

void LoadPageLibrary(PageLibrary& library, const std::filesystem::path& folder) {
    library.documents.folder = folder;
    loadDescription(library.skins, folder, "Skins.xml");
    loadLocalisedDescription(library.documents.strings, folder, "Strings.xml");
    loadDescription(library.documents.buttons, folder, "Buttons.xml");
    // The service creates the same folders; whichever runs first does it.
    library.dataFolder = EnsureDataFolder("VORNIK");
    EnsureDataFolder("VORNIK/Profiles");
}

} // namespace vornik
