#include "controls/SkinDocuments.h"

#include "markup/DescriptionFiles.h"

namespace vornik {

MarkupDoc& skinStrings(SkinDocuments& documents) {
    if (documents.strings.text().empty() && !documents.folder.empty()) {
        loadDescription(documents.strings, documents.folder, "strings.xml");
    }
    return documents.strings;
}

} // namespace vornik
