/*
 * Cuts menu item texts, and recursively those of every sub-item, to at most kMenuTextLength UTF-16
 * units.
 */
#include "controls/BMPMENUINFO.h"

namespace vornik {

namespace {

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

std::u16string LimitMenuText(std::u16string_view text) {
    if (text.size() <= kMenuTextLength)
        return std::u16string(text);
    std::size_t length = kMenuTextLength;
    // A high surrogate as the last kept unit would lose its low half, so it is dropped and 258
    // units are kept instead of 259.
    if (isHighSurrogate(text[length - 1]))
        --length;
    return std::u16string(text.substr(0, length));
}

std::vector<BMPMENUINFO> LimitMenuTexts(std::vector<BMPMENUINFO> items) {
    for (BMPMENUINFO& item : items) {
        item.text = LimitMenuText(item.text);
        item.subItems = LimitMenuTexts(std::move(item.subItems));
    }
    return items;
}

} // namespace vornik
