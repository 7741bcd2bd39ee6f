#pragma once

#include "controls/ButtonCaption.h"
#include "controls/CBitmapBtn.h"
#include "controls/SkinButtonContext.h"
#include "controls/SkinDocuments.h"

#include <string_view>

namespace vornik {

// Makes `button` the skin's button `key` of `section`: placed and shown in
// its parent at the descriptor's rectangle moved by the context's offset,
// known by `controlId`, with its four state images cut from the context's
// images, the descriptor's toggle flag and tooltip, and, `withCaption`, the
// strings document's text of the same section and key with `margin`. The
// caption takes `alignment` and, unless it is -1, `fontHeight`. A missing
// or garbled descriptor gives an empty button that draws nothing.
void CreateSkinButton(SkinDocuments& documents, const SkinButtonContext& context,
                      CBitmapBtn& button, std::u16string_view section, std::u16string_view key,
                      int controlId, bool withCaption = false, int alignment = kCaptionCentre,
                      int margin = 0, int fontHeight = -1);

} // namespace vornik
