#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornik {

enum class MarkupNodeKind {
    End,
    Whitespace,
    Text,
    Element, // start tag or empty-element tag
    EndTag,
    ProcessingInstruction,
    Comment,
    CData,
    Doctype,
    Declaration, // <!ELEMENT, <!ATTLIST, <!ENTITY, <!NOTATION
    Error,
};

enum class MarkupNodeError {
    None,
    TagNameCharacter, // '<' followed by a character that cannot start a name
    BangTag,          // '<!' followed by something unknown
    CommentTag,       // '<!-' not followed by '-'
    Tag,              // '<![' not followed by 'C'
    Unterminated,     // the node reaches the end of the text
};

// One node of the document text, as the scanner finds it.
struct MarkupNode {
    MarkupNodeKind kind = MarkupNodeKind::End;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::size_t nameLength = 0; // start and end tags: length of the tag name
    bool emptyElement = false;  // start tags: ends with '/>'
    MarkupNodeError error = MarkupNodeError::None;
    // Unterminated nodes: what the node was taken to be when the text ended.
    MarkupNodeKind unterminatedKind = MarkupNodeKind::Error;
};

// The node starting at `offset`. Never reads outside `text`; every node but
// End has a length of at least 1, so scanning always moves on.
[[nodiscard]] MarkupNode scanMarkupNode(std::u16string_view text, std::size_t offset);

// The tag name that starts at `offset`: the run up to the first blank, '<',
// '>', '=', '\', '/', '?', '!', '"', '\'' or ';'.
[[nodiscard]] std::size_t markupNameLength(std::u16string_view text, std::size_t offset);

// Offset of the next '<' at or after `offset`, or text.size().
[[nodiscard]] std::size_t findMarkupStart(std::u16string_view text, std::size_t offset);

// "Incorrect tag name character at offset 12", "Comment at offset 3 unterminated".
[[nodiscard]] std::string markupNodeErrorText(const MarkupNode& node);

} // namespace vornik
