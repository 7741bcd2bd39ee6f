#pragma once

#include "controls/SkinLook.h"
#include "markup/MarkupDoc.h"

namespace vornik {

// What the buttons of one window are made from: its four full-window state
// looks, where its descriptors are and how its buttons are offset.
struct SkinButtonContext {
    SkinLook normal;
    SkinLook hover;
    SkinLook pressed;
    SkinLook disabled;
    // The images hold only the button, not the whole window: cut from (0, 0).
    bool separateImages = false;
    // The descriptors; none: the module's buttons document.
    MarkupDoc* buttons = nullptr;
    int xOffset = 0;
    int yOffset = 0;
};

} // namespace vornik
