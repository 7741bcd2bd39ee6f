/*
 * Labels a macro event: the seven mouse codes get fixed text, and any other code is named by
 * KeyNames::keyCodeName.
 */
#include "keys/MacroEventName.h"

#include "keys/MacroEvents.h"

#include <string>

namespace vornik {

namespace {

std::u16string ascii(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

std::u16string MacroEventName(const MacroEvent& event, KeyNames& names) {
    // The code gives the direction, not the value, so a minus is written in front:
    // kMoveNegativeXCode with value 15 gives "Relative X:-15".
    const std::string distance = std::to_string(event.value());
    switch (event.code) {
    case kLeftButtonCode:
        return u"LB";
    case kRightButtonCode:
        return u"RB";
    case kMiddleButtonCode:
        return u"MB";
    case kMovePositiveYCode:
        return ascii("Relative Y:" + distance);
    case kMoveNegativeYCode:
        return ascii("Relative Y:-" + distance);
    case kMoveNegativeXCode:
        return ascii("Relative X:-" + distance);
    case kMovePositiveXCode:
        return ascii("Relative X:" + distance);
    default:
        return names.keyCodeName(event.code);
    }
}

} // namespace vornik
