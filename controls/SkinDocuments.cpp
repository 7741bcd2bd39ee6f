#include "controls/SkinDocuments.h"

#include "markup/DescriptionFiles.h"
#include "platform/ResourcePath.h"

namespace vornik {

MarkupDoc& skinStrings(SkinDocuments& documents) {
    if (documents.strings.text().empty() && !documents.folder.empty()) {
        if (const auto path = findResource(documents.folder, "strings.xml"))
            loadDescription(documents.strings, *path);
    }
    return documents.strings;
}

} // namespace vornik
