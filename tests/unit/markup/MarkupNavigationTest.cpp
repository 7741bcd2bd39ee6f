/*
 * Drives MarkupDoc's cursor of parent, current and child positions through FindElement,
 * FindChildElement and EnterElement, then checks LookupText and ElementText on small parsed
 * documents. The parsed helper builds each document from UTF-8 and indexes it. Record 0 is the
 * whole document, so the first element has index 1. LookupText cases cover which section and key
 * it accepts. ElementText cases cover entity and character references, CDATA, comments and stray
 * markup.
 */
#include "MarkupTestSupport.h"
#include "base/Utf16.h"
#include "markup/LookupText.h"
#include "markup/MarkupDoc.h"

#include <gtest/gtest.h>

namespace vornik {
namespace {

using test::parsed;

TEST(MarkupNavigation, FindEnterAndChildTextWalkTheIndex) {
    MarkupDoc doc = parsed("<R><S><K>v</K><Key>x</Key><K>w</K></S><T/></R>");

    // A child search without a current element first selects the root...
    EXPECT_FALSE(doc.FindChildElement(u"K"));
    // K exists only below S, and the search looks only at R's direct children, so it fails. It has
    // still made the root current, with no child position yet.
    EXPECT_EQ(doc.elementName(doc.currentPosition()), u"R");
    EXPECT_EQ(doc.childPosition(), 0u);

    ASSERT_TRUE(doc.FindChildElement(u"S"));
    // EnterElement makes the found child S the current element and R the parent, so the following
    // child searches look among S's children.
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.elementName(doc.parentPosition()), u"R");
    EXPECT_EQ(doc.elementName(doc.currentPosition()), u"S");
    EXPECT_EQ(doc.nodeType(), MarkupDoc::kNodeElement);

    // ...and repeated searches continue after the child position; "Key" is not "K".
    ASSERT_TRUE(doc.FindChildElement(u"K"));
    EXPECT_EQ(doc.ChildText(), u"v");
    ASSERT_TRUE(doc.FindChildElement(u"K"));
    EXPECT_EQ(doc.ChildText(), u"w");
    // Kept to show below that a failed search leaves the child position on the last match.
    const std::uint32_t lastK = doc.childPosition();
    EXPECT_FALSE(doc.FindChildElement(u"K"));
    EXPECT_EQ(doc.childPosition(), lastK); // a failed search changes nothing

    // FindElement moves among siblings of the current element.
    ASSERT_TRUE(doc.FindElement(u"T"));
    EXPECT_EQ(doc.childPosition(), 0u);
    // With no name, FindElement takes the next sibling of any name. T is R's last child, so there
    // is none and T stays current.
    EXPECT_FALSE(doc.FindElement());
    EXPECT_EQ(doc.elementName(doc.currentPosition()), u"T");

    // Entering an element without a child position leaves no current element.
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.currentPosition(), 0u);
    EXPECT_EQ(doc.nodeType(), MarkupDoc::kNodeNone);
    // With no current element there is nothing to enter, so a second EnterElement fails.
    EXPECT_FALSE(doc.EnterElement());

    // ResetPosition zeroes all three positions, after which a bare FindElement starts again at the
    // root.
    doc.ResetPosition();
    EXPECT_EQ(doc.parentPosition() + doc.currentPosition() + doc.childPosition(), 0u);
    ASSERT_TRUE(doc.FindElement());
    EXPECT_EQ(doc.elementName(doc.currentPosition()), u"R");
}

// A default-constructed document has no index, and a failed LoadFile must clear the index an
// earlier Parse built.
TEST(MarkupNavigation, NothingIsFoundBeforeParsingOrAfterAFailedLoad) {
    MarkupDoc doc;
    EXPECT_FALSE(doc.FindElement());
    EXPECT_FALSE(doc.FindChildElement(u"S"));
    EXPECT_EQ(LookupText(doc, u"S", u"K"), u"");

    // LoadBytes only loads the text; Parse builds the index that LookupText walks.
    ASSERT_TRUE(doc.LoadBytes("<R><S><K>v</K></S></R>"));
    doc.Parse();
    ASSERT_EQ(LookupText(doc, u"S", u"K"), u"v");
    // The old index must not be walked over the now empty text.
    EXPECT_FALSE(doc.LoadFile("/nonexistent/Strings.xml"));
    EXPECT_EQ(LookupText(doc, u"S", u"K"), u"");
    // The failed load also empties the record count, so not even the document record 0 remains.
    EXPECT_EQ(doc.elementCount(), 0u);
}

