#pragma once

#include "markup/MarkupDoc.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vornik {

// Loads the texts file `name` of `folder` in the user's language: the English
// file, with every text that a translation gives in its place. The
// translation is `<folder>/<language>/<name>` of the first of `languages`
// that has one; English ("en", "en_GB") ends the search. The GLOBAL section
// (font, size, the keyboard picture's language) stays the English file's, and
// a text the translation lacks stays English. False when the English file
// cannot be read, as for loadDescription.
bool loadLocalisedDescription(MarkupDoc& doc, const std::filesystem::path& folder,
                              std::string_view name, std::span<const std::string> languages);

// The same for the languages of the user's locale variables.
bool loadLocalisedDescription(MarkupDoc& doc, const std::filesystem::path& folder,
                              std::string_view name);

// The folder of pictures that carry text, in the user's language: the
// `<folder>/<language>` of the first of the user's languages that has one
// (English ends the search), else `folder` itself, whose pictures are English.
[[nodiscard]] std::filesystem::path localisedFolder(const std::filesystem::path& folder,
                                                    std::span<const std::string> languages);
[[nodiscard]] std::filesystem::path localisedFolder(const std::filesystem::path& folder);

} // namespace vornik
