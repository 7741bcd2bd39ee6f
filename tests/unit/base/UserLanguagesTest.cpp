/*
 * Checks UserLanguagesFrom against a table of environment sets read through a lookup lambda, so no
 * real variable is touched. The cases fix the precedence LC_ALL, then LC_MESSAGES, then LANG.
 * LANGUAGE's colon list goes first, but only when a locale other than C is set. Encodings and
 * modifiers are stripped, each locale is followed by its bare language, and entries that could
 * form a path are rejected.
 */
#include "base/UserLanguages.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

TEST(UserLanguages, FollowTheLocaleVariablesAsTranslatedProgramsDo) {
    using Variables = std::map<std::string, std::string>;
    using Languages = std::vector<std::string>;
    // In "a hostile entry among good ones", the entry with a slash and the empty entry between
    // colons are skipped and the rest keep their order; in the English case, en_GB and en from
    // LANG are not listed a second time.
    const struct {
        const char* what;
        Variables variables;
        Languages expected;
    } cases[] = {
        {"LANG alone", {{"LANG", "de_DE.UTF-8"}}, {"de_DE", "de"}},
        {"LC_ALL before LC_MESSAGES before LANG",
         {{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}},
         {"ja_JP", "ja"}},
        {"LC_MESSAGES before LANG",
         {{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "de_DE"}},
         {"ru_RU", "ru"}},
        {"LANGUAGE's list first",
         {{"LANGUAGE", "fr:es_MX"}, {"LANG", "de_DE.UTF-8"}},
         {"fr", "es_MX", "es", "de_DE", "de"}},
        {"LANGUAGE ignored under the C locale", {{"LANGUAGE", "fr"}, {"LC_ALL", "C.UTF-8"}}, {}},
        {"LANGUAGE ignored without a locale", {{"LANGUAGE", "fr"}}, {}},
        {"modifier and encoding dropped", {{"LANG", "sr_RS.UTF-8@latin"}}, {"sr_RS", "sr"}},
        {"Chinese with its country", {{"LANG", "zh_CN.UTF-8"}}, {"zh_CN", "zh"}},
        {"no path from a hostile value", {{"LANGUAGE", "../x:de"}, {"LANG", "../../etc"}}, {}},
        {"a hostile entry among good ones",
         {{"LANGUAGE", "x/y::de"}, {"LANG", "fr_FR"}},
         {"de", "fr_FR", "fr"}},
        {"English stays in the list",
         {{"LANGUAGE", "en_GB:de"}, {"LANG", "en_GB.UTF-8"}},
         {"en_GB", "en", "de"}},
    };
    for (const auto& c : cases) {
        // An unset variable reads as an empty string, so unset and empty are treated alike.
        const auto variable = [&](const char* name) {
            const auto found = c.variables.find(name);
            return found == c.variables.end() ? std::string() : found->second;
        };
        EXPECT_EQ(UserLanguagesFrom(variable), c.expected) << c.what;
    }
}

} // namespace
} // namespace vornik
