/*
 * Maps a button's flags to the state image and caption colour to draw, in a fixed order of
 * precedence.
 */
#include "controls/ButtonLook.h"

namespace vornik {

ButtonLook chooseButtonLook(const ButtonState& state) {
    using enum ButtonImage;
    using Text = ButtonTextColour;
    if (state.toggle) {
        if (state.disabled)
            return {Disabled, Text::Disabled};
        // A toggle ignores hover and press: only its checked state changes the image.
        if (state.checked)
            return {Pressed, Text::Active};
        return {Normal, Text::Normal};
    }
    if (state.invertedLook) {
        // Lit when idle, dark when touched: the images are swapped.
        if (state.hover || state.checked || state.pressed)
            return {Normal, Text::Normal};
        if (state.disabled)
            return {Disabled, Text::Disabled};
        return {Hover, Text::Active};
    }
    // A checked plain button keeps normal-coloured text on its pressed image, unlike a held one.
    if (state.checked)
        return {Pressed, Text::Normal};
    if (state.pressed)
        return {Pressed, Text::Active};
    if (state.hover)
        return {Hover, Text::Active};
    if (state.disabled)
        return {Disabled, Text::Disabled};
    return {Normal, Text::Normal};
}

} // namespace vornik
