/*
 * Checks the element index that MarkupDoc::Parse builds: each record's offsets, packed tag
 * lengths, level, flags and links to parent, first child and siblings. It also checks how Parse
 * recovers from ill-formed text. Malformed inputs are compared through treeShape and the first
 * error message. Further tests cover well-formed documents with every node kind, how ResultText
 * joins load and parse text, levels after recovery, the reserve size, an index of 70002 records
 * and end tags too long for their field.
 */
#include "MarkupTestSupport.h"
#include "base/Utf16.h"
#include "markup/MarkupDoc.h"

#include <gtest/gtest.h>

namespace vornik {
namespace {

using test::parsed;
using test::treeShape;

TEST(MarkupParse, RecordsHoldOffsetsTagLengthsLevelsAndSiblingLinks) {
    //                      0         1         2
    //                      0123456789012345678901234
    MarkupDoc doc = parsed("<r a='1'><k>v</k><e/></r>");
    // Four records: the document itself, then r, k and e in the order their start tags appear.
    ASSERT_EQ(doc.elementCount(), 4u);

    // Record 0 stands for the whole 25-character text and links to the root as its only child.
    const MarkupElement& document = doc.element(0);
    EXPECT_EQ(document.length, 25u);
    EXPECT_EQ(document.firstChild, 1u);
    EXPECT_FALSE(document.hasFlag(MarkupElement::kIllFormedFlag));

    const MarkupElement& r = doc.element(1);
    EXPECT_EQ(r.startOffset, 0u);
    EXPECT_EQ(r.length, 25u);
    // '<r a='1'>' is 9 characters and '</r>' is 4. Both are packed into tagLengths, the start tag
    // in the low bits and the end tag from bit 22.
    EXPECT_EQ(r.startTagLength(), 9u);
    EXPECT_EQ(r.endTagLength(), 4u);
    EXPECT_EQ(r.tagLengths, 9u | (4u << 22));
    EXPECT_EQ(r.level(), 0u);
    EXPECT_TRUE(r.hasFlag(MarkupElement::kFirstChildFlag));
    // Parent 0 is the document record. The root's level is 0, and a nextSibling of 0 ends a
    // sibling chain.
    EXPECT_EQ(r.parent, 0u);
    EXPECT_EQ(r.firstChild, 2u);
    EXPECT_EQ(r.nextSibling, 0u);
    EXPECT_EQ(r.previousSibling, 1u); // an only child names itself as last sibling

    const MarkupElement& k = doc.element(2);
    // k covers '<k>v</k>': offset 9, length 8, one level below r.
    EXPECT_EQ(k.startOffset, 9u);
    EXPECT_EQ(k.length, 8u);
    EXPECT_EQ(k.startTagLength(), 3u);
    EXPECT_EQ(k.endTagLength(), 4u);
    EXPECT_EQ(k.level(), 1u);
    EXPECT_TRUE(k.hasFlag(MarkupElement::kFirstChildFlag));
    EXPECT_EQ(k.parent, 1u);
    // Siblings are linked forward through nextSibling, and the first child's previousSibling wraps
    // round to the last child, here e.
    EXPECT_EQ(k.nextSibling, 3u);
    EXPECT_EQ(k.previousSibling, 3u); // the first child names the last one

    const MarkupElement& e = doc.element(3);
    // An empty-element tag has no end tag, so its length is that of '<e/>' alone.
    EXPECT_EQ(e.startOffset, 17u);
    EXPECT_EQ(e.length, 4u);
    EXPECT_EQ(e.startTagLength(), 4u);
    EXPECT_EQ(e.endTagLength(), 0u);
    EXPECT_FALSE(e.hasFlag(MarkupElement::kFirstChildFlag));
    EXPECT_EQ(e.nextSibling, 0u);
    EXPECT_EQ(e.previousSibling, 2u);
}

// shape is treeShape's text. message is the first error, which ResultText returns alone when no
// load text is set.
struct MalformedCase {
    const char* name;
    const char* text;
    const char* shape;
    const char* message; // the end of ResultText
};

class MarkupMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(MarkupMalformed, GivesTheIndexShapeAndTheFirstMessage) {
    const MalformedCase& c = GetParam();
    MarkupDoc doc;
    // setText is used instead of parsed() so that Parse's false result can be checked here.
    doc.setText(utf8ToUtf16(c.text));
    EXPECT_FALSE(doc.Parse());
    EXPECT_EQ(treeShape(doc), c.shape);
    EXPECT_EQ(doc.ResultText(), c.message); // no load text: the message alone
    // Any error marks the document record as ill-formed, while the partial index stays readable.
    EXPECT_TRUE(doc.element(0).hasFlag(MarkupElement::kIllFormedFlag));
}

// A mismatched end tag closes the nearest open element of its name. Elements skipped over are
// marked '!' and keep no end tag. The message names the innermost of them, as 'b' at offset 6 when
// '</r>' follows '<r><a><b>'. An end tag with no open match is dropped. Offsets are those of the
// '<', and only the first error is kept. A start tag that never ends yields no element at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupMalformed,
    testing::Values(
        MalformedCase{"MismatchedEndTag", "<a><b>x</a>", "a(b!)",
                      "End tag 'a' at offset 8 does not match start tag 'b' at offset 3"},
        // Children of an element that was not ended become its following siblings.
        MalformedCase{"ChildrenOfUnendedMoveUp", "<r><a><b/><c>t</c></r>", "r(a!,b,c)",
                      "End tag 'r' at offset 19 does not match start tag 'a' at offset 3"},
        MalformedCase{"SeveralUnendedFlatten", "<r><a><b><c/></r>", "r(a!,b!,c)",
                      "End tag 'r' at offset 14 does not match start tag 'b' at offset 6"},
        MalformedCase{"StrayEndTag", "<r></x></r>", "r",
                      "No start tag for end tag 'x' at offset 3"},
        MalformedCase{"OnlyFirstMessageKept", "</x></y><r/>", "r",
                      "No start tag for end tag 'x' at offset 0"},
        MalformedCase{"RootNotEnded", "<r>", "r!", "Element 'r' at offset 0 not ended"},
        MalformedCase{"OpenElementsAtEnd", "<r><a><b>", "r!,a!,b!",
                      "Element 'b' at offset 6 not ended"},
        MalformedCase{"EmptyDocument", "", "", "Empty document"},
        MalformedCase{"NoRootElement", "just text", "", "No root element"},
        MalformedCase{"RootHasSibling", "<a/><b/>", "a,b", "Root element has sibling"},
        MalformedCase{"BlankAfterAngle", "<r>< x</r>", "r",
                      "Incorrect tag name character at offset 3"},
        MalformedCase{"DigitAfterAngle", "<r><1/></r>", "r",
                      "Incorrect tag name character at offset 3"},
        MalformedCase{"BadBangTag", "<r><!x></r>", "r", "Incorrect ! tag at offset 3"},
        MalformedCase{"BadCommentTag", "<r><!-x></r>", "r", "Incorrect comment tag at offset 3"},
        MalformedCase{"BadCDataTag", "<r><![x></r>", "r", "Incorrect tag at offset 3"},
        MalformedCase{"UnterminatedComment", "<r><!-- c</r>", "r!",
                      "Comment at offset 3 unterminated"},
        MalformedCase{"UnterminatedCData", "<r><![CDATA[x</r>", "r!",
                      "CDATA Section at offset 3 unterminated"},
        MalformedCase{"UnterminatedProcessingInstruction", "<r><?pi</r>", "r!",
                      "Processing instruction at offset 3 unterminated"},
        MalformedCase{"UnterminatedStartTag", "<r a=\"x></r>", "",
                      "Element tag at offset 0 unterminated"},
        MalformedCase{"UnterminatedEndTag", "<r></r", "r!",
                      "Element end tag at offset 3 unterminated"},
        MalformedCase{"UnterminatedDoctype", "<!DOCTYPE r [<!ELEMENT r ANY>", "",
                      "Doctype at offset 0 unterminated"},
        MalformedCase{"AngleAtEnd", "<r><", "r!", "tag at offset 3 unterminated"},
        MalformedCase{"BangAtEnd", "<r><!", "r!", "tag at offset 3 unterminated"},
        // '/' inside an unquoted value does not make an empty-element tag.
        MalformedCase{"SlashInUnquotedValue", "<r><a b=c/></r>", "r(a!)",
                      "End tag 'r' at offset 12 does not match start tag 'a' at offset 3"},
        // End tag names compare exactly, with their case.
        // After a stray end tag, later matches still find the right open element.
        MalformedCase{"MatchesAfterAStrayEndTag", "<r></x><a></a><a><b></a><c></b></c></r>",
                      "r(a,a(b!),c)", "No start tag for end tag 'x' at offset 3"},
        MalformedCase{"EndTagCaseDiffers", "<r><K></k></r>", "r(K!)",
                      "No start tag for end tag 'k' at offset 6"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// A prolog, a doctype whose internal subset holds a quoted '>', and comments outside the root must
// all be handled. So must quoted '>' and '/' in attribute values, blanks before '/>' and in an end
// tag, CDATA and a processing instruction. Together they must leave just the four child elements.
TEST(MarkupParse, AcceptsWellFormedDocumentsWithEveryKindOfNode) {
    MarkupDoc doc = parsed("<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE r [<!ELEMENT r ANY> <!ATTLIST r a CDATA '>'>]>\n"
                           "<!-- c --><r a=\">\" b='/'><a/><b /><c d=\"e\"/><d></d >"
                           "<![CDATA[<x>]]><?pi?></r>\n<!-- after -->");
    EXPECT_EQ(treeShape(doc), "r(a,b,c,d)");
    // A successful parse of text set directly leaves ResultText empty.
    EXPECT_EQ(doc.ResultText(), "");
    EXPECT_FALSE(doc.element(0).hasFlag(MarkupElement::kIllFormedFlag));
}

TEST(MarkupParse, ResultTextJoinsTheLoadTextAndTheMessage) {
    MarkupDoc doc;
    ASSERT_TRUE(doc.LoadBytes("<a><b>x</a>"));
    EXPECT_FALSE(doc.Parse());
    // The load text reports 11 UTF-8 bytes giving 11 wide characters, and ResultText follows it
    // with two blanks and the parse message.
    EXPECT_EQ(doc.ResultText(), "UTF-8 length 11 to 11 wide chars  End tag 'a' at offset 8 does "
                                "not match start tag 'b' at offset 3");
    // A second parse starts from the load text again, not from the last result.
    EXPECT_FALSE(doc.Parse());
    // find and rfind agree only if 'End tag' occurs once.
    EXPECT_EQ(doc.ResultText().find("End tag"), doc.ResultText().rfind("End tag"));
}

TEST(MarkupParse, LevelsFollowElementsMovedUpByRecovery) {
    // a and b are not ended, so b and then c move up to r. c, once at level 3, drops to 1, and its
    // child d to 2.
    MarkupDoc doc = parsed("<r><a><b><c><d/></c></r>");
    EXPECT_EQ(treeShape(doc), "r(a!,b!,c(d))");
    // Each level must equal its parent's level plus one, or 0 for a top-level element.
    for (std::uint32_t i = 1; i < doc.elementCount(); ++i) {
        const std::uint32_t parent = doc.element(i).parent;
        const std::uint32_t expected = parent == 0 ? 0 : doc.element(parent).level() + 1;
        EXPECT_EQ(doc.element(i).level(), expected) << utf16ToUtf8(doc.elementName(i));
    }
    // Not-ended elements keep only their start tag.
    EXPECT_EQ(doc.element(2).length, 3u);
    EXPECT_EQ(doc.element(2).endTagLength(), 0u);
}

TEST(MarkupParse, ReservesFromTheTextLengthAndGrowsByHalf) {
    std::string text = "<r>";
    for (int i = 0; i < 40; ++i)
        text += "<a/>";
    text += "</r>";
    MarkupDoc doc = parsed(text);
    // 167 characters reserve 167 / 64 + 8 = 10 records; 42 are used.
    EXPECT_EQ(doc.elementCount(), 42u);
    EXPECT_GE(doc.reservedElements(), 42u);
    // The upper bound allows one growth by half past the 42 records in use: 42 * 3 / 2 + 2 = 65.
    EXPECT_LT(doc.reservedElements(), 42u * 3 / 2 + 2);

    MarkupDoc small = parsed("<r>" + std::string(640, ' ') + "</r>");
    // 647 characters reserve 647 / 64 + 8 = 18 records, and the two in use, the document and r,
    // need no growth.
    EXPECT_EQ(small.reservedElements(), 647u / 64 + 8);
}

// 70000 children plus the document and r give 70002 records. The checks follow links at the first
// child, the wrap to the last child, and across records 65535 and 65536.
TEST(MarkupParse, IndexesBeyondOneSegmentStayLinked) {
    constexpr int kChildren = 70000; // more records than one segment holds
    std::string text = "<r>";
    for (int i = 0; i < kChildren; ++i)
        text += i == kChildren - 1 ? "<last>v</last>" : "<a/>";
    text += "</r>";
    MarkupDoc doc = parsed(text);
    ASSERT_EQ(doc.elementCount(), kChildren + 2u);
    EXPECT_EQ(doc.element(1).firstChild, 2u);
    EXPECT_EQ(doc.element(2).previousSibling, kChildren + 1u);
    EXPECT_EQ(doc.element(65535).nextSibling, 65536u);
    EXPECT_EQ(doc.element(65536).previousSibling, 65535u);
    EXPECT_EQ(doc.element(65536).parent, 1u);
    // The last record's name and text are read back to show that its offsets still hold.
    EXPECT_EQ(doc.elementName(kChildren + 1), u"last");
    EXPECT_EQ(doc.ElementText(kChildren + 1), u"v");
}

TEST(MarkupParse, OverlongTagsStayInsideTheirElement) {
    // An end tag longer than its 10-bit field is saturated, not spilled into the start tag.
    const std::string text = "<r>x</r" + std::string(2000, ' ') + ">";
    MarkupDoc doc = parsed(text);
    EXPECT_EQ(treeShape(doc), "r");
    EXPECT_EQ(doc.element(1).startTagLength(), 3u);
    EXPECT_EQ(doc.element(1).endTagLength(), MarkupElement::kEndTagMax);
    // Only the tag field saturates; the element's length still spans all 2008 characters.
    EXPECT_EQ(doc.element(1).length, text.size());
    // The content then reaches into the end tag, whose rest is skipped as markup.
    EXPECT_EQ(doc.ElementText(1), u"x");
}

} // namespace
} // namespace vornik
