#pragma once

namespace vornik {

// Which of a skinned button's four state images is shown, and in which of
// its three text colours the caption is drawn.
enum class ButtonImage { Normal, Hover, Pressed, Disabled };
enum class ButtonTextColour { Normal, Active, Disabled };

struct ButtonLook {
    ButtonImage image = ButtonImage::Normal;
    ButtonTextColour text = ButtonTextColour::Normal;
    bool operator==(const ButtonLook&) const = default;
};

// What a draw of the button knows about it. `pressed` is the left button
// held on it with the pointer inside.
struct ButtonState {
    bool toggle = false;
    bool invertedLook = false;
    bool checked = false;
    bool pressed = false;
    bool hover = false;
    bool disabled = false;
};

// The look of toggle, inverted-look and plain buttons, in that order of
// precedence; within each the first matching condition wins.
[[nodiscard]] ButtonLook chooseButtonLook(const ButtonState& state);

} // namespace vornik
