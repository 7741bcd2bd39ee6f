/*
 * Loads the strings document on first request, only while it is still empty and a folder is set.
 */
#include "controls/SkinDocuments.h"

#include "markup/LocalisedStrings.h"

namespace vornik {

MarkupDoc& skinStrings(SkinDocuments& documents) {
    if (documents.strings.text().empty() && !documents.folder.empty()) {
        loadLocalisedDescription(documents.strings, documents.folder, "strings.xml");
    }
    return documents.strings;
}

} // namespace vornik
