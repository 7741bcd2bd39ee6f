#pragma once

#include "markup/MarkupDoc.h"

#include <QImage>

namespace vornik {

// What the buttons of one window are made from: its four full-window state
// images, where its descriptors are and how its buttons are offset.
struct SkinButtonContext {
    QImage normal;
    QImage hover;
    QImage pressed;
    QImage disabled;
    // The images hold only the button, not the whole window: cut from (0, 0).
    bool separateImages = false;
    // The descriptors; none: the module's buttons document.
    MarkupDoc* buttons = nullptr;
    int xOffset = 0;
    int yOffset = 0;
};

} // namespace vornik
