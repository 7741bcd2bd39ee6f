#pragma once

#include "config/ProfileData.h"

#include <cstddef>
#include <cstdint>

namespace vornik {

// The lighting effects the keyboard offers, by their place in the effect menu.
inline constexpr int kLightingEffectCount = 20;
inline constexpr int kSingleColourEffect = 16; // one colour for every key
inline constexpr int kCustomEffect = 19;       // a colour per key

// Colours are red + green * 256 + blue * 65536.
inline constexpr std::uint32_t kStartingColour = 0x0000FF; // red
// Palette pixels darker than this (black and the darkest reds) are not taken.
inline constexpr std::uint32_t kDarkestPickableColour = 350;

enum class KeyPaint { Assign, Delete };

// The rules of the lighting editor, apart from its window: the effect, the
// colours and the per-key colours of the profile record the page holds,
// edited in place. Until a record is attached every edit does nothing.
class LightingEditing {
public:
    // The record stays the page's; it must outlive the editing or the next Attach.
    void Attach(PROFILE_DATA& profile) { profile_ = &profile; }
    [[nodiscard]] bool attached() const { return profile_ != nullptr; }

    // SetEffect and SetColourSet with the record's own values.
    void Refresh();
    // Stores the effect and, for the colour effects, shows their colours: the
    // custom effect's two colours from the record, effect 16's colour.
    void SetEffect(int effect);
    // Works on colour set `set` from now on; a number that names no set
    // means set 0.
    void SetColourSet(int set);
    // An effect chosen in the menu: as SetEffect, and the custom effect
    // starts from an uncoloured keyboard.
    void ChooseEffect(int effect);
    // A colour picked from the palette; false when it is too dark to take.
    bool PickColour(std::uint32_t colour);
    // A colour typed into the three boxes; components above 255 count as 255.
    void TypeColour(int red, int green, int blue);
    void ShowColour(std::uint32_t colour);
    // Custom mode: every key one colour, or keys one by one. Choosing the
    // mode that is on already changes nothing.
    void SetAllKeysMode(bool allKeys);
    void SetKeyPaint(KeyPaint paint) { paint_ = paint; }
    // A click on key `key`: gives it the single-key colour or takes its colour.
    void PaintKey(std::size_t key);
    void ToggleHighBrightness();
    // The keyboard's own brightness, 1 to 5, as it reported it.
    void SetBrightness(int brightness);

    [[nodiscard]] int effect() const;
    [[nodiscard]] bool custom() const { return effect() == kCustomEffect; }
    // The colour boxes and the colour field show this colour.
    [[nodiscard]] bool showsColour() const { return custom() || effect() == kSingleColourEffect; }
    [[nodiscard]] bool allKeysMode() const;
    [[nodiscard]] KeyPaint keyPaint() const { return paint_; }
    [[nodiscard]] std::uint32_t shownColour() const { return shown_; }
    [[nodiscard]] std::uint32_t singleKeyColour() const { return singleKey_; }
    [[nodiscard]] std::uint32_t allKeyColour() const { return allKeys_; }
    [[nodiscard]] std::size_t colourSet() const;
    // The set the key colours come from; null until a record is attached.
    [[nodiscard]] const LIGHT_DATA* currentSet() const;
    [[nodiscard]] bool highBrightness() const;
    [[nodiscard]] int brightness() const;

private:
    LIGHT_INFO* light() const { return profile_ ? &profile_->lightInfo : nullptr; }
    void ColourEveryKey(std::uint32_t colour);

    PROFILE_DATA* profile_ = nullptr;
    std::uint32_t singleKey_ = kStartingColour;
    std::uint32_t allKeys_ = kStartingColour;
    std::uint32_t shown_ = 0;
    KeyPaint paint_ = KeyPaint::Assign;
};

// The colour of 0..255 components; others are cut to that range.
[[nodiscard]] std::uint32_t colourOf(int red, int green, int blue);
[[nodiscard]] inline int redOf(std::uint32_t colour) {
    return colour & 0xFF;
}
[[nodiscard]] inline int greenOf(std::uint32_t colour) {
    return (colour >> 8) & 0xFF;
}
[[nodiscard]] inline int blueOf(std::uint32_t colour) {
    return (colour >> 16) & 0xFF;
}

} // namespace vornik
