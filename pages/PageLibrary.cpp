#include "pages/PageLibrary.h"

#include "config/DataFolder.h"
#include "platform/ResourcePath.h"

namespace vornik {

void LoadDescription(MarkupDoc& doc, const std::filesystem::path& folder, std::string_view name) {
    doc = MarkupDoc{};
    const auto file = findResource(folder, name);
    if (file && doc.LoadFile(*file))
        doc.Parse();
}

void LoadPageLibrary(PageLibrary& library, const std::filesystem::path& folder) {
    library.documents.folder = folder;
    LoadDescription(library.skins, folder, "Skins.xml");
    LoadDescription(library.documents.strings, folder, "Strings.xml");
    LoadDescription(library.documents.buttons, folder, "Buttons.xml");
    // The service creates the same folders; whichever runs first does it.
    library.dataFolder = EnsureDataFolder("VORNIK");
    EnsureDataFolder("VORNIK/Profiles");
}

} // namespace vornik
