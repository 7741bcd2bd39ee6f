#pragma once

#include "keys/KeyCapLegend.h"

#include <cstdint>
#include <mutex>

namespace vornik {

// The keyboard layout questions that key naming and key capture ask, in the
// terms of the Windows layout calls: PC set-1 scan codes and Windows
// virtual-key numbers, which stay the common currency of the whole suite.
//
// A layout implementation answers two primitive questions about one physical
// key (given by its scan code and whether it is an extended 0xE0 key); this
// class derives the four mappings from them the way the Windows calls behave.
// Every public call sees the layout as it is at the moment of the call,
// unless a Held says otherwise.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;

    // While one lives, every call answers for the layout as it was at the
    // first call: a window naming all its keys reads the layout once.
    class Held {
    public:
        explicit Held(KeyboardLayout& layout);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        KeyboardLayout& layout_;
    };

    // The virtual key of a plain scan code, without telling left and right
    // Shift, Ctrl and Alt apart (those give 0x10, 0x11, 0x12); 0 for none.
    [[nodiscard]] std::uint32_t scanCodeToVirtualKey(std::uint32_t scanCode);
    // The virtual key of a scan code that may carry the extended prefix in its
    // high byte (0xE01D is the right Ctrl); left and right keys are told apart.
    [[nodiscard]] std::uint32_t extendedScanCodeToVirtualKey(std::uint32_t scanCode);
    // The scan code (without prefix) of the key that produces a virtual key; 0 for none.
    [[nodiscard]] std::uint32_t virtualKeyToScanCode(std::uint32_t virtualKey);
    // The character the key of a virtual key types with nothing held and Caps
    // Lock on; 0 when it types none (dead keys, function keys, unknown keys).
    [[nodiscard]] char32_t characterWithCapsLock(std::uint32_t virtualKey);
    // The character one physical key types with nothing held and Caps Lock
    // on; 0 when it types none.
    [[nodiscard]] char32_t keyCharacterWithCapsLock(std::uint8_t scanCode, bool extended);
    // What the cap of one physical key prints in this layout; nothing for
    // keys that type no character.
    [[nodiscard]] KeyCapLegend keyCapLegend(std::uint8_t scanCode, bool extended);

protected:
    // Called once at the start of every public call, so an implementation can
    // pick up a layout switch that happened since the last call.
    virtual void refresh() {}
    // The virtual key of one physical key, left and right told apart; 0 for none.
    [[nodiscard]] virtual std::uint32_t keyVirtualKey(std::uint8_t scanCode, bool extended) = 0;
    // The character of one physical key with Caps Lock on; 0 for none.
    [[nodiscard]] virtual char32_t keyCharacter(std::uint8_t scanCode, bool extended) = 0;
    // The cap of one physical key; by default the character typed with Caps
    // Lock on, alone.
    [[nodiscard]] virtual KeyCapLegend keyCap(std::uint8_t scanCode, bool extended);

private:
    std::uint32_t scanCodeOf(std::uint32_t virtualKey, bool* extended);
    void refreshUnlessHeld();

    std::mutex mutex_;
    int holds_ = 0;
    bool refreshedWhileHeld_ = false;
};

// The layout of the user's session: the X server's current layout when a
// display is reachable, otherwise the XKB defaults of the environment, and
// the fixed US layout when neither can be built.
[[nodiscard]] KeyboardLayout& systemKeyboardLayout();

} // namespace vornik
