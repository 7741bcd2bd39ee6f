/*
 * Edits the lighting part of an attached profile record in place. It keeps three colours of its
 * own: the custom effect's single-key and all-keys colours, and the colour the boxes show. The
 * editing methods do nothing without a record. Effect 19 writes per-key colours into the colour
 * set in use, effect 16 one colour into the record.
 */
#include "editors/LightingEditing.h"

#include <algorithm>

namespace vornik {

namespace {

constexpr int kMinBrightness = 1;
constexpr int kMaxBrightness = 5;

} // namespace

// Clamps each component, then packs red low, green next and blue above. For example, (300, 128,
// -5) becomes (255, 128, 0), which gives 255 | 128 << 8 = 0x80FF.
std::uint32_t colourOf(int red, int green, int blue) {
    const auto component = [](int value) {
        return static_cast<std::uint32_t>(std::clamp(value, 0, 255));
    };
    return component(red) | component(green) << 8 | component(blue) << 16;
}

int LightingEditing::effect() const {
    return profile_ ? profile_->lightInfo.effect : 0;
}

bool LightingEditing::allKeysMode() const {
    return profile_ && profile_->lightInfo.customMode == 1;
}

std::size_t LightingEditing::colourSet() const {
    return profile_ ? ColourSetInUse(profile_->lightInfo) : 0;
}

const LIGHT_DATA* LightingEditing::currentSet() const {
    return profile_ ? &profile_->colourSets[colourSet()] : nullptr;
}

bool LightingEditing::highBrightness() const {
    return profile_ && profile_->lightInfo.highBrightness != 0;
}

int LightingEditing::brightness() const {
    return profile_ ? profile_->lightInfo.brightness : 0;
}

void LightingEditing::Refresh() {
    if (!profile_)
        return;
    // Replays the record's own values through the setters, which reloads shown_ and the custom
    // colours; a stored set number out of range is written back as 0.
    SetEffect(profile_->lightInfo.effect);
    SetColourSet(profile_->lightInfo.colourSet);
}

void LightingEditing::SetEffect(int effect) {
    LIGHT_INFO* info = light();
    if (!info)
        return;
    info->effect = static_cast<std::uint8_t>(effect);
    // Only the two colour effects load colours; any other effect leaves shown_ and the custom
    // colours as they were.
    if (effect == kCustomEffect) {
        singleKey_ = info->singleKeyColour;
        allKeys_ = info->allKeyColour;
        // The boxes show the colour the current mode gives.
        shown_ = info->customMode == 1 ? allKeys_ : singleKey_;
    } else if (effect == kSingleColourEffect) {
        shown_ = info->colour;
    }
}

void LightingEditing::SetColourSet(int set) {
    if (LIGHT_INFO* info = light())
        info->colourSet = set >= 0 && set < static_cast<int>(kColourSetCount)
                              ? static_cast<std::uint8_t>(set)
                              : 0;
}

void LightingEditing::ChooseEffect(int effect) {
    if (!profile_)
        return;
    SetEffect(effect);
    if (effect == kSingleColourEffect) {
        ShowColour(profile_->lightInfo.colour);
    } else if (effect == kCustomEffect) {
        ShowColour(singleKey_);
        // The boxes show the single-key colour, which ShowColour also stores as the colour of
        // whichever custom mode is on; every key of the set in use is then cleared to 0.
        ColourEveryKey(0);
    }
}

bool LightingEditing::PickColour(std::uint32_t colour) {
    // A colour below the darkest pickable value is refused before anything changes.
    if (!profile_ || colour < kDarkestPickableColour)
        return false;
    if (custom() && allKeysMode())
        ColourEveryKey(colour);
    ShowColour(colour);
    if (effect() == kSingleColourEffect)
        profile_->lightInfo.colour = colour;
    return true;
}

void LightingEditing::TypeColour(int red, int green, int blue) {
    if (!profile_)
        return;
    const std::uint32_t colour = colourOf(red, green, blue);
    if (custom() && allKeysMode())
        ColourEveryKey(colour);
    // What Assign paints, in either mode.
    singleKey_ = colour;
    if (effect() == kSingleColourEffect)
        profile_->lightInfo.colour = colour;
    ShowColour(colour);
}

void LightingEditing::ShowColour(std::uint32_t colour) {
    LIGHT_INFO* info = light();
    if (!info)
        return;
    shown_ = colour;
    // Outside the custom effect only shown_ changes. Inside it, the active mode's colour is
    // updated both here and in the record.
    if (!custom())
        return;
    if (allKeysMode()) {
        allKeys_ = info->allKeyColour = colour;
    } else {
        singleKey_ = info->singleKeyColour = colour;
    }
}

void LightingEditing::SetAllKeysMode(bool allKeys) {
    LIGHT_INFO* info = light();
    if (!info || allKeysMode() == allKeys)
        return;
    info->customMode = allKeys ? 1 : 0;
}

void LightingEditing::PaintKey(std::size_t key) {
    if (!profile_ || key >= kKeyCount || !custom() || allKeysMode())
        return;
    // Delete writes 0, the same value ChooseEffect gives every key.
    profile_->colourSets[colourSet()].keyColour[key] = paint_ == KeyPaint::Assign ? singleKey_ : 0;
}

void LightingEditing::ToggleHighBrightness() {
    if (LIGHT_INFO* info = light())
        info->highBrightness = info->highBrightness != 0 ? 0 : 1;
}

void LightingEditing::SetBrightness(int brightness) {
    // A value outside 1 to 5 is dropped, and the stored brightness stays as it was.
    if (LIGHT_INFO* info = light();
        info && brightness >= kMinBrightness && brightness <= kMaxBrightness)
        info->brightness = static_cast<std::uint8_t>(brightness);
}

void LightingEditing::ColourEveryKey(std::uint32_t colour) {
    profile_->colourSets[colourSet()].keyColour.fill(colour);
}

} // namespace vornik
