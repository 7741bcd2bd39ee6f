/*
 * Builds the list of translation folder names from locale variables read through a callback, so
 * that tests can pass their own values. Each colon-separated LANGUAGE entry, and then the chosen
 * locale, goes through addLocale, which strips the codeset and modifier, rejects unusable names
 * and adds a name and its language part without duplicates.
 */
#include "base/UserLanguages.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace vornik {

namespace {

// "de_AT.UTF-8@euro" gives "de_AT" and "de"; "C" and "POSIX" give nothing.
void addLocale(std::string_view locale, std::vector<std::string>& languages) {
    // find_first_of gives npos when there is neither '.' nor '@', and substr then keeps the whole
    // string.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return;
    // Only letters, digits and '_' make a folder name: nothing else reaches a path.
    if (!std::ranges::all_of(locale, [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_';
        }))
        return;
    const auto add = [&](std::string_view name) {
        if (std::ranges::find(languages, name) == languages.end())
            languages.emplace_back(name);
    };
    add(locale);
    if (const std::size_t underscore = locale.find('_'); underscore != std::string_view::npos)
        add(locale.substr(0, underscore));
}

} // namespace

std::vector<std::string>
UserLanguagesFrom(const std::function<std::string(const char*)>& variable) {
    std::string locale;
    // The first non-empty variable in this order wins; when all are empty, locale stays empty.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = variable(name);
        if (!locale.empty())
            break;
    }
    std::vector<std::string> languages;
    const std::string_view base = std::string_view(locale).substr(0, locale.find_first_of(".@"));
    // An unset, C or POSIX locale skips LANGUAGE entirely, and the addLocale call below then adds
    // nothing either.
    if (!base.empty() && base != "C" && base != "POSIX") {
        const std::string list = variable("LANGUAGE");
        std::size_t start = 0;
        // The <= lets an empty piece after a final ':' through; addLocale drops empty pieces, so
        // "de::fr:" gives "de" then "fr".
        while (start <= list.size()) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            addLocale(std::string_view(list).substr(start, end - start), languages);
            start = end + 1;
        }
    }
    addLocale(locale, languages);
    return languages;
}

std::vector<std::string> UserLanguages() {
    return UserLanguagesFrom([](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    });
}

} // namespace vornik
