/*
 * Classifies a command message from a skinned button by checking the sender in lParam before
 * falling back to the click code in wParam's high word.
 */
#include "controls/ButtonCommand.h"

#include "controls/CBitmapBtn.h"
#include "controls/ControlMessages.h"
#include "controls/MessageWindow.h"

namespace vornik {

ButtonCommand buttonCommand(std::int64_t wParam, std::int64_t lParam) {
    const auto* sender = dynamic_cast<const CBitmapBtn*>(windowFromParam(lParam));
    // The sender checks come first because the toggle and tick codes, read as a whole wParam,
    // would also decode as clicks of controls 23 and 122.
    if (sender != nullptr && wParam == msg::kToggleClicked && sender->isToggle())
        return {ButtonCommand::Kind::Toggle, sender->controlId()};
    if (sender != nullptr && wParam == msg::kAutoRepeatTick && sender->isAutoRepeat())
        return {ButtonCommand::Kind::RepeatTick, sender->controlId()};
    if (highWord(wParam) == msg::kClicked)
        return {ButtonCommand::Kind::Click, lowWord(wParam)};
    return {};
}

int clickedControl(std::int64_t wParam, std::int64_t lParam) {
    const ButtonCommand command = buttonCommand(wParam, lParam);
    return command.kind == ButtonCommand::Kind::Click ? command.id : 0;
}

} // namespace vornik
