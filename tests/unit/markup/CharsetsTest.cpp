/*
 * Checks the charset alias table against iconv, and checks the table of named character
 * references. findCharsetCodePage maps a charset name to a code page number, comparing letters
 * without case, and iconvNameOf maps that number on to an iconv name. codePageConverters lists
 * converters by their iconv names. namedCharacterReferences and findNamedCharacterReference give a
 * UTF-16 character for a reference name.
 */
#include "markup/Charsets.h"

#include "markup/NamedCharacterReferences.h"

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <iconv.h>

namespace vornik {
namespace {

TEST(Charsets, AliasTableHoldsTheKnownRows) {
    // Known name and code page pairs, several of them aliases that share one number.
    const std::pair<const char*, unsigned> rows[] = {
        {"utf-8", 65001},       {"unicode-1-1-utf-8", 65001},
        {"iso-8859-1", 28591},  {"l1", 28591},
        {"iso-8859-2", 28592},  {"windows-1250", 1250},
        {"windows-1251", 1251}, {"windows-1252", 1252},
        {"koi8-r", 20866},      {"gb2312", 936},
        {"big5", 950},          {"euc-kr", 949},
        {"x-sjis", 932},        {"shift_jis", 932},
        {"ascii", 20127},       {"us-ascii", 20127},
        {"utf-16", 1200},       {"utf-32be", 12001},
        {"ibm037", 37},         {"macintosh", 10000},
    };
    for (const auto& [name, codePage] : rows)
        EXPECT_EQ(findCharsetCodePage(name), codePage) << name;
    EXPECT_EQ(findCharsetCodePage("Shift_JIS"), 932u); // letters compare without case
    EXPECT_EQ(findCharsetCodePage("KOI8-R"), 20866u);
    // Unknown and empty names both give 0, so 0 is the not-found answer.
    EXPECT_EQ(findCharsetCodePage("no-such-charset"), 0u);
    EXPECT_EQ(findCharsetCodePage(""), 0u);
}

TEST(Charsets, EveryAliasIsLowerCaseUniqueAndConvertible) {
    std::set<std::string_view> seen;
    for (const CharsetAlias& alias : charsetAliases()) {
        // insert returns false for a name already seen, which flags a duplicate row.
        EXPECT_TRUE(seen.insert(alias.name).second) << alias.name;
        // Stored names must hold no upper-case ASCII letters, even though lookups accept any case.
        EXPECT_FALSE(std::any_of(alias.name.begin(), alias.name.end(), [](char c) {
            return c >= 'A' && c <= 'Z';
        })) << alias.name;
        // Every alias's code page must also have an iconv name, so a found name can be converted.
        EXPECT_FALSE(iconvNameOf(alias.codePage).empty()) << alias.name;
    }
}

TEST(Charsets, EveryConverterExistsInIconv) {
    for (const CodePageConverter& converter : codePageConverters()) {
        const std::string name(converter.iconvName);
        // Opening a converter to UTF-16LE is enough to show that iconv knows the name; the
        // descriptor is closed straight away.
        const iconv_t cd = iconv_open("UTF-16LE", name.c_str());
        // iconv_open reports failure as (iconv_t)-1, not as a null pointer.
        EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << name;
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
}

TEST(NamedCharacterReferences, AreHtml4PlusAposWithoutTheLeftOutNames) {
    const auto references = namedCharacterReferences();
    // The table holds exactly 246 names, sorted by name, with no duplicates and none longer than 9
    // characters.
    EXPECT_EQ(references.size(), 246u);
    EXPECT_TRUE(std::is_sorted(references.begin(), references.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
    std::set<std::string_view> names;
    for (const auto& r : references) {
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
        EXPECT_LE(r.name.size(), 9u);
    }
    // These names must be absent from the table.
    for (const char* left : {"Alpha", "alpha", "Ecirc", "ecirc", "Upsilon", "upsilon", "permil"})
        EXPECT_EQ(names.count(left), 0u) << left;
    const std::pair<const char16_t*, char16_t> spot[] = {
        {u"apos", u'\''},      {u"quot", u'"'},    {u"amp", u'&'},    {u"lt", u'<'},
        {u"gt", u'>'},         {u"nbsp", 0xA0},    {u"yuml", 0xFF},   {u"Beta", 0x0392},
        {u"thetasym", 0x03D1}, {u"diams", 0x2666}, {u"euro", 0x20AC}, {u"rsaquo", 0x203A},
    };
    for (const auto& [name, character] : spot)
        EXPECT_EQ(findNamedCharacterReference(name), character);
    // Lookup is case-sensitive, so "Amp" misses, and a miss gives 0.
    EXPECT_EQ(findNamedCharacterReference(u"Amp"), 0);
    EXPECT_EQ(findNamedCharacterReference(u""), 0);
}

} // namespace
} // namespace vornik
