#pragma once

#include "controls/SkinDocuments.h"
#include "editors/EditorOpenFlag.h"
#include "markup/MarkupDoc.h"

#include <filesystem>

namespace vornik {

// What the library reads once per load and every window of it shares: the
// library folder with its description documents, and the user's data folder.
struct PageLibrary {
    SkinDocuments documents; // folder, Buttons.xml, Strings.xml
    MarkupDoc skins;         // Skins.xml
    std::filesystem::path dataFolder;
    EditorOpenFlag editorOpen;
};

// Reads Skins.xml, Strings.xml and Buttons.xml from `folder` (a file that
// cannot be read leaves its document empty) and makes sure the data folder
// and its Profiles folder exist.
void LoadPageLibrary(PageLibrary& library, const std::filesystem::path& folder);

} // namespace vornik