// Each case gives a gtest parameter name, a UTF-8 document and the text LookupText should find for
// section S and key K. The empty string stands for no match.
struct LookupCase {
    const char* name;
    const char* text;
    const char16_t* expected;
};

class MarkupLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(MarkupLookup, FindsTheKeyOfTheFirstSection) {
    MarkupDoc doc = parsed(GetParam().text);
    EXPECT_EQ(LookupText(doc, u"S", u"K"), GetParam().expected);
}

// Only the first S counts, and K must sit directly in it, not under another element or under the
// root. The first K wins, names compare with their case, text keeps its blanks, and a K holding
// child elements reads as empty. An ill-formed document is still searched. In the truncated one, R
// and S are never ended, so S moves up to become R's sibling, as in the parse tests, and is no
// longer found under R.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupLookup,
    testing::Values(LookupCase{"Plain", "<R><S><K>v</K></S></R>", u"v"},
                    LookupCase{"OnlyTheFirstSectionCounts", "<R><S/><S><K>v</K></S></R>", u""},
                    LookupCase{"ALaterSectionOfAnotherNameIsFine",
                               "<R><X><K>x</K></X><S><K>v</K></S></R>", u"v"},
                    LookupCase{"NestedSectionOfTheSameName", "<R><S><S><K>v</K></S></S></R>", u"v"},
                    LookupCase{"NestedSectionOfAnotherName", "<R><S><T><K>v</K></T></S></R>", u""},
                    LookupCase{"KeyMissing", "<R><S><J>v</J></S></R>", u""},
                    LookupCase{"KeyDirectlyUnderTheRoot", "<R><S/><K>v</K></R>", u""},
                    LookupCase{"FirstKeyWins", "<R><S><K>a</K><K>b</K></S></R>", u"a"},
                    LookupCase{"NamesKeepTheirCase", "<R><s><K>v</K></s></R>", u""},
                    LookupCase{"WhitespaceKept", "<R><S><K> OK </K></S></R>", u" OK "},
                    LookupCase{"KeyWithChildElementsIsEmpty", "<R><S><K><L>v</L></K></S></R>", u""},
                    LookupCase{"AttributesAndBlanksInTags",
                               "<R x='1'><S\ty=\"<>\"><K >v</K ></S></R>", u"v"},
                    LookupCase{"IllFormedStillReadable", "<R><S><K>v</K><B></S></R>", u"v"},
                    LookupCase{"TruncatedFileFlattensItsOpenElements", "<R><S><K>v</K>", u""}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// Requested names are compared with whole element names. 'K a' and 'S\ty' copy the start of the
// tag text but still fail, as do a trailing blank, tab, slash or '='.
TEST(MarkupNavigation, RequestedNamesMatchOnlyWholeElementNames) {
    const struct {
        const char16_t* section;
        const char16_t* key;
        const char16_t* expected;
    } cases[] = {
        {u"S", u"K", u"v"},  {u"S", u"K a", u""}, {u"S", u"K ", u""},   {u"S\ty", u"K", u""},
        {u"S\t", u"K", u""}, {u"S", u"K/", u""},  {u"S", u"K a=", u""},
    };
    // The tab after S, the attributes and the blank in the end tag put extra text right after each
    // name.
    MarkupDoc doc = parsed("<R><S\ty='1'><K a='1'>v</K ></S></R>");
    for (const auto& c : cases)
        EXPECT_EQ(LookupText(doc, c.section, c.key), c.expected)
            << utf16ToUtf8(c.section) << " / " << utf16ToUtf8(c.key);
}

// expected is what ElementText(1) should return; element 1 is K because record 0 is the whole
// document.
struct TextCase {
    const char* name;
    const char* content; // inside <K>...</K>
    const char16_t* expected;
};

class MarkupElementText : public testing::TestWithParam<TextCase> {};

TEST_P(MarkupElementText, DecodesReferencesKeepsCDataSkipsMarkup) {
    MarkupDoc doc = parsed(std::string("<K>") + GetParam().content + "</K>");
    EXPECT_EQ(doc.ElementText(1), GetParam().expected);
}

// Named references cover the five XML entities and a set of HTML 4 names. Names outside that set,
// names in another case, names that are too long and non-ASCII names stay as written. Numeric
// references take decimal or lower-case x hex, must end in ';' and must give a non-zero,
// non-surrogate code point up to U+10FFFF, or else they stay literal. One above U+FFFF becomes a
// surrogate pair. Decoding is one pass and CDATA is copied raw. Comments, processing instructions
// and stray end tags drop out, even an end tag inside a comment.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupElementText,
    testing::Values(TextCase{"References", "a &amp; b &#65;&#x42; &unknown; &agrave;",
                             u"a & b AB &unknown; \u00E0"},
                    TextCase{"CDataKeptCommentSkipped", "x<!-- c --><![CDATA[<y>]]>z", u"x<y>z"},
                    TextCase{"ChildElementMakesItEmpty", "<J/>t", u""},
                    TextCase{"XmlEntities", "&lt;&gt;&quot;&apos;&amp;", u"<>\"'&"},
                    TextCase{"Html4Names", "&nbsp;&euro;&Omega;&hearts;&thetasym;",
                             u"\u00A0\u20AC\u03A9\u2665\u03D1"},
                    TextCase{"NamesLeftOut",
                             "&Alpha;&alpha;&Ecirc;&ecirc;&Upsilon;&upsilon;&permil;",
                             u"&Alpha;&alpha;&Ecirc;&ecirc;&Upsilon;&upsilon;&permil;"},
                    TextCase{"NamesKeepCase", "&AMP;&Amp;", u"&AMP;&Amp;"},
                    TextCase{"NameTooLong", "&abcdefghij;", u"&abcdefghij;"},
                    TextCase{"NonAsciiName", "&\u00E9;", u"&\u00E9;"},
                    TextCase{"SurrogatePair", "&#x1F600;&#128512;", u"\U0001F600\U0001F600"},
                    TextCase{"NotCharacters", "&#0;&#;&#x;&#xD800;&#x110000;&#99999999999;&#65",
                             u"&#0;&#;&#x;&#xD800;&#x110000;&#99999999999;&#65"},
                    TextCase{"UpperCaseXIsNotHex", "&#X41;", u"&#X41;"},
                    TextCase{"NoDoubleDecoding", "&amp;lt;", u"&lt;"},
                    TextCase{"CDataNotDecoded", "a<![CDATA[&amp;]]>", u"a&amp;"},
                    TextCase{"ProcessingInstructionSkipped", "a<?pi x?>b", u"ab"},
                    TextCase{"StrayEndTagSkipped", "a</x>b", u"ab"},
                    TextCase{"EndTagInsideComment", "x<!--</K>-->y", u"xy"},
                    TextCase{"WhitespaceKept", " \t\r\n ", u" \t\r\n "},
                    TextCase{"Empty", "", u""}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// R's start tag holds a quoted '>', which must not end the tag. Indexes 0, 1 and 2 are the
// document, R and K.
TEST(MarkupElementText, EmptyElementTagsAndOutOfRangeIndexesAreEmpty) {
    MarkupDoc doc = parsed("<R a=\">\"><K/>x</R>");
    EXPECT_EQ(doc.ElementText(2), u"");
    EXPECT_EQ(doc.ElementText(0), u"");
    EXPECT_EQ(doc.ElementText(99), u"");
    EXPECT_EQ(doc.ElementText(1), u""); // has a child element
}

} // namespace
} // namespace vornik
