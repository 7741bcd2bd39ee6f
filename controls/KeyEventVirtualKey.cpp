#include "controls/KeyEventVirtualKey.h"

#include "keys/KeyboardLayout.h"
#include "keys/UsKeyboardLayout.h"
#include "keys/VirtualKeys.h"
#include "keys/XkbKeyboardLayout.h"

#include <QKeyEvent>

#include <array>

namespace vornik {

namespace {

// X numbers keys as the Linux input layer does, plus 8.
constexpr std::uint32_t kX11KeycodeOffset = 8;
constexpr std::uint8_t kLastScanCode = 0x7F;
constexpr std::uint32_t kExtendedPrefix = 0xE000;
constexpr std::uint32_t kFirstFunctionKey = 0x70; // F1; F2 to F24 follow

struct NamedKey {
    int qtKey;
    std::uint32_t virtualKey;
};

// Keys that type no character, by Qt's name for them.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},     {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11},  {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, 0x1B},
    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},     {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},     {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},   {Qt::Key_Meta, 0x5B},
    {Qt::Key_Menu, 0x5D},      {Qt::Key_NumLock, 0x90},  {Qt::Key_ScrollLock, 0x91},
};

// Set-1 scan codes of the keypad, searched first for keypad characters.
constexpr std::array<std::uint8_t, 14> kKeypadScanCodes = {
    0x37, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53};
constexpr std::uint8_t kKeypadDivide = 0x35; // extended

// The key of an X key code in `layout`, through its set-1 scan code.
std::uint32_t virtualKeyOfKeycode(std::uint32_t keycode, KeyboardLayout& layout) {
    if (keycode <= kX11KeycodeOffset)
        return 0;
    const std::uint32_t linuxCode = keycode - kX11KeycodeOffset;
    for (const bool extended : {false, true}) {
        for (std::uint8_t scanCode = 1; scanCode <= kLastScanCode; ++scanCode) {
            if (evdevKeyCode(scanCode, extended) != linuxCode)
                continue;
            return vk::withoutSide(layout.extendedScanCodeToVirtualKey(
                extended ? kExtendedPrefix | scanCode : scanCode));
        }
    }
    return 0;
}

// The virtual key of the US key that types `character` (upper case for letters).
std::uint32_t usVirtualKeyOfCharacter(char32_t character, bool keypad) {
    if (keypad) {
        for (const std::uint8_t scanCode : kKeypadScanCodes) {
            if (usLayoutKey(scanCode, false).character == character)
                return usLayoutKey(scanCode, false).virtualKey;
        }
        if (usLayoutKey(kKeypadDivide, true).character == character)
            return usLayoutKey(kKeypadDivide, true).virtualKey;
    }
    for (std::uint8_t scanCode = 1; scanCode <= kLastScanCode; ++scanCode) {
        const UsLayoutKey key = usLayoutKey(scanCode, false);
        if (key.character == character && key.character >= U' ')
            return key.virtualKey;
    }
    return 0;
}

std::uint32_t virtualKeyOfQtKey(int qtKey, bool keypad) {
    for (const NamedKey& named : kNamedKeys) {
        if (named.qtKey == qtKey)
            return named.virtualKey;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return kFirstFunctionKey + static_cast<std::uint32_t>(qtKey - Qt::Key_F1);
    // Qt names the keys of printable characters by the character itself.
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde)
        return usVirtualKeyOfCharacter(static_cast<char32_t>(qtKey), keypad);
    return 0;
}

} // namespace

std::uint32_t VirtualKeyOfKeyEvent(const QKeyEvent& event, KeyboardLayout& layout) {
    if (event.nativeScanCode() != 0) {
        if (const std::uint32_t key = virtualKeyOfKeycode(event.nativeScanCode(), layout))
            return key;
    }
    return virtualKeyOfQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

std::uint32_t VirtualKeyOfKeyEvent(const QKeyEvent& event) {
    if (event.nativeScanCode() == 0)
        return virtualKeyOfQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    return VirtualKeyOfKeyEvent(event, systemKeyboardLayout());
}

} // namespace vornik
