#pragma once

#include <filesystem>
#include <string>

namespace vornik {

// One scroll arrow of a button menu, above or below its rows.
struct BtnMenuArrow {
    std::u16string text;
    // Reported in the high word of the arrow's notification.
    int value = 0;
    // The arrow belongs to the menu with this index in its parent (-1: the
    // top-level menu); other menus leave it out.
    int menuIndex = -1;
    // An empty normal image name: no arrow.
    std::filesystem::path normal;
    std::filesystem::path hover;
    std::filesystem::path pressed;
    std::filesystem::path disabled;
};

} // namespace vornik
