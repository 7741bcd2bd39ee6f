#pragma once

#include "keys/KeyboardLayout.h"

#include <cstdint>

namespace vornik {

// What one physical key of the US layout produces.
struct UsLayoutKey {
    std::uint32_t virtualKey = 0;
    char32_t character = 0; // typed with nothing held and Caps Lock on
};

// The US layout of one key by its set-1 scan code; all zero for no key.
[[nodiscard]] UsLayoutKey usLayoutKey(std::uint8_t scanCode, bool extended);

// The fixed US layout: the same answers on every machine, for tests and as
// the fallback when no layout of the session can be read.
class UsKeyboardLayout final : public KeyboardLayout {
protected:
    std::uint32_t keyVirtualKey(std::uint8_t scanCode, bool extended) override {
        return usLayoutKey(scanCode, extended).virtualKey;
    }
    char32_t keyCharacter(std::uint8_t scanCode, bool extended) override {
        return usLayoutKey(scanCode, extended).character;
    }
};

} // namespace vornik
