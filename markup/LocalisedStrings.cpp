/*
 * Builds the user's-language version of a texts file by splicing a translation's texts into the
 * English file's raw text and reparsing it, so the structure, the order and any untranslated
 * entries stay English. loadLocalisedDescription picks the translation file. applyTranslation
 * walks the English sections and keys, looks each key up in the translation and rewrites the
 * characters between that key's tags. localisedFolder uses the same language order to pick a
 * picture folder.
 */
#include "markup/LocalisedStrings.h"

#include "base/ResourcePath.h"
#include "base/UserLanguages.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"

#include <string>

namespace vornik {

namespace {

bool isEnglish(std::string_view language) {
    // Example: "en" and "en_GB" count as English, "eng" does not.
    return language == "en" || language.starts_with("en_");
}

// The translated value is escaped so that, after the reparse, it reads back as plain text and not
// as markup or a reference.
void appendEscaped(std::u16string& out, std::u16string_view text) {
    for (const char16_t c : text) {
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        default:
            out += c;
        }
    }
}

// The English document `english` with the texts of `translation` in place of
// its own, as one document.
void applyTranslation(MarkupDoc& english, MarkupDoc& translation) {
    // Record 0's first child is the root; 0 means there is no root, so nothing is merged.
    const std::uint32_t rootIndex = english.element(0).firstChild;
    if (rootIndex == 0)
        return;
    const std::u16string& text = english.text();
    std::u16string merged;
    merged.reserve(text.size() + text.size() / 2);
    std::size_t copied = 0;
    const MarkupElement& root = english.element(rootIndex);
    for (std::uint32_t section = root.firstChild; section != 0;
         section = english.element(section).nextSibling) {
        const std::u16string_view sectionName = english.elementName(section);
        if (sectionName == kGlobalSection)
            continue;
        for (std::uint32_t key = english.element(section).firstChild; key != 0;
             key = english.element(key).nextSibling) {
            const MarkupElement& e = english.element(key);
            // Only plain texts are replaced; anything else stays as it is.
            if (e.firstChild != 0 || e.endTagLength() == 0)
                continue;
            const std::u16string translated =
                LookupText(translation, sectionName, english.elementName(key));
            if (translated.empty())
                continue;
            const std::size_t contentStart = std::size_t{e.startOffset} + e.startTagLength();
            const std::size_t contentEnd = std::size_t{e.startOffset} + e.length - e.endTagLength();
            // Ranges are only spliced in increasing order; one that starts before the part already
            // copied is skipped.
            if (contentEnd < contentStart || contentEnd > text.size() || contentStart < copied)
                continue;
            merged.append(text, copied, contentStart - copied);
            appendEscaped(merged, translated);
            copied = contentEnd;
        }
    }
    merged.append(text, copied);
    // `text`, `root` and `e` refer into the old document, so all of them must be used before
    // setText replaces the text and clears the index.
    english.setText(std::move(merged));
    english.Parse();
}

} // namespace

bool loadLocalisedDescription(MarkupDoc& doc, const std::filesystem::path& folder,
                              std::string_view name, std::span<const std::string> languages) {
    if (!loadDescription(doc, folder, name))
        return false;
    for (const std::string& language : languages) {
        if (isEnglish(language))
            break;
        const auto file = findResource(folder, language + "/" + std::string(name));
        // A damaged translation is passed over for the next language.
        MarkupDoc translation;
        // Parse returning false counts as damaged too, not only a missing or unreadable file.
        if (!file || !translation.LoadFile(*file) || !translation.Parse())
            continue;
        applyTranslation(doc, translation);
        // Only the first usable translation is applied; true is returned with or without one.
        break;
    }
    return true;
}

bool loadLocalisedDescription(MarkupDoc& doc, const std::filesystem::path& folder,
                              std::string_view name) {
    const std::vector<std::string> languages = UserLanguages();
    return loadLocalisedDescription(doc, folder, name, languages);
}

std::filesystem::path localisedFolder(const std::filesystem::path& folder,
                                      std::span<const std::string> languages) {
    for (const std::string& language : languages) {
        if (isEnglish(language))
            break;
        // The error_code form keeps a failing check from throwing; a failure simply counts as no
        // folder.
        std::error_code error;
        if (std::filesystem::is_directory(folder / language, error))
            return folder / language;
    }
    return folder;
}

std::filesystem::path localisedFolder(const std::filesystem::path& folder) {
    const std::vector<std::string> languages = UserLanguages();
    return localisedFolder(folder, languages);
}

} // namespace vornik
