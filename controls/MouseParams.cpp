/*
 * Packs Qt mouse state into the parameters parent windows read with lowWord and highWord.
 */
#include "controls/MouseParams.h"

#include "controls/MessageWindow.h"

namespace vornik {

namespace {

// The standard key flags of mouse messages.
constexpr std::int64_t kLeftButtonFlag = 0x0001;
constexpr std::int64_t kRightButtonFlag = 0x0002;
constexpr std::int64_t kShiftFlag = 0x0004;
constexpr std::int64_t kControlFlag = 0x0008;
constexpr std::int64_t kMiddleButtonFlag = 0x0010;
constexpr std::int64_t kBackButtonFlag = 0x0020;
constexpr std::int64_t kForwardButtonFlag = 0x0040;

} // namespace

std::int64_t mouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    std::int64_t flags = 0;
    // Each button or modifier that is down ORs in its bit; Alt and other buttons have no bit and
    // are dropped. Left button with Shift gives 0x0001 | 0x0004 = 0x0005.
    const auto add = [&flags](bool down, std::int64_t flag) { flags |= down ? flag : 0; };
    add(buttons.testFlag(Qt::LeftButton), kLeftButtonFlag);
    add(buttons.testFlag(Qt::RightButton), kRightButtonFlag);
    add(buttons.testFlag(Qt::MiddleButton), kMiddleButtonFlag);
    add(buttons.testFlag(Qt::BackButton), kBackButtonFlag);
    add(buttons.testFlag(Qt::ForwardButton), kForwardButtonFlag);
    add(modifiers.testFlag(Qt::ShiftModifier), kShiftFlag);
    add(modifiers.testFlag(Qt::ControlModifier), kControlFlag);
    return flags;
}

std::int64_t pointParam(QPoint point) {
    // Each coordinate is cut to 16 bits: x -3 becomes 0xFFFD, which reads back as -3 when taken as
    // signed, so point (-3, 20) gives 0x0014FFFD. Coordinates beyond the 16-bit range lose their
    // high bits.
    return makeParam(static_cast<std::uint16_t>(point.x()), static_cast<std::uint16_t>(point.y()));
}

} // namespace vornik
