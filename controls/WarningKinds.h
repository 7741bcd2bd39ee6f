#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vornik {

// One button of a warning: its descriptor (buttons file section and key),
// where its caption stands in the texts (empty key: no caption) and what the
// dialog answers when it is pressed (0: a label, it answers nothing).
struct WarningButton {
    std::u16string_view section;
    std::u16string_view key;
    std::u16string_view captionSection;
    std::u16string_view captionKey;
    int result = 2;
};

// What a warning of one kind shows.
struct WarningKind {
    std::u16string skinGroup;       // the skins file's section of its images
    bool shaped = false;            // takes its outline from the group's MAIN_MASK
    bool draggable = true;          // a click on the window moves it
    std::u16string_view messageKey; // in WARN_STRING; empty: the picture says it
    std::vector<WarningButton> buttons;
};

// Kinds 0 to 10 of the pages' warning; every kind above 10 is shown as 10.
[[nodiscard]] WarningKind pageWarningKind(int kind);

// The main frame's own variant: images from its skins file's "WARN_<kind>"
// section, buttons from its buttons file, a title label and no exit button;
// it draws no text of its own.
[[nodiscard]] WarningKind frameWarningKind(int kind);

} // namespace vornik
