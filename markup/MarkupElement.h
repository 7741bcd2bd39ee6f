#pragma once

#include <cstdint>

namespace vornik {

// One record of the element index. Offsets and lengths count UTF-16 units of
// the document text. Record 0 stands for the document itself.
struct MarkupElement {
    std::uint32_t startOffset = 0; // the '<' of the start tag
    std::uint32_t length = 0;      // start tag's '<' to end tag's '>'
    std::uint32_t tagLengths = 0;  // start tag in the low 22 bits, end tag in the high 10
    std::uint32_t levelFlags = 0;  // nesting level in the low 16 bits, flags above
    std::uint32_t parent = 0;
    std::uint32_t firstChild = 0;  // 0 = no child elements
    std::uint32_t nextSibling = 0; // 0 = last
    // The first child's previous-sibling field names the last sibling, so a
    // child is appended in constant time.
    std::uint32_t previousSibling = 0;

    static constexpr std::uint32_t kStartTagBits = 22;
    static constexpr std::uint32_t kStartTagMask = (1u << kStartTagBits) - 1;
    static constexpr std::uint32_t kEndTagMax = (1u << (32 - kStartTagBits)) - 1;
    static constexpr std::uint32_t kLevelMask = 0xFFFF;
    static constexpr std::uint32_t kFirstChildFlag = 0x80000; // first child when it was added
    static constexpr std::uint32_t kNotEndedFlag = 0x100000;  // start tag without its end tag
    static constexpr std::uint32_t kIllFormedFlag = 0x800000; // on record 0 only

    [[nodiscard]] std::uint32_t startTagLength() const { return tagLengths & kStartTagMask; }
    [[nodiscard]] std::uint32_t endTagLength() const { return tagLengths >> kStartTagBits; }
    [[nodiscard]] std::uint32_t level() const { return levelFlags & kLevelMask; }
    [[nodiscard]] bool hasFlag(std::uint32_t flag) const { return (levelFlags & flag) != 0; }

    // Lengths too long for their bit fields are saturated: the content read
    // from such a tag is then wrong but stays inside the element.
    void setTagLengths(std::uint64_t startTag, std::uint64_t endTag) {
        const auto start =
            static_cast<std::uint32_t>(startTag < kStartTagMask ? startTag : kStartTagMask);
        const auto end = static_cast<std::uint32_t>(endTag < kEndTagMax ? endTag : kEndTagMax);
        tagLengths = start | (end << kStartTagBits);
    }
    void setLevel(std::uint32_t level) {
        levelFlags = (levelFlags & ~kLevelMask) | (level < kLevelMask ? level : kLevelMask);
    }
};

static_assert(sizeof(MarkupElement) == 32);

} // namespace vornik
