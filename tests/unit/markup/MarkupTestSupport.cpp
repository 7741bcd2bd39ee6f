/*
 * Gives the markup tests a document parsed from UTF-8 text and a compact text form of its element
 * tree. The tree text comes from walking firstChild and nextSibling links down from the document
 * record.
 */
#include "MarkupTestSupport.h"

#include "base/Utf16.h"

namespace vornik::test {

namespace {

// Recurses once per nesting level, and a nextSibling of 0 ends each chain.
void appendShape(const MarkupDoc& doc, std::uint32_t first, std::string& out) {
    for (std::uint32_t i = first; i != 0; i = doc.element(i).nextSibling) {
        if (i != first)
            out += ',';
        out += utf16ToUtf8(doc.elementName(i));
        if (doc.element(i).hasFlag(MarkupElement::kNotEndedFlag))
            out += '!';
        if (doc.element(i).firstChild != 0) {
            out += '(';
            appendShape(doc, doc.element(i).firstChild, out);
            out += ')';
        }
    }
}

} // namespace

std::string treeShape(const MarkupDoc& doc) {
    std::string out;
    // A document with no records, as after a failed load, gives an empty shape.
    if (doc.elementCount() > 0)
        appendShape(doc, doc.element(0).firstChild, out);
    return out;
}

MarkupDoc parsed(std::string_view utf8) {
    MarkupDoc doc;
    doc.setText(utf8ToUtf16(utf8));
    // The Parse result is ignored, so ill-formed text still returns its partial index.
    doc.Parse();
    return doc;
}

} // namespace vornik::test
