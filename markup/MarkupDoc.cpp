/*
 * Holds a markup text as UTF-16 and an index of its elements, walked by a cursor. LoadFile reads
 * the bytes, LoadBytes decodes them and setText takes text as it is; each clears the index, so
 * Parse must run before any Find or text call. Parse scans node by node and gives every start tag
 * a record in document order after record 0, the document. It links parents, children and
 * siblings, and repairs end tags that do not match, only flagging the document as ill-formed.
 * FindElement, FindChildElement and EnterElement move the cursor held in parent_, current_ and
 * child_.
 */
#include "markup/MarkupDoc.h"

#include "base/Utf16.h"
#include "markup/CharacterReferences.h"
#include "markup/MarkupNode.h"
#include "markup/OpenElementStack.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik {

namespace {

// Room for one record per this many characters is reserved before parsing.
constexpr std::size_t kCharactersPerRecord = 64;
// Example: a 6,400-character text reserves 6400 / 64 + 8 = 108 records; add() grows the index when
// more are needed.
constexpr std::size_t kExtraRecords = 8;
// `<![CDATA[` and `]]>`.
constexpr std::size_t kCDataOpen = 9;
constexpr std::size_t kCDataClose = 3;

std::string systemMessage(int error) {
    std::string message = std::generic_category().message(error);
    // Only the first line of the library's message is kept.
    return message.substr(0, message.find('\n'));
}

std::string quoted(std::u16string_view name) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely about "'" + s.
    std::string out(1, '\'');
    out += utf16ToUtf8(name);
    out += '\'';
    return out;
}

bool readWholeFile(const std::filesystem::path& path, std::string& bytes, int& error) {
    // The descriptor is closed on every path below, success or not.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        // Devices and pipes could block or never end; only plain files are read.
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ok = false;
    } else if (static_cast<std::uintmax_t>(info.st_size) > MarkupDoc::kMaxFileBytes) {
        error = EFBIG;
        ok = false;
    }
    if (ok) {
        // One byte more than the size: the read that finds the end then needs
        // no second buffer. Files that grow meanwhile are read on, up to the limit.
        constexpr std::size_t kLimit = MarkupDoc::kMaxFileBytes;
        // Example: a 1,000-byte file gets a 1,001-byte buffer, reads 1,000 bytes and then 0, and
        // is cut back to 1,000.
        bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t have = 0;
        for (;;) {
            if (have == bytes.size()) {
                // The buffer never grows past kLimit + 1, so a full buffer of that size means more
                // than kMaxFileBytes were read.
                if (have > kLimit) {
                    error = EFBIG, ok = false;
                    break;
                }
                // Example: after 1,001 bytes are filled, the buffer grows to 1,001 + 500 + 4,096 =
                // 5,597.
                bytes.resize(std::min(kLimit + 1, have + have / 2 + 4096));
            }
            const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
            // An interrupted read is retried.
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                error = errno, ok = false;
                break;
            }
            if (got == 0)
                break;
            have += static_cast<std::size_t>(got);
        }
        bytes.resize(have);
    }
    ::close(fd);
    return ok;
}

} // namespace

// A failed read leaves no text, no index, no flags, and the system's message as the result text,
// so nothing of an earlier document survives.
bool MarkupDoc::LoadFile(const std::filesystem::path& path) {
    std::string bytes;
    int error = 0;
    if (!readWholeFile(path, bytes, error)) {
        text_.clear();
        clearIndex();
        flags_ = 0;
        loadResult_ = resultText_ = systemMessage(error);
        return false;
    }
    return LoadBytes(bytes);
}

