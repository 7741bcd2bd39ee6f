#pragma once

#include "markup/ElementIndex.h"
#include "markup/MarkupElement.h"
#include "markup/MarkupFileDecoder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vornik {

// The read-only XML reader of every description file: the whole file as
// UTF-16 text, an index of its elements, and a position for walking it.
// Parsing is lenient: ill-formed text still gets an index of what could be
// recognised, and the first problem is kept as a diagnostic in ResultText.
class MarkupDoc {
public:
    static constexpr std::uint32_t kNodeNone = 0;
    static constexpr std::uint32_t kNodeElement = 1;
    // Files are read whole; larger ones are refused so that every offset fits the index.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

    // Reads and decodes a file; false, with the system's message in
    // ResultText and an empty document, when it cannot be read.
    bool LoadFile(const std::filesystem::path& path);
    // The same decoding for bytes already in memory.
    bool LoadBytes(std::string_view bytes);
    // Replaces the document text without decoding (tests, generated text).
    void setText(std::u16string text);

    // Rebuilds the element index; true only for a well-formed document with
    // exactly one root element.
    bool Parse();

    void ResetPosition();
    // Among the children of the parent position, after the current element,
    // the first element called `name` (any element when empty) becomes current.
    bool FindElement(std::u16string_view name = {});
    // Among the children of the current element (selecting the first element
    // at this level when there is none), after the child position, the first
    // element called `name` becomes the child position.
    bool FindChildElement(std::u16string_view name = {});
    // Moves one level in: the current element becomes the parent position and
    // the child position becomes current.
    bool EnterElement();
    [[nodiscard]] std::u16string ChildText() const { return ElementText(child_); }
    // The text content of an element with references decoded and CDATA kept;
    // empty for elements with child elements and for empty-element tags.
    [[nodiscard]] std::u16string ElementText(std::uint32_t index) const;

    [[nodiscard]] const std::string& ResultText() const { return resultText_; }
    [[nodiscard]] const std::u16string& text() const { return text_; }
    [[nodiscard]] std::uint32_t flags() const { return flags_; }

    [[nodiscard]] std::uint32_t parentPosition() const { return parent_; }
    [[nodiscard]] std::uint32_t currentPosition() const { return current_; }
    [[nodiscard]] std::uint32_t childPosition() const { return child_; }
    [[nodiscard]] std::uint32_t nodeType() const { return nodeType_; }

    // The element index; record 0 is the document.
    [[nodiscard]] std::uint32_t elementCount() const { return index_.size(); }
    [[nodiscard]] const MarkupElement& element(std::uint32_t index) const { return index_[index]; }
    [[nodiscard]] std::u16string_view elementName(std::uint32_t index) const;
    [[nodiscard]] std::size_t reservedElements() const { return index_.reserved(); }

private:
    bool nameIs(std::uint32_t index, std::u16string_view name) const;
    std::uint32_t findSibling(std::uint32_t from, std::u16string_view name) const;
    void clearIndex();
    void appendChild(std::uint32_t parent, std::uint32_t child);
    void markNotEnded(std::uint32_t index, std::uint32_t newParent);
    void complete(std::uint32_t index, std::size_t endTagOffset, std::size_t endTagLength);

    std::u16string text_;
    std::string resultText_;
    std::string loadResult_; // the load's part of ResultText, kept across Parse
    std::uint32_t parent_ = 0;
    std::uint32_t current_ = 0;
    std::uint32_t child_ = 0;
    std::uint32_t nodeType_ = kNodeNone;
    std::uint32_t flags_ = 0;
    ElementIndex index_;
    bool levelsMoved_ = false;
};

} // namespace vornik
