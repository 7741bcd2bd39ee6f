/*
 * Checks the small parsers behind the description files. parseButtonDescriptor splits a comma list
 * into a rectangle, a tooltip and a toggle flag, and decimalNumber reads a leading integer.
 * globalFont and usesUkLanguageFolder read the GLOBAL section of a parsed document.
 * loadDescription loads a file whose texts LookupText then finds by section and key.
 */
#include "MarkupTestSupport.h"
#include "markup/ButtonDescriptor.h"
#include "markup/DecimalNumber.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"

#include <climits>
#include <fstream>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using test::parsed;

// Each case is parsed and compared field by field; right is left plus the third number and bottom
// is top plus the fourth, so "x,10,20,30,40" gives 10, 20, 40, 60.
TEST(ButtonDescriptor, ReadsRectangleTooltipAndToggle) {
    const struct {
        const char16_t* text;
        ButtonDescriptor expected;
    } cases[] = {
        {u"x,10,20,30,40,Close,TRUE", {10, 20, 40, 60, u"Close", true}},
        {u"x,10,20,30,40,,FALSE", {10, 20, 40, 60, u"", false}},
        {u"x,1,2,3,4,Tip, with comma,0", {1, 2, 4, 6, u" with comma", false}},
        {u"x,5,6", {5, 6, 5, 6, u"5", false}}, // the tooltip is whatever the last two commas hold
        {u"x,7px,8,ab,9", {7, 8, 7, 17, u"ab", false}},
        {u"x,-5, 6,10,10,,ISTRUEISH", {-5, 6, 5, 16, u"", true}},
        {u"TRUE,1,1,1,1,,", {1, 1, 2, 2, u"", false}}, // the tag does not count
        {u"x", {0, 0, 0, 0, u"", false}},
        {u"", {0, 0, 0, 0, u"", false}},
        {u"x,2147483647,0,1,1,,", {INT_MAX, 0, INT_MAX, 1, u"", false}},
    };
    // In "x,7px,8,ab,9" each number stops at its first non-digit, so 7px reads as 7 and ab as a
    // width of 0; that gives right 7, bottom 8+9=17, and the tooltip "ab" from between the last
    // two commas.
    for (const auto& c : cases) {
        const ButtonDescriptor b = parseButtonDescriptor(c.text);
        // Tags each failure with the input's length to tell the cases apart.
        SCOPED_TRACE(std::u16string(c.text).size());
        EXPECT_EQ(b.left, c.expected.left);
        EXPECT_EQ(b.top, c.expected.top);
        EXPECT_EQ(b.right, c.expected.right);
        EXPECT_EQ(b.bottom, c.expected.bottom);
        EXPECT_EQ(b.tooltip, c.expected.tooltip);
        EXPECT_EQ(b.toggle, c.expected.toggle);
    }
}

// Skips leading blanks, takes an optional sign and then digits up to the first other character;
// results beyond int are clamped, so 99999999999 gives INT_MAX, and "0x10" gives 0 because x ends
// the number.
TEST(DecimalNumber, StopsAtTheFirstNonDigit) {
    const std::pair<const char16_t*, int> cases[] = {
        {u"12", 12},
        {u"12px", 12},
        {u"", 0},
        {u"abc", 0},
        {u" 7", 7},
        {u"-3", -3},
        {u"+4", 4},
        {u"1 2", 1},
        {u"99999999999", INT_MAX},
        {u"-99999999999", INT_MIN},
        {u"0x10", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(decimalNumber(text), value) << std::u16string(text).size();
}

// GLOBAL supplies the font face and height, and LANG set to UK selects the UK language folder.
TEST(DescriptionFiles, GlobalEntriesAndRules) {
    MarkupDoc strings =
        parsed("<root><GLOBAL><FONT>Tahoma</FONT><SIZE>12</SIZE><LANG>UK</LANG></GLOBAL></root>");
    const GlobalFont font = globalFont(strings);
    EXPECT_EQ(font.face, u"Tahoma");
    EXPECT_EQ(font.height, 12);
    EXPECT_TRUE(usesUkLanguageFolder(strings));

    MarkupDoc plain = parsed("<root><GLOBAL><LANG>uk</LANG></GLOBAL></root>");
    EXPECT_EQ(globalFont(plain).face, u"");
    // A missing SIZE leaves the height empty rather than 0.
    EXPECT_FALSE(globalFont(plain).height.has_value());
    EXPECT_FALSE(usesUkLanguageFolder(plain)); // exactly "UK"
}

TEST(DescriptionFiles, MissingFilesGiveEmptyValues) {
    MarkupDoc doc;
    // Loading a missing file returns false and leaves the document empty, so the lookup gives
    // empty text and the button rectangle has zero size.
    EXPECT_FALSE(loadDescription(doc, std::string(getenv("HOME")) + "/Buttons.xml"));
    const ButtonDescriptor b = parseButtonDescriptor(LookupText(doc, u"MAIN", u"BUTTON_OK"));
    EXPECT_EQ(b.right - b.left, 0);
    EXPECT_EQ(b.bottom - b.top, 0);

    const std::string path = std::string(getenv("HOME")) + "/Skins.xml";
    // Writes a small file so the same document object is then loaded successfully.
    std::ofstream(path) << "<r><MAIN><MAIN_MASK>mask.bmp</MAIN_MASK></MAIN></r>";
    ASSERT_TRUE(loadDescription(doc, path));
    EXPECT_EQ(LookupText(doc, u"MAIN", u"MAIN_MASK"), u"mask.bmp");
}

} // namespace
} // namespace vornik
