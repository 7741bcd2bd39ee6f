/*
 * Loads description files and reads their GLOBAL entries, always through LookupText on a parsed
 * MarkupDoc.
 */
#include "markup/DescriptionFiles.h"

#include "base/ResourcePath.h"
#include "markup/DecimalNumber.h"
#include "markup/LookupText.h"

namespace vornik {

bool loadDescription(MarkupDoc& doc, const std::filesystem::path& folder, std::string_view name) {
    // Reset first, so that a file that is not found leaves an empty document rather than the
    // previous one.
    doc = MarkupDoc{};
    const auto file = findResource(folder, name);
    return file && loadDescription(doc, *file);
}

bool loadDescription(MarkupDoc& doc, const std::filesystem::path& path) {
    if (!doc.LoadFile(path))
        return false;
    // Parse problems do not fail the load; the index is still built and can be read.
    doc.Parse();
    return true;
}

GlobalFont globalFont(MarkupDoc& strings) {
    GlobalFont font;
    font.face = LookupText(strings, kGlobalSection, kFontKey);
    const std::u16string size = LookupText(strings, kGlobalSection, kSizeKey);
    if (!size.empty())
        font.height = decimalNumber(size);
    return font;
}

bool usesUkLanguageFolder(MarkupDoc& strings) {
    return LookupText(strings, kGlobalSection, kLanguageKey) == kUkLanguage;
}

} // namespace vornik
