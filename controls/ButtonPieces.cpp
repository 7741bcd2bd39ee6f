/*
 * Cuts each state image from its full-window look on first request and caches it in a mutable
 * array, so image() stays const.
 */
#include "controls/ButtonPieces.h"

#include "controls/CutImage.h"

namespace vornik {

ButtonPieces::ButtonPieces(const SkinLook& normal, const SkinLook& hover, const SkinLook& pressed,
                           const SkinLook& disabled, int left, int top, int right, int bottom)
    : looks_{normal, hover, pressed, disabled}
    , left_(left)
    , top_(top)
    , right_(right)
    , bottom_(bottom) {}

const QImage& ButtonPieces::image(ButtonImage which) const {
    // at() throws rather than reading past the four slots if the enum ever holds another value.
    const auto index = static_cast<std::size_t>(which);
    std::optional<QImage>& piece = pieces_.at(index);
    if (!piece) {
        piece.emplace(); // CutImage keeps the target for a null source: start from nothing
        CutImage(*piece, looks_.at(index).image(), left_, top_, right_, bottom_);
    }
    return *piece;
}

} // namespace vornik
