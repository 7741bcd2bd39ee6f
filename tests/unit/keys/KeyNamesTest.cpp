#include "keys/KeyNames.h"

#include "KeysTestSupport.h"
#include "keys/UsKeyboardLayout.h"
#include "keys/XkbKeyboardLayout.h"

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::freshFolder;
using vornik::test::ScopedEnvironment;
using vornik::test::writeBytes;

namespace {

constexpr std::string_view kTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<ROOT><KEYTABLE>
<CODE_1b>Esc</CODE_1b>
<CODE_11>Ctrl</CODE_11>
<CODE_51>Letter Q</CODE_51>
<CODE_41>VK:A key</CODE_41>
<CODE_201>Wheel</CODE_201>
<CODE_ff>Fn</CODE_ff>
</KEYTABLE></ROOT>
)";

class KeyNamesTest : public ::testing::Test {
protected:
    std::filesystem::path folder = freshFolder("library");
    std::filesystem::path tableFile = folder / "table.xml";
    UsKeyboardLayout layout;
    KeyNames names{tableFile, layout};
};

} // namespace

TEST_F(KeyNamesTest, WithoutTableXmlNamesFallBack) {
    EXPECT_EQ(names.keyIndexName(0), u"VK:1b"); // Escape
    EXPECT_EQ(names.keyIndexName(37), u"VK:9"); // Tab
    EXPECT_EQ(names.keyIndexName(38), u"Q");    // a letter: the layout's character
    EXPECT_EQ(names.keyIndexName(16), u"`");    // punctuation: what the cap prints
    EXPECT_EQ(names.keyIndexName(17), u"1");
    EXPECT_EQ(names.keyIndexName(108), u"0"); // a cell without a key: virtual key 0
    EXPECT_EQ(names.keyIndexName(111), u"");  // no such key
    EXPECT_EQ(names.KeyName(0x201), u"VK:201");
    EXPECT_EQ(names.KeyName(0x7C), u"7c"); // F13 types nothing: the number
    EXPECT_EQ(names.KeyName(0xE9), u"e9"); // nothing types it: the number
    EXPECT_EQ(names.KeyName(0x12345), u"12345");
}

TEST_F(KeyNamesTest, TableXmlNamesKeysUnlessTheLayoutTypesThem) {
    writeBytes(tableFile, kTable);
    EXPECT_EQ(names.keyIndexName(0), u"Esc");
    EXPECT_EQ(names.keyCodeName(0xE0), u"Ctrl");
    EXPECT_EQ(names.KeyName(0x51), u"Q");        // the character wins over the table text
    EXPECT_EQ(names.KeyName(0x41), u"VK:A key"); // ... unless the text holds "VK:"
    EXPECT_EQ(names.KeyName(0x201), u"Wheel");
    EXPECT_EQ(names.KeyName(0xFF), u"Fn");
    EXPECT_EQ(names.KeyName(0x09), u"VK:9");
}

TEST_F(KeyNamesTest, MissingTableIsReadAgainAtTheNextName) {
    EXPECT_EQ(names.keyIndexName(0), u"VK:1b");
    writeBytes(tableFile, kTable);
    EXPECT_EQ(names.keyIndexName(0), u"Esc");
}

TEST_F(KeyNamesTest, DamagedTableGivesTheFallbacks) {
    const std::string_view damaged[] = {
        "<ROOT><KEYTABLE><CODE_1b>Esc",                                  // cut off
        "\xFF\xFE<\0R\0",                                                // UTF-16 cut in a unit
        "not xml at all \x01\x02\xC3",                                   // binary noise
        "<ROOT><KEYTABLE><CODE_1b><b>x</b></CODE_1b></KEYTABLE></ROOT>", // nested element
    };
    for (const std::string_view bytes : damaged) {
        writeBytes(tableFile, bytes);
        KeyNames fresh(tableFile, layout);
        const std::u16string escape = fresh.keyIndexName(0);
        EXPECT_TRUE(escape == u"VK:1b" || escape == u"Esc") << bytes;
        EXPECT_EQ(fresh.keyIndexName(38), u"Q");
    }
    std::filesystem::remove(tableFile);
    std::filesystem::create_directory(tableFile); // a folder where the file should be
    KeyNames onFolder(tableFile, layout);
    EXPECT_EQ(onFolder.keyIndexName(0), u"VK:1b");
}

TEST(KeyNamesXkb, FrenchLayoutNamesByItsCharacters) {
    ScopedEnvironment rules{"XKB_DEFAULT_RULES", nullptr};
    ScopedEnvironment layoutName{"XKB_DEFAULT_LAYOUT", "fr"};
    ScopedEnvironment variant{"XKB_DEFAULT_VARIANT", nullptr};
    ScopedEnvironment options{"XKB_DEFAULT_OPTIONS", nullptr};
    XkbKeyboardLayout layout(XkbKeyboardLayout::Source::Environment);
    ASSERT_TRUE(layout.hasKeymap());
    KeyNames names(freshFolder("library") / "table.xml", layout);
    EXPECT_EQ(names.keyIndexName(38), u"A");
    EXPECT_EQ(names.keyIndexName(17), u"&&"); // a lone '&' would underline the next letter
    EXPECT_EQ(names.keyIndexName(0), u"VK:1b");
}
