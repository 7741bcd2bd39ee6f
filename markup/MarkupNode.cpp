/*
 * Splits UTF-16 markup text into nodes, one per call: scanMarkupNode looks at the character at an
 * offset and returns either a run of text up to the next '<' or one tag-like construct (start or
 * end tag, comment, CDATA section, processing instruction, doctype, declaration), with its kind,
 * offset and length. Callers move on by the node's length until they get the End node. Faults
 * become Error nodes. An unterminated node spans the rest of the text. A malformed one spans only
 * its '<', so the characters after it are scanned again as text. markupNodeErrorText turns an
 * Error node into a message.
 */
#include "markup/MarkupNode.h"

#include <array>

namespace vornik {

namespace {

constexpr bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Built at compile time from the characters that end a name. endsName checks c < 128 first, so
// every non-ASCII character continues a name and the table is never indexed past 127.
constexpr std::array<bool, 128> kNameEnds = [] {
    std::array<bool, 128> ends{};
    for (const char c : std::string_view(" \t\r\n<>=\\/?!\"';"))
        ends[static_cast<unsigned char>(c)] = true;
    return ends;
}();

constexpr bool endsName(char16_t c) {
    return c < 128 && kNameEnds[c];
}

// A start tag begins with '<' and a letter, ':', '_' or any character above '`'.
constexpr bool startsName(char16_t c) {
    // Lowercase letters pass the c > '`' test, as do '{', '|', '}', '~' and every non-ASCII
    // character. Digits, '-' and '.' do not, so "<1" is malformed.
    return (c >= u'A' && c <= u'Z') || c > u'`' || c == u':' || c == u'_';
}

// Offset just past the first occurrence of `terminator` at or after `from`, or npos.
std::size_t findEnd(std::u16string_view text, std::size_t from, std::u16string_view terminator) {
    if (from > text.size())
        return std::u16string_view::npos;
    const std::size_t at = text.find(terminator, from);
    return at == std::u16string_view::npos ? at : at + terminator.size();
}

MarkupNode unterminated(std::u16string_view text, std::size_t offset, MarkupNodeKind kind) {
    MarkupNode node;
    node.kind = MarkupNodeKind::Error;
    node.offset = offset;
    // The node takes everything from offset to the end of the text, so the next scan returns End
    // and scanning stops.
    node.length = text.size() - offset;
    node.error = MarkupNodeError::Unterminated;
    node.unterminatedKind = kind;
    return node;
}

MarkupNode malformed(std::size_t offset, MarkupNodeError error) {
    MarkupNode node;
    node.kind = MarkupNodeKind::Error;
    node.offset = offset;
    node.length = 1; // only the '<'; what follows is scanned again as text
    node.error = error;
    return node;
}

MarkupNode complete(MarkupNodeKind kind, std::size_t offset, std::size_t end) {
    MarkupNode node;
    node.kind = kind;
    node.offset = offset;
    node.length = end - offset;
    return node;
}

MarkupNode scanStartTag(std::u16string_view text, std::size_t offset) {
    // The name starts just after '<'. For "<a href='x'>" at 0, the name length is 1 and the
    // attribute scan starts at nameEnd 2.
    const std::size_t nameEnd = offset + 1 + markupNameLength(text, offset + 1);
    std::size_t i = nameEnd;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'>')
            break;
        // A quoted value is skipped whole, so a '>' inside quotes does not end the tag. A quote
        // with no partner leaves the tag unterminated over the rest of the text.
        if (c == u'"' || c == u'\'') {
            const std::size_t close = text.find(c, i + 1);
            if (close == std::u16string_view::npos)
                return unterminated(text, offset, MarkupNodeKind::Element);
            i = close + 1;
        } else {
            ++i;
        }
    }
    if (i >= text.size())
        return unterminated(text, offset, MarkupNodeKind::Element);
    MarkupNode node = complete(MarkupNodeKind::Element, offset, i + 1);
    node.nameLength = nameEnd - offset - 1;
    // The '/' before '>' marks an empty element only when it directly follows the name, a blank or
    // a closing quote. "<br/>" (slash at nameEnd 3) and "<a x='1'/>" qualify; "<a x=1/>" does not.
    // slash - 1 stays in range because nameEnd is at least offset + 1.
    if (text[i - 1] == u'/' && i - 1 >= nameEnd) {
        const std::size_t slash = i - 1;
        const char16_t before = text[slash - 1];
        node.emptyElement =
            slash == nameEnd || isBlank(before) || before == u'"' || before == u'\'';
    }
    return node;
}