// True for any input within kMaxFileBytes. The decoder's message goes into both result texts, and
// Parse later appends its own message to resultText_ only.
bool MarkupDoc::LoadBytes(std::string_view bytes) {
    clearIndex();
    if (bytes.size() > kMaxFileBytes) {
        text_.clear();
        flags_ = 0;
        loadResult_ = resultText_ = systemMessage(EFBIG);
        return false;
    }
    DecodedMarkupFile file = decodeMarkupFile(bytes);
    text_ = std::move(file.text);
    flags_ = file.flags;
    loadResult_ = resultText_ = std::move(file.resultText);
    return true;
}

void MarkupDoc::setText(std::u16string text) {
    clearIndex();
    text_ = std::move(text);
    // Here the limit is counted in UTF-16 code units.
    if (text_.size() > kMaxFileBytes)
        text_.resize(kMaxFileBytes);
    flags_ = 0;
    loadResult_.clear();
    resultText_.clear();
}

void MarkupDoc::clearIndex() {
    // A document whose load failed must not be walked with the old index.
    ResetPosition();
    index_.clear();
}

// With everything at 0, the next FindElement starts at the document's first child, the root.
void MarkupDoc::ResetPosition() {
    parent_ = current_ = child_ = 0;
    nodeType_ = kNodeNone;
}

std::u16string_view MarkupDoc::elementName(std::uint32_t index) const {
    if (index == 0 || index >= index_.size())
        return {};
    // The name begins just after the '<' of the start tag.
    const std::size_t start = index_[index].startOffset + 1;
    return std::u16string_view(text_).substr(start, markupNameLength(text_, start));
}

bool MarkupDoc::nameIs(std::uint32_t index, std::u16string_view name) const {
    // The whole element name, so that "K a" never matches the tag <K a="1">.
    return name.empty() || elementName(index) == name;
}

std::uint32_t MarkupDoc::findSibling(std::uint32_t from, std::u16string_view name) const {
    for (std::uint32_t i = from; i != 0; i = index_[i].nextSibling) {
        if (nameIs(i, name))
            return i;
    }
    return 0;
}

bool MarkupDoc::FindElement(std::u16string_view name) {
    if (index_.size() == 0)
        return false;
    // The first call searches from the parent's first child and later calls from after the current
    // element, so repeated calls step through same-named siblings.
    const std::uint32_t from =
        current_ != 0 ? index_[current_].nextSibling : index_[parent_].firstChild;
    const std::uint32_t found = findSibling(from, name);
    if (found == 0)
        return false;
    current_ = found;
    parent_ = index_[found].parent;
    child_ = 0;
    nodeType_ = kNodeElement;
    return true;
}

bool MarkupDoc::FindChildElement(std::u16string_view name) {
    // Without a current element, FindElement() chooses one first; repeated calls continue after
    // the last child found.
    if (current_ == 0 && !FindElement())
        return false;
    const std::uint32_t from =
        child_ != 0 ? index_[child_].nextSibling : index_[current_].firstChild;
    const std::uint32_t found = findSibling(from, name);
    if (found == 0)
        return false;
    child_ = found;
    return true;
}

// Moves the cursor down: the element found by FindChildElement becomes current and the old current
// becomes its parent. With no child found, current_ becomes 0 but true is still returned, and
// FindElement then searches the entered element's children.
bool MarkupDoc::EnterElement() {
    if (nodeType_ != kNodeElement || current_ == 0)
        return false;
    parent_ = current_;
    current_ = child_;
    child_ = 0;
    nodeType_ = current_ != 0 ? kNodeElement : kNodeNone;
    return true;
}

