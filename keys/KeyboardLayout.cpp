/*
 * Derives Windows-style mappings between set-1 scan codes, virtual keys and characters from the
 * two primitives a subclass supplies, keyVirtualKey and keyCharacter. Every public call takes
 * mutex_ and runs refreshUnlessHeld before it asks the primitives. While any Held lives, only the
 * first call refreshes. Reverse lookups go through scanCodeOf, which tries scan codes 1 to 0x7F in
 * up to three passes.
 */
#include "keys/KeyboardLayout.h"

#include "keys/VirtualKeys.h"

namespace vornik {

namespace {

// Scan codes are one byte after the optional prefix; 0 is no key.
constexpr std::uint32_t kLastScanCode = 0x7F;

// Control characters (Enter, Tab, Escape) make no label: 0 for them.
char32_t printable(char32_t c) {
    // 0x7F (DELETE) counts as a control character as well.
    return c < 0x20 || c == 0x7F ? 0 : c;
}

} // namespace

// The caller holds mutex_. With no Held, every call refreshes. Under Held objects, only the first
// call after the count rose from zero refreshes, because the first Held clears
// refreshedWhileHeld_.
void KeyboardLayout::refreshUnlessHeld() {
    if (holds_ == 0 || !refreshedWhileHeld_) {
        refresh();
        refreshedWhileHeld_ = holds_ != 0;
    }
}

KeyboardLayout::Held::Held(KeyboardLayout& layout)
    : layout_(layout) {
    const std::lock_guard lock(layout_.mutex_);
    // Only the outermost Held resets the flag, so a nested Held does not cause a second refresh.
    if (layout_.holds_++ == 0) {
        layout_.refreshedWhileHeld_ = false;
    }
}

KeyboardLayout::Held::~Held() {
    const std::lock_guard lock(layout_.mutex_);
    // The flag may stay true after the last Held goes; refreshUnlessHeld ignores it when holds_ is
    // zero.
    --layout_.holds_;
}

std::uint32_t KeyboardLayout::scanCodeToVirtualKey(std::uint32_t scanCode) {
    const std::lock_guard lock(mutex_);
    refreshUnlessHeld();
    if (scanCode == 0 || scanCode > kLastScanCode) {
        return 0;
    }
    // Folds sides together: a key whose primitive answers 0xA0 or 0xA1 gives 0x10.
    return vk::withoutSide(keyVirtualKey(static_cast<std::uint8_t>(scanCode), false));
}

std::uint32_t KeyboardLayout::extendedScanCodeToVirtualKey(std::uint32_t scanCode) {
    const std::lock_guard lock(mutex_);
    refreshUnlessHeld();
    const std::uint32_t prefix = scanCode >> 8;
    const std::uint32_t low = scanCode & 0xFF;
    // 0xE01D splits into prefix 0xE0 and low byte 0x1D and is looked up as an extended key; 0xE11D
    // or 0x0080 gives 0.
    if ((prefix != 0 && prefix != 0xE0) || low == 0 || low > kLastScanCode) {
        return 0;
    }
    return keyVirtualKey(static_cast<std::uint8_t>(low), prefix == 0xE0);
}

// Takes no lock, because every caller already holds the non-recursive mutex_ and has refreshed.
// The side-folding pass lets 0x10 find a plain key that answers 0xA0.
std::uint32_t KeyboardLayout::scanCodeOf(std::uint32_t virtualKey, bool* extended) {
    *extended = false;
    if (virtualKey == 0 || virtualKey > 0xFF) {
        return 0;
    }
    // Plain keys before extended ones: the keypad's 8 answers VK_NUMPAD8 and
    // the arrow up key, sharing its scan code 0x48, answers VK_UP.
    for (std::uint32_t s = 1; s <= kLastScanCode; ++s) {
        if (keyVirtualKey(static_cast<std::uint8_t>(s), false) == virtualKey) {
            return s;
        }
    }
    for (std::uint32_t s = 1; s <= kLastScanCode; ++s) {
        if (vk::withoutSide(keyVirtualKey(static_cast<std::uint8_t>(s), false)) == virtualKey) {
            return s;
        }
    }
    for (std::uint32_t s = 1; s <= kLastScanCode; ++s) {
        if (keyVirtualKey(static_cast<std::uint8_t>(s), true) == virtualKey) {
            *extended = true;
            return s;
        }
    }
    return 0;
}

std::uint32_t KeyboardLayout::virtualKeyToScanCode(std::uint32_t virtualKey) {
    const std::lock_guard lock(mutex_);
    refreshUnlessHeld();
    bool extended = false;
    // The extended flag is dropped here, since only the scan code without its prefix is returned.
    return scanCodeOf(virtualKey, &extended);
}

char32_t KeyboardLayout::characterWithCapsLock(std::uint32_t virtualKey) {
    const std::lock_guard lock(mutex_);
    refreshUnlessHeld();
    bool extended = false;
    const std::uint32_t scanCode = scanCodeOf(virtualKey, &extended);
    if (scanCode == 0) {
        return 0;
    }
    // Passes on the extended flag that scanCodeOf found, so a virtual key found only on an
    // extended key gets that key's character.
    return printable(keyCharacter(static_cast<std::uint8_t>(scanCode), extended));
}

char32_t KeyboardLayout::keyCharacterWithCapsLock(std::uint8_t scanCode, bool extended) {
    const std::lock_guard lock(mutex_);
    refreshUnlessHeld();
    if (scanCode == 0 || scanCode > kLastScanCode) {
        return 0;
    }
    return printable(keyCharacter(scanCode, extended));
}

KeyCapLegend KeyboardLayout::keyCapLegend(std::uint8_t scanCode, bool extended) {
    const std::lock_guard lock(mutex_);
    refreshUnlessHeld();
    if (scanCode == 0 || scanCode > kLastScanCode) {
        return {};
    }
    return keyCap(scanCode, extended);
}

KeyCapLegend KeyboardLayout::keyCap(std::uint8_t scanCode, bool extended) {
    // The default legend fills only main; other members keep their defaults.
    return {.main = printable(keyCharacter(scanCode, extended))};
}

} // namespace vornik