MarkupNode scanDoctype(std::u16string_view text, std::size_t offset) {
    // inSubset keeps a '>' inside a bracketed internal subset from ending the doctype. Quoted
    // strings are skipped as in start tags, and a quote with no partner leaves the doctype
    // unterminated. The scan starts after "<!D".
    bool inSubset = false;
    for (std::size_t i = offset + 3; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'"' || c == u'\'') {
            const std::size_t close = text.find(c, i + 1);
            if (close == std::u16string_view::npos)
                break;
            // The loop's ++i then moves past the closing quote.
            i = close;
        } else if (c == u'[') {
            inSubset = true;
        } else if (c == u']') {
            inSubset = false;
        } else if (c == u'>' && !inSubset) {
            return complete(MarkupNodeKind::Doctype, offset, i + 1);
        }
    }
    return unterminated(text, offset, MarkupNodeKind::Doctype);
}

MarkupNode scanDelimited(std::u16string_view text, std::size_t offset, std::size_t from,
                         std::u16string_view terminator, MarkupNodeKind kind,
                         MarkupNodeKind unterminatedKind) {
    const std::size_t end = findEnd(text, from, terminator);
    if (end == std::u16string_view::npos)
        return unterminated(text, offset, unterminatedKind);
    return complete(kind, offset, end);
}

MarkupNode scanBang(std::u16string_view text, std::size_t offset) {
    // "<!" at the very end has no kind yet, so it is reported with kind Error, which the message
    // text calls a "tag".
    if (offset + 2 >= text.size())
        return unterminated(text, offset, MarkupNodeKind::Error);
    switch (text[offset + 2]) {
    // A comment needs "<!--", and its closing "-->" is searched from offset + 4, so the opening
    // dashes cannot end it. "<!-->" stays open, while "<!---->" ends after 7 characters.
    case u'-':
        if (offset + 3 >= text.size())
            return unterminated(text, offset, MarkupNodeKind::Error);
        if (text[offset + 3] != u'-')
            return malformed(offset, MarkupNodeError::CommentTag);
        return scanDelimited(text, offset, offset + 4, u"-->", MarkupNodeKind::Comment,
                             MarkupNodeKind::Comment);
    case u'[':
        if (offset + 3 >= text.size())
            return unterminated(text, offset, MarkupNodeKind::Error);
        // Only the 'C' after "<![" is checked. The section then runs to the first "]]>" at or
        // after offset + 4.
        if (text[offset + 3] != u'C')
            return malformed(offset, MarkupNodeError::Tag);
        return scanDelimited(text, offset, offset + 4, u"]]>", MarkupNodeKind::CData,
                             MarkupNodeKind::CData);
    case u'D':
        return scanDoctype(text, offset);
    // Declarations end at the first '>', quoted or not. An unterminated one is reported as a plain
    // tag rather than as a declaration.
    case u'E':
    case u'A':
    case u'N':
        return scanDelimited(text, offset, offset + 3, u">", MarkupNodeKind::Declaration,
                             MarkupNodeKind::Error);
    default:
        return malformed(offset, MarkupNodeError::BangTag);
    }
}

} // namespace

// Returns 0 when offset is past the end or text[offset] already ends a name. Otherwise the run
// stops at a name-ending character or at the end of the text.
std::size_t markupNameLength(std::u16string_view text, std::size_t offset) {
    std::size_t i = offset;
    while (i < text.size() && !endsName(text[i]))
        ++i;
    return i - offset;
}