std::u16string MarkupDoc::ElementText(std::uint32_t index) const {
    std::u16string out;
    if (index == 0 || index >= index_.size())
        return out;
    const MarkupElement& e = index_[index];
    // Only leaf elements have text; any child element gives an empty result.
    if (e.firstChild != 0)
        return out;
    const std::size_t contentStart = std::size_t{e.startOffset} + e.startTagLength();
    const std::size_t contentEnd = std::size_t{e.startOffset} + e.length - e.endTagLength();
    // Empty content, as in <k></k>, and elements without an end tag give an empty string.
    if (contentEnd <= contentStart || contentEnd > text_.size())
        return out;
    const std::u16string_view content =
        std::u16string_view(text_).substr(contentStart, contentEnd - contentStart);
    if (content.find(u'<') == std::u16string_view::npos) {
        appendDecodedText(out, content);
        return out;
    }
    // Mixed content: text and whitespace nodes are decoded, CDATA is copied raw without its
    // delimiters, and other nodes are dropped; "a&amp;<![CDATA[&x]]>" gives "a&&x".
    for (std::size_t offset = 0; offset < content.size();) {
        const MarkupNode node = scanMarkupNode(content, offset);
        if (node.kind == MarkupNodeKind::Text || node.kind == MarkupNodeKind::Whitespace) {
            appendDecodedText(out, content.substr(node.offset, node.length));
        } else if (node.kind == MarkupNodeKind::CData && node.length >= kCDataOpen + kCDataClose) {
            out.append(
                content.substr(node.offset + kCDataOpen, node.length - kCDataOpen - kCDataClose));
        }
        offset += node.length;
    }
    return out;
}

void MarkupDoc::appendChild(std::uint32_t parent, std::uint32_t child) {
    MarkupElement& p = index_[parent];
    MarkupElement& c = index_[child];
    c.parent = parent;
    // The first child's previousSibling points to the last child (to itself when it is alone), so
    // appending needs no walk: after A and then B, A.previousSibling is B and B.previousSibling is
    // A.
    if (p.firstChild == 0) {
        p.firstChild = child;
        c.previousSibling = child;
        c.levelFlags |= MarkupElement::kFirstChildFlag;
        return;
    }
    MarkupElement& first = index_[p.firstChild];
    const std::uint32_t last = first.previousSibling;
    index_[last].nextSibling = child;
    c.previousSibling = last;
    first.previousSibling = child;
}

void MarkupDoc::complete(std::uint32_t index, std::size_t endTagOffset, std::size_t endTagLength) {
    MarkupElement& e = index_[index];
    // The length runs from the '<' of the start tag to the end of the end tag.
    e.length = static_cast<std::uint32_t>(endTagOffset + endTagLength - e.startOffset);
    e.setTagLengths(e.startTagLength(), endTagLength);
}

// An element whose end tag never came keeps only its start tag; its children
// become its following siblings under `newParent`, the element that did get
// its end tag (or the document). Open elements are closed from the outermost
// inwards: each is then the last child of `newParent`, and every element
// moves once, straight to its final parent.
void MarkupDoc::markNotEnded(std::uint32_t index, std::uint32_t newParent) {
    MarkupElement& e = index_[index];
    e.levelFlags |= MarkupElement::kNotEndedFlag;
    e.length = e.startTagLength();
    e.setTagLengths(e.startTagLength(), 0);
    const std::uint32_t first = e.firstChild;
    if (first == 0)
        return;
    e.firstChild = 0;
    const std::uint32_t last = index_[first].previousSibling;
    for (std::uint32_t c = first; c != 0; c = index_[c].nextSibling)
        index_[c].parent = newParent;
    // The children follow the element directly and become the last children of newParent. Example:
    // in "<a><b><c/></a>", b is not ended and c becomes b's next sibling under a.
    index_[index].nextSibling = first;
    index_[first].previousSibling = index;
    index_[index_[newParent].firstChild].previousSibling = last;
    // Moved children keep their old levels until Parse recomputes them.
    levelsMoved_ = true;
}

