// Fuzz entry point for the markup reader: any bytes must load, parse and be
// looked up without crashing, hanging or reading outside the text, and the
// index must stay a consistent tree.
#include "markup/ButtonDescriptor.h"
#include "markup/DecimalNumber.h"
#include "markup/LookupText.h"
#include "markup/MarkupDoc.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using vornik::MarkupDoc;
using vornik::MarkupElement;

// Element texts read per input; enough to reach every element of a seed.
constexpr std::uint32_t kTextReads = 512;

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "markup index broken: %s\n", what);
        std::abort();
    }
}

void checkIndex(const MarkupDoc& doc) {
    const std::uint32_t count = doc.elementCount();
    require(count >= 1, "no document record");
    require(doc.element(0).length == doc.text().size(), "document length");
    for (std::uint32_t i = 1; i < count; ++i) {
        const MarkupElement& e = doc.element(i);
        require(std::uint64_t{e.startOffset} + e.length <= doc.text().size(), "extent");
        require(e.startTagLength() + std::uint64_t{e.endTagLength()} <= e.length, "tags");
        require(e.parent < i, "parent after child");
        require(e.nextSibling == 0 || (e.nextSibling > i && e.nextSibling < count), "sibling");
        if (e.nextSibling != 0)
            require(doc.element(e.nextSibling).parent == e.parent, "sibling parent");
        if (e.firstChild != 0) {
            require(e.firstChild > i && e.firstChild < count, "child");
            require(doc.element(e.firstChild).parent == i, "child parent");
        }
        if (e.hasFlag(MarkupElement::kNotEndedFlag))
            require(e.firstChild == 0, "not-ended element kept children");
        const std::uint32_t parentLevel = e.parent == 0 ? 0 : doc.element(e.parent).level() + 1;
        require(e.level() == std::min<std::uint32_t>(parentLevel, MarkupElement::kLevelMask),
                "level");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    MarkupDoc doc;
    doc.LoadBytes(bytes);
    doc.Parse();
    checkIndex(doc);

    const std::uint32_t count = doc.elementCount();
    for (std::uint32_t i = 0; i < count && i < kTextReads; ++i)
        (void)doc.ElementText(i);

    // Look up with names the document itself uses, and with fixed ones.
    const std::u16string first(doc.elementName(count > 1 ? 1 : 0));
    const std::u16string second(doc.elementName(count > 2 ? 2 : 0));
    const std::u16string third(doc.elementName(count > 3 ? 3 : 0));
    (void)vornik::LookupText(doc, second, third);
    (void)vornik::LookupText(doc, first, second);
    (void)vornik::LookupText(doc, u"S", u"K");
    const std::u16string value = vornik::LookupText(doc, {}, {});

    (void)vornik::parseButtonDescriptor(value);
    (void)vornik::parseButtonDescriptor(std::u16string_view(doc.text()).substr(0, 256));
    (void)vornik::decimalNumber(std::u16string_view(doc.text()).substr(0, 64));
    return 0;
}