// The four-wide loop covers whole groups of four and the second loop the last zero to three
// characters. With size 10 from 0, the first loop checks 0 to 7 and the second checks 8 and 9.
std::size_t findMarkupStart(std::u16string_view text, std::size_t offset) {
    const char16_t* const data = text.data();
    const std::size_t size = text.size();
    std::size_t i = offset;
    // Unrolled by four: text runs are most of a description file.
    for (; i + 4 <= size; i += 4) {
        if (data[i] == u'<')
            return i;
        if (data[i + 1] == u'<')
            return i + 1;
        if (data[i + 2] == u'<')
            return i + 2;
        if (data[i + 3] == u'<')
            return i + 3;
    }
    for (; i < size; ++i) {
        if (data[i] == u'<')
            return i;
    }
    return size;
}

MarkupNode scanMarkupNode(std::u16string_view text, std::size_t offset) {
    MarkupNode node;
    node.offset = offset;
    // Past the end, the default End node with length 0 comes back, which ends scanning.
    if (offset >= text.size())
        return node;
    // A text run stops before the next '<'. It is Whitespace only when every character is blank:
    // two spaces and a newline before "<a>" give Whitespace of length 3.
    if (text[offset] != u'<') {
        const std::size_t end = findMarkupStart(text, offset);
        bool blank = true;
        for (std::size_t i = offset; i < end && blank; ++i)
            blank = isBlank(text[i]);
        return complete(blank ? MarkupNodeKind::Whitespace : MarkupNodeKind::Text, offset, end);
    }
    // A lone '<' as the last character is an unterminated node of kind Error.
    if (offset + 1 >= text.size())
        return unterminated(text, offset, MarkupNodeKind::Error);
    const char16_t next = text[offset + 1];
    if (startsName(next))
        return scanStartTag(text, offset);
    switch (next) {
    case u'/': {
        const std::size_t end = findEnd(text, offset + 2, u">");
        if (end == std::u16string_view::npos)
            return unterminated(text, offset, MarkupNodeKind::EndTag);
        node = complete(MarkupNodeKind::EndTag, offset, end);
        // The end-tag name is counted from after "</". A blank right after the slash gives a name
        // length of 0.
        node.nameLength = markupNameLength(text.substr(0, end), offset + 2);
        return node;
    }
    case u'?':
        return scanDelimited(text, offset, offset + 2, u"?>", MarkupNodeKind::ProcessingInstruction,
                             MarkupNodeKind::ProcessingInstruction);
    case u'!':
        return scanBang(text, offset);
    default:
        // "< a" or "<1" ends here as a one-character Error node, and the blank or digit is then
        // scanned again as text.
        return malformed(offset, MarkupNodeError::TagNameCharacter);
    }
}

// None gives an empty string. For Unterminated, the second switch names what was being scanned.
// Kinds it does not list, such as Error for a lone "<" or "<!", read as "tag", giving for example
// "tag at offset 8 unterminated".
std::string markupNodeErrorText(const MarkupNode& node) {
    const std::string at = " at offset " + std::to_string(node.offset);
    switch (node.error) {
    case MarkupNodeError::None:
        return {};
    case MarkupNodeError::TagNameCharacter:
        return "Incorrect tag name character" + at;
    case MarkupNodeError::BangTag:
        return "Incorrect ! tag" + at;
    case MarkupNodeError::CommentTag:
        return "Incorrect comment tag" + at;
    case MarkupNodeError::Tag:
        return "Incorrect tag" + at;
    case MarkupNodeError::Unterminated:
        break;
    }
    std::string kind;
    switch (node.unterminatedKind) {
    case MarkupNodeKind::Element:
        kind = "Element tag";
        break;
    case MarkupNodeKind::EndTag:
        kind = "Element end tag";
        break;
    case MarkupNodeKind::CData:
        kind = "CDATA Section";
        break;
    case MarkupNodeKind::ProcessingInstruction:
        kind = "Processing instruction";
        break;
    case MarkupNodeKind::Comment:
        kind = "Comment";
        break;
    case MarkupNodeKind::Doctype:
        kind = "Doctype";
        break;
    default:
        kind = "tag";
        break;
    }
    return kind + at + " unterminated";
}

} // namespace vornik
