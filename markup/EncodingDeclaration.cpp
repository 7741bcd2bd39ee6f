/*
 * Finds the character encoding a file declares in its opening text. findDeclaredEncoding decodes
 * the bytes as UTF-8 and takes one of two routes. An XML declaration at offset 0 is scanned as a
 * single markup node and its encoding attribute is read; otherwise findInHtml walks the markup
 * nodes, looking for a meta element inside html. Both routes share attributeValue, a small
 * attribute tokenizer, and compare names with ASCII-only case folding. The result is a view into
 * the decoded text, so it is converted back to UTF-8 before that text goes away.
 */
#include "markup/EncodingDeclaration.h"

#include "base/Utf16.h"
#include "markup/MarkupNode.h"

#include <optional>

namespace vornik {

namespace {

constexpr bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

constexpr char16_t lowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c;
}

bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

// Tries each start position in turn; an empty `what` matches at 0.
std::size_t findIgnoringCase(std::u16string_view text, std::u16string_view what) {
    for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
        if (equalsIgnoringCase(text.substr(i, what.size()), what))
            return i;
    }
    return std::u16string_view::npos;
}

// The value of attribute `name` among the attributes in `attributes`.
std::optional<std::u16string_view> attributeValue(std::u16string_view attributes,
                                                  std::u16string_view name) {
    // Blanks, '/' and '?' between attributes are skipped, so a trailing '/' of a self-closing tag
    // is not read as a name.
    std::size_t i = 0;
    while (i < attributes.size()) {
        if (isBlank(attributes[i]) || attributes[i] == u'/' || attributes[i] == u'?') {
            ++i;
            continue;
        }
        const std::size_t nameStart = i;
        while (i < attributes.size() && !isBlank(attributes[i]) && attributes[i] != u'=')
            ++i;
        const std::u16string_view attributeName = attributes.substr(nameStart, i - nameStart);
        while (i < attributes.size() && isBlank(attributes[i]))
            ++i;
        // A name with no '=' after it is a bare attribute; the loop goes on from the next token.
        if (i >= attributes.size() || attributes[i] != u'=')
            continue;
        ++i;
        while (i < attributes.size() && isBlank(attributes[i]))
            ++i;
        std::size_t valueStart = i;
        std::size_t valueEnd = i;
        if (i < attributes.size() && (attributes[i] == u'"' || attributes[i] == u'\'')) {
            const std::size_t close = attributes.find(attributes[i], i + 1);
            valueStart = i + 1;
            // An unclosed quote runs the value to the end of the text.
            valueEnd = close == std::u16string_view::npos ? attributes.size() : close;
            i = valueEnd + 1;
        } else {
            while (i < attributes.size() && !isBlank(attributes[i]))
                ++i;
            valueEnd = i;
        }
        // Example: ` version="1.0" encoding='UTF-8'` searched for "encoding" gives "UTF-8"; the
        // first matching name wins.
        if (equalsIgnoringCase(attributeName, name))
            return attributes.substr(valueStart, valueEnd - valueStart);
    }
    return std::nullopt;
}

std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u16string_view charsetOfMeta(std::u16string_view attributes) {
    if (const auto charset = attributeValue(attributes, u"charset"))
        return trimmed(*charset);
    const auto httpEquiv = attributeValue(attributes, u"http-equiv");
    if (!httpEquiv || !equalsIgnoringCase(trimmed(*httpEquiv), u"Content-Type"))
        return {};
    const auto content = attributeValue(attributes, u"content");
    if (!content)
        return {};
    constexpr std::u16string_view kCharset = u"charset=";
    const std::size_t at = findIgnoringCase(*content, kCharset);
    if (at == std::u16string_view::npos)
        return {};
    // Example: content="text/html; charset=ISO-8859-1" gives "ISO-8859-1"; anything after a
    // following ';' is dropped.
    std::u16string_view value = content->substr(at + kCharset.size());
    value = value.substr(0, value.find(u';'));
    return trimmed(value);
}

std::u16string_view findInHtml(std::u16string_view text) {
    bool inHtml = false;
    for (std::size_t offset = 0; offset < text.size();) {
        const MarkupNode node = scanMarkupNode(text, offset);
        offset += node.length;
        // The slices skip the '<' before the name and stop before the closing '>'.
        if (node.kind == MarkupNodeKind::Element) {
            const std::u16string_view name = text.substr(node.offset + 1, node.nameLength);
            const std::size_t attributesStart = node.offset + 1 + node.nameLength;
            const std::u16string_view attributes =
                text.substr(attributesStart, node.offset + node.length - 1 - attributesStart);
            if (equalsIgnoringCase(name, u"html")) {
                inHtml = true;
            } else if (inHtml && equalsIgnoringCase(name, u"meta")) {
                const std::u16string_view charset = charsetOfMeta(attributes);
                if (!charset.empty())
                    return charset;
            }
        } else if (node.kind == MarkupNodeKind::EndTag &&
                   equalsIgnoringCase(text.substr(node.offset + 2, node.nameLength), u"head")) {
            // The end of the head ends the search, so charsets are only looked for in the head.
            break;
        }
    }
    return {};
}

} // namespace

std::string findDeclaredEncoding(std::string_view firstBytes) {
    const std::u16string text = utf8ToUtf16(firstBytes);
    std::u16string_view text16(text);
    constexpr std::u16string_view kXmlDeclaration = u"<?xml";
    std::u16string_view found;
    // The text must start with "<?xml" followed by a blank or '?', so a processing instruction
    // such as "<?xml-stylesheet" is not read as the declaration.
    if (text16.starts_with(kXmlDeclaration) && text16.size() > kXmlDeclaration.size() &&
        (isBlank(text16[kXmlDeclaration.size()]) || text16[kXmlDeclaration.size()] == u'?')) {
        const MarkupNode node = scanMarkupNode(text16, 0);
        if (node.kind == MarkupNodeKind::ProcessingInstruction) {
            // The attributes lie between "<?xml" and the closing "?>", hence the two characters
            // taken off the node length.
            const std::u16string_view attributes =
                text16.substr(kXmlDeclaration.size(), node.length - kXmlDeclaration.size() - 2);
            if (const auto encoding = attributeValue(attributes, u"encoding"))
                found = trimmed(*encoding);
        }
    } else {
        found = findInHtml(text16);
    }
    return utf16ToUtf8(found);
}

} // namespace vornik
