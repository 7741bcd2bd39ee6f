#include "markup/LookupText.h"

#include "base/Utf16.h"

namespace vornik {

std::u16string LookupText(MarkupDoc& doc, std::u16string_view section, std::u16string_view key) {
    doc.ResetPosition();
    // Each round enters one level deeper, so the loop ends at the deepest section.
    while (doc.FindChildElement(section)) {
        doc.EnterElement();
        if (doc.FindChildElement(key))
            return doc.ChildText();
    }
    return {};
}

std::string lookupTextUtf8(MarkupDoc& doc, std::u16string_view section, std::u16string_view key) {
    return utf16ToUtf8(LookupText(doc, section, key));
}

} // namespace vornik
