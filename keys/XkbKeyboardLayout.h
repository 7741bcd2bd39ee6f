#pragma once

#include "keys/KeyboardLayout.h"

#include <cstdint>
#include <memory>

namespace vornik {

// The user's keyboard layout read through xkbcommon. Virtual keys follow the
// Windows assignment: keys that type a letter, a digit or one of the US
// punctuation characters get that character's virtual key in the current
// layout (so the French A key is VK 'A'); every other key keeps the virtual
// key of its position on the US layout. When no keymap can be built at all,
// the answers are those of the fixed US layout.
class XkbKeyboardLayout final : public KeyboardLayout {
public:
    enum class Source {
        // The X server's keymap and active group when a display is reachable
        // (followed as it changes); without one, the Wayland compositor's
        // keymap (and group, while it tells it); otherwise as Environment.
        Session,
        // The XKB defaults of the environment (XKB_DEFAULT_RULES, _MODEL,
        // _LAYOUT, _VARIANT, _OPTIONS), reread when they change.
        Environment,
    };

    explicit XkbKeyboardLayout(Source source = Source::Session);
    ~XkbKeyboardLayout() override;
    XkbKeyboardLayout(const XkbKeyboardLayout&) = delete;
    XkbKeyboardLayout& operator=(const XkbKeyboardLayout&) = delete;

    // Whether the last refresh found a keymap (otherwise the US answers apply).
    [[nodiscard]] bool hasKeymap();
    // Whether the layout comes from an X server.
    [[nodiscard]] bool readsDisplay() const;
    // Whether the layout comes from a Wayland compositor.
    [[nodiscard]] bool readsCompositor() const;

protected:
    void refresh() override;
    std::uint32_t keyVirtualKey(std::uint8_t scanCode, bool extended) override;
    char32_t keyCharacter(std::uint8_t scanCode, bool extended) override;
    KeyCapLegend keyCap(std::uint8_t scanCode, bool extended) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The Linux input (evdev) key code of a PC set-1 scan code; 0 for none.
[[nodiscard]] std::uint32_t evdevKeyCode(std::uint8_t scanCode, bool extended);

// A PC set-1 scan code and whether it follows the 0xE0 prefix; code 0 is no key.
struct SetOneScanCode {
    std::uint8_t code = 0;
    bool extended = false;
    bool operator==(const SetOneScanCode&) const = default;
};

// The set-1 scan code of a Linux input key code, the inverse of evdevKeyCode.
// Print Screen, which has two set-1 codes, answers E0 37.
[[nodiscard]] SetOneScanCode setOneScanCode(std::uint32_t evdevKeyCode);

} // namespace vornik
