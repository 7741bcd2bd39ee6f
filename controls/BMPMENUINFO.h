#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vornik {

// One item of a skinned button menu (CBtnMenu). The item owns its sub-menu's
// items, so copying or dropping an item copies or drops the whole tree.
struct BMPMENUINFO {
    // Not shown when empty; at most kMenuTextLength characters.
    std::u16string text;
    bool hasSubMenu = false;
    // Set by the menu while this item's sub-menu is shown.
    bool subMenuOpen = false;
    // Black text instead of light grey.
    bool darkText = false;
    // What the owner is told when the item is picked.
    std::int32_t value = 0;
    // Drawn at the row's left; null: none.
    QImage icon;
    std::vector<BMPMENUINFO> subItems;
};

// The item texts came from fixed buffers of 260 characters with the terminator.
inline constexpr std::size_t kMenuTextLength = 259;

// `text` cut to kMenuTextLength characters, never through the middle of a
// surrogate pair.
[[nodiscard]] std::u16string LimitMenuText(std::u16string_view text);

// The items with every text, sub-items' included, cut as LimitMenuText does.
[[nodiscard]] std::vector<BMPMENUINFO> LimitMenuTexts(std::vector<BMPMENUINFO> items);

} // namespace vornik
