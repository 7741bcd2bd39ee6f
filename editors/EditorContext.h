#pragma once

#include "controls/SkinDocuments.h"
#include "editors/EditorOpenFlag.h"
#include "editors/UserSteps.h"
#include "keys/KeyNames.h"
#include "markup/MarkupDoc.h"

#include <filesystem>

namespace vornik {

// What the page library shares with its editors: its folder with Buttons.xml
// and Strings.xml, Skins.xml, the key names, the editor-open flag, the
// user's data folder and the page's undo history. The page library and the
// page own all of it and outlive the editors.
struct EditorContext {
    SkinDocuments& documents;
    MarkupDoc& skins;
    KeyNames& keyNames;
    EditorOpenFlag& editorOpen;
    const std::filesystem::path& dataFolder;
    UserSteps& steps;
};

} // namespace vornik
