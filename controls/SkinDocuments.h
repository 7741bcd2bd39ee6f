#pragma once

#include "markup/MarkupDoc.h"

#include <filesystem>

namespace vornik {

// The description documents a module's skinned buttons read: the page
// library's (its folder, Buttons.xml, Strings.xml) or the main frame's (its
// current skin folder, FrameButtons.xml, strings.xml). Whoever builds the
// windows owns it and keeps it alive as long as its buttons; nothing of it
// is process-wide, since the frame loads and unloads the page library.
struct SkinDocuments {
    std::filesystem::path folder;
    MarkupDoc buttons;
    MarkupDoc strings;
};

// The strings document, first loaded from "strings.xml" in the folder
// (found without regard to case) when it is still empty.
MarkupDoc& skinStrings(SkinDocuments& documents);

} // namespace vornik