bool MarkupDoc::Parse() {
    ResetPosition();
    index_.clear();
    index_.reserve(text_.size() / kCharactersPerRecord + kExtraRecords);
    levelsMoved_ = false;
    const std::u16string_view text(text_);
    std::string message;
    bool problem = false;
    // Only the first problem is described; later ones only count.
    const auto report = [&](const auto& describe) {
        problem = true;
        if (message.empty())
            message = describe();
    };

    index_.add(); // record 0: the document
    index_[0].length = static_cast<std::uint32_t>(text.size());
    if (text.empty())
        report([] { return std::string("Empty document"); });

    OpenElementStack open;
    std::size_t offset = 0;
    while (offset < text.size()) {
        // Text between tags makes no record; the scan jumps to the next markup start.
        if (text[offset] != u'<') {
            offset = findMarkupStart(text, offset);
            continue;
        }
        const MarkupNode node = scanMarkupNode(text, offset);
        if (node.kind == MarkupNodeKind::Element) {
            const std::uint32_t index = index_.add();
            MarkupElement& e = index_[index];
            e.startOffset = static_cast<std::uint32_t>(offset);
            e.length = static_cast<std::uint32_t>(node.length);
            e.setTagLengths(node.length, 0);
            // The level is the number of elements open around this one.
            e.setLevel(static_cast<std::uint32_t>(open.size()));
            appendChild(open.empty() ? 0 : open.top(), index);
            // An element flagged emptyElement has no content and is never pushed.
            if (!node.emptyElement)
                open.push(index, text.substr(offset + 1, node.nameLength));
        } else if (node.kind == MarkupNodeKind::EndTag) {
            const std::u16string_view name = text.substr(offset + 2, node.nameLength);
            // depth counts from the bottom of the stack, starting at 1; 0 means no open element
            // has this name, and the stray end tag is reported and skipped.
            const std::size_t depth = open.find(name);
            if (depth == 0) {
                report([&] {
                    return "No start tag for end tag " + quoted(name) + " at offset " +
                           std::to_string(offset);
                });
            } else {
                const std::uint32_t match = open[depth - 1];
                if (depth < open.size()) {
                    const std::uint32_t innermost = open.top();
                    report([&] {
                        return "End tag " + quoted(name) + " at offset " +
                               std::to_string(offset + 1) + " does not match start tag " +
                               quoted(elementName(innermost)) + " at offset " +
                               std::to_string(index_[innermost].startOffset);
                    });
                    // Every element opened inside the match is closed without an end tag, from the
                    // outermost inward, and its children move under the match.
                    for (std::size_t k = depth; k < open.size(); ++k)
                        markNotEnded(open[k], match);
                }
                complete(match, offset, node.length);
                open.popTo(depth - 1);
            }
        } else if (node.kind == MarkupNodeKind::Error) {
            report([&] { return markupNodeErrorText(node); });
        }
        offset += node.length;
    }
    // Elements still open at the end move under the document, so their contents become top-level
    // elements next to the root.
    if (!open.empty()) {
        const std::uint32_t innermost = open.top();
        report([&] {
            return "Element " + quoted(elementName(innermost)) + " at offset " +
                   std::to_string(index_[innermost].startOffset) + " not ended";
        });
        for (std::size_t k = 0; k < open.size(); ++k)
            markNotEnded(open[k], 0);
    }
    const std::uint32_t root = index_[0].firstChild;
    if (root == 0)
        report([] { return std::string("No root element"); });
    else if (index_[root].nextSibling != 0)
        report([] { return std::string("Root element has sibling"); });

    if (levelsMoved_) {
        // Records are in document order and a parent always comes before its
        // children, so one pass restores every level after moves.
        for (std::uint32_t i = 1; i < index_.size(); ++i) {
            const std::uint32_t parent = index_[i].parent;
            index_[i].setLevel(parent == 0 ? 0 : index_[parent].level() + 1);
        }
    }
    if (problem)
        index_[0].levelFlags |= MarkupElement::kIllFormedFlag;
    // Starting again from loadResult_ keeps repeated Parse calls from piling up messages.
    resultText_ = loadResult_;
    if (!message.empty())
        resultText_ += (resultText_.empty() ? "" : " ") + message;
    // False on any problem, but the index is built all the same and can be walked.
    return !problem;
}

} // namespace vornik
