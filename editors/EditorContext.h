#pragma once

#include "controls/SkinDocuments.h"
#include "editors/EditorOpenFlag.h"
#include "keys/KeyNames.h"
#include "markup/MarkupDoc.h"

#include <filesystem>

namespace vornik {

// What the page library shares with its editors: its folder with Buttons.xml
// and Strings.xml, Skins.xml, the key names, the editor-open flag and the
// user's data folder. The page library owns all of it and outlives its editors.
struct EditorContext {
    SkinDocuments& documents;
    MarkupDoc& skins;
    KeyNames& keyNames;
    EditorOpenFlag& editorOpen;
    const std::filesystem::path& dataFolder;
};

} // namespace vornik
