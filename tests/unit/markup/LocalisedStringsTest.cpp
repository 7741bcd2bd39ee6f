/*
 * Checks loadLocalisedDescription, which reads an English description file from a folder and then
 * takes texts from a translation in a language subfolder, chosen by a list of languages. A
 * translated text replaces only texts the English file already has, and GLOBAL keeps its English
 * values. Each test gets a fresh folder holding the English file, a German translation in de and a
 * file in fr that is not markup. The folder is removed again after the test.
 */
#include "markup/LocalisedStrings.h"

#include "markup/LookupText.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

namespace fs = std::filesystem;

// An English texts file and translations beside it, in a folder of their own.
class LocalisedStringsTest : public ::testing::Test {
protected:
    // The folder name includes the run's random seed and the test's name so tests do not share
    // files, and any leftover folder is removed first.
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("localised-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        write("Strings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<STRINGS>
  <GLOBAL><FONT>Tahoma</FONT><LANG>EN</LANG></GLOBAL>
  <MAIN>
    <OK>OK</OK>
    <NESTED><INNER>Inner</INNER></NESTED>
    <APPLY>Apply</APPLY>
  </MAIN>
  <HISTORY><UNDO>Undo: %1</UNDO></HISTORY>
</STRINGS>
)");
        write("de/Strings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<STRINGS>
  <GLOBAL><FONT>Arial</FONT><LANG>DE</LANG></GLOBAL>
  <MAIN><APPLY>Übernehmen &amp; &lt;sofort&gt;</APPLY><EXTRA>Extra</EXTRA></MAIN>
  <HISTORY><UNDO>Rückgängig: %1</UNDO></HISTORY>
</STRINGS>
)");
        // The fr file is not a description file, so loading it must fail and be passed over.
        write("fr/Strings.xml", "\x01\x02 not a description file at all <<<");
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const std::string& name, const std::string& text) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    // Returns the document by value after checking that the load reported success; a failed check
    // is recorded but does not stop the test.
    MarkupDoc load(const std::vector<std::string>& languages) {
        MarkupDoc doc;
        EXPECT_TRUE(loadLocalisedDescription(doc, folder, "Strings.xml", languages));
        return doc;
    }

    fs::path folder;
};

// The translated APPLY has its entities decoded, which shows the translation is parsed as markup
// and not copied raw.
TEST_F(LocalisedStringsTest, TheFirstTranslatedLanguageReplacesTheTextsItHas) {
    MarkupDoc doc = load({"de_AT", "de", "fr"});
    EXPECT_EQ(LookupText(doc, u"MAIN", u"APPLY"), u"Übernehmen & <sofort>");
    EXPECT_EQ(LookupText(doc, u"HISTORY", u"UNDO"), u"Rückgängig: %1");
    // A text the translation lacks stays English, and so does GLOBAL.
    EXPECT_EQ(LookupText(doc, u"MAIN", u"OK"), u"OK");
    EXPECT_EQ(LookupText(doc, u"GLOBAL", u"FONT"), u"Tahoma");
    EXPECT_EQ(LookupText(doc, u"GLOBAL", u"LANG"), u"EN");
    // The translation adds no texts of its own.
    EXPECT_EQ(LookupText(doc, u"MAIN", u"EXTRA"), u"");
}

TEST_F(LocalisedStringsTest, EnglishMissingOrDamagedTranslationsGiveTheEnglishTexts) {
    // An empty list, English before a translation, languages with no translation, and a damaged
    // translation alone or followed by English all give the English text.
    const std::vector<std::vector<std::string>> englishLists = {
        {}, {"en_GB", "de"}, {"it", "pt_BR"}, {"fr"}, {"fr", "en"}};
    for (const auto& languages : englishLists) {
        MarkupDoc doc = load(languages);
        // Prints the list size to tell the cases apart in a failure.
        EXPECT_EQ(LookupText(doc, u"MAIN", u"APPLY"), u"Apply") << languages.size();
    }
    // A damaged translation is passed over for the next language.
    MarkupDoc doc = load({"fr", "de"});
    EXPECT_EQ(LookupText(doc, u"MAIN", u"APPLY"), u"Übernehmen & <sofort>");
}

// Without the English file the load fails even though a German file exists, and the document stays
// empty.
TEST_F(LocalisedStringsTest, WithoutTheEnglishFileNothingIsRead) {
    fs::remove(folder / "Strings.xml");
    MarkupDoc doc;
    EXPECT_FALSE(
        loadLocalisedDescription(doc, folder, "Strings.xml", std::vector<std::string>{"de"}));
    EXPECT_EQ(LookupText(doc, u"MAIN", u"APPLY"), u"");
}

} // namespace
} // namespace vornik
