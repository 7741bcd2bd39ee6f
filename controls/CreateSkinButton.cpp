/*
 * Builds one skinned button from its descriptor text. The descriptor's rectangle, moved by the
 * context's offset, places the button and chooses where its four state images are cut. The
 * descriptor also gives the toggle flag and a tooltip. The skin's strings document may replace
 * that tooltip and supplies the optional caption.
 */
#include "controls/CreateSkinButton.h"

#include "markup/ButtonDescriptor.h"
#include "markup/LookupText.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace vornik {

namespace {

// Descriptors may hold anything; keep every coordinate where Qt's own
// geometry arithmetic cannot overflow.
int clampedCoordinate(std::int64_t value) {
    // A descriptor value far outside int's range becomes the nearest bound instead of wrapping
    // when narrowed to int.
    return static_cast<int>(std::clamp<std::int64_t>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

struct Corners {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The sums are taken in 64 bits before clamping, so adding an offset to an extreme descriptor
// value cannot overflow.
Corners moved(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, int dx,
              int dy) {
    return {clampedCoordinate(left + dx), clampedCoordinate(top + dy),
            clampedCoordinate(right + dx), clampedCoordinate(bottom + dy)};
}

} // namespace

void CreateSkinButton(SkinDocuments& documents, const SkinButtonContext& context,
                      CBitmapBtn& button, std::u16string_view section, std::u16string_view key,
                      int controlId, bool withCaption, int alignment, int margin, int fontHeight) {
    // A buttons document set on the context replaces the skin's shared one.
    MarkupDoc& buttons = context.buttons ? *context.buttons : documents.buttons;
    const ButtonDescriptor descriptor = parseButtonDescriptor(LookupText(buttons, section, key));

    const Corners place = moved(descriptor.left, descriptor.top, descriptor.right,
                                descriptor.bottom, context.xOffset, context.yOffset);
    // An inverted rectangle gives a zero width or height instead of a negative one.
    button.setGeometry(place.left, place.top, std::max(place.right - place.left, 0),
                       std::max(place.bottom - place.top, 0));
    button.setControlId(controlId);
    button.show();

    const std::int64_t width = std::int64_t{descriptor.right} - descriptor.left;
    const std::int64_t height = std::int64_t{descriptor.bottom} - descriptor.top;
    // With separate images, the cut is the descriptor's width and height, moved only by the
    // offset; otherwise it is the button's own placed rectangle in whole-skin images.
    const Corners source = context.separateImages
                               ? moved(0, 0, width, height, context.xOffset, context.yOffset)
                               : place;
    button.SetImages(context.normal, context.hover, context.pressed, context.disabled, source.left,
                     source.top, source.right, source.bottom);

    button.setToggle(descriptor.toggle);
    // The texts may word the tooltip anew, in the user's language.
    const std::u16string tooltip =
        LookupText(skinStrings(documents), u"TOOLTIP_" + std::u16string(section), key);
    // An empty strings entry falls back to the descriptor's own tooltip.
    button.SetTooltip(QString::fromStdU16String(tooltip.empty() ? descriptor.tooltip : tooltip));
    if (withCaption)
        button.SetText(QString::fromStdU16String(LookupText(skinStrings(documents), section, key)),
                       margin);
    button.setAlignment(alignment);
    // -1 leaves the button's font height as it was.
    if (fontHeight != -1)
        button.setFontHeight(fontHeight);
}

} // namespace vornik
