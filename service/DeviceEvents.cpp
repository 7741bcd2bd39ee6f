// What the service does with the keyboard's own reports: profile, lighting
// and brightness changes made on the keyboard, and keys whose function the
// computer carries out.
#include "base/Utf16.h"
#include "base/WindowMessages.h"
#include "config/ProfileFiles.h"
#include "keys/FunctionCatalogue.h"
#include "keys/KeyMatrix.h"
#include "platform/Trace.h"
#include "platform/WindowDirectory.h"
#include "service/HidWnd.h"

#include <chrono>

namespace vornik {

namespace {

// Event codes in the low byte of the 0x656 lParam.
constexpr std::uint8_t kEffectEvent = 0xDF;
constexpr std::uint8_t kOptionEvent = 0xDB;
constexpr std::uint8_t kBrightnessEvent = 0xDC;
constexpr std::uint8_t kProfileKeyEvent = 0xFE;
constexpr std::uint8_t kProfileEvent = 0xDA;
constexpr std::uint8_t kSlotZeroReported = 6;
constexpr std::uint8_t kProfileKeyFlag = 4;

// Functions that the computer carries out.
constexpr std::uint32_t kLaunchFromKeymap = 0x0DF;
constexpr std::uint32_t kReactivate = 0x104;
constexpr std::uint32_t kFirstForwarded = 0x143;
constexpr std::uint32_t kLaunchProgram = 0x180;

// "QIRA_DEV_SYNC" commands.
constexpr std::int64_t kSyncProfile = 0;
constexpr std::int64_t kSyncMode = 2;
constexpr std::int64_t kSyncDpiStage = 10;
constexpr std::int64_t kSyncDpiShift = 11;
constexpr std::int64_t kSyncDpiLevel = 12;

constexpr std::chrono::milliseconds kLaunchGuard{500};

} // namespace

std::int64_t CHidWnd::OnDeviceEventMessage(std::int64_t wParam, std::int64_t lParam) {
    OnDeviceEvent(static_cast<std::uint8_t>(wParam & 0xFF),
                  static_cast<std::uint8_t>(lParam & 0xFF),
                  static_cast<std::uint8_t>((lParam >> 16) & 0xFF));
    return 0;
}

void CHidWnd::OnDeviceEvent(std::uint8_t value, std::uint8_t code, std::uint8_t flag) {
    const std::int64_t slot = settings_.ProfileIndex;
    // Only the value the keyboard changed goes into the file: a page may have
    // saved the profile since the service last read it, and its upload request
    // may still be queued behind this event.
    const auto saveLightValue = [&](std::uint8_t LIGHT_INFO::*field) {
        if (!isProfileSlot(settings_.ProfileIndex))
            return;
        const auto name = fieldText(settings_.profiles[settings_.ProfileIndex].ProfileName);
        if (WriteProfileLightValue(context_.dataFolder, name, {}, settings_.active.lightInfo,
                                   field))
            return;
        // A file that has gone gets the whole profile as the service holds it
        // (one that cannot be saved refuses this as well).
        WriteProfileFile(context_.dataFolder, name, {}, settings_.active);
    };
    // The keyboard has applied each change already; the service only follows.
    switch (code) {
    case kEffectEvent:
        if (value <= 9) {
            windows::postToPage(msg::kEffectChanged, slot, value);
            settings_.active.lightInfo.effect = value;
            saveLightValue(&LIGHT_INFO::effect);
        }
        return;
    case kOptionEvent:
        if (value <= 1) {
            windows::postToPage(msg::kOptionChanged, slot, value);
            settings_.active.lightInfo.option = value;
            saveLightValue(&LIGHT_INFO::option);
        }
        return;
    case kBrightnessEvent:
        if (value <= 4) {
            windows::postToPage(msg::kBrightnessChanged, slot, value + 1);
            settings_.active.lightInfo.brightness = static_cast<std::uint8_t>(value + 1);
            saveLightValue(&LIGHT_INFO::brightness);
        }
        return;
    case kProfileKeyEvent:
        if (flag == kProfileKeyFlag)
            ActivateProfile(value, false);
        return;
    case kProfileEvent: {
        const std::int64_t chosen = value == kSlotZeroReported ? 0 : value;
        ActivateProfile(chosen, false);
        if (settings_.syncMode != 0)
            windows::broadcastSync(kSyncProfile, chosen);
        return;
    }
    default:
        break;
    }

    // A key event: code is the key's cell, value the keyboard's byte for it.
    const bool pressed = flag != 0;
    const std::uint32_t function = FunctionOfKeymapByte(value);
    if (function == 0 || function == kLaunchProgram) {
        RunKeyFunction(code, pressed);
    } else if (function == kReactivate) {
        if (pressed)
            ReactivateFromKeyboard();
    } else if (function >= kFirstForwarded) {
        const auto reply = commands_.GetActiveProfile();
        if (heldFunction_ != 0) {
            windows::broadcastSync(kSyncMode, -1);
            heldFunction_ = 0;
        } else {
            RunKeyFunction(code, pressed);
        }
        if (reply)
            ActivateProfile(*reply, false);
    }
}

void CHidWnd::ReactivateFromKeyboard() {
    if (const auto reply = commands_.GetActiveProfile()) {
        ActivateProfile(*reply, false);
        if (settings_.syncMode != 0)
            windows::broadcastSync(kSyncProfile, *reply);
    }
}

void CHidWnd::RunKeyFunction(std::size_t cell, bool pressed) {
    const auto keyIndex = keyIndexOfCell(cell);
    if (!keyIndex)
        return;
    const std::uint32_t f = settings_.active.keys[*keyIndex].function;
    const auto k = static_cast<std::int64_t>(*keyIndex);
    if (f == kLaunchFromKeymap) {
        if (pressed)
            post(msg::kLaunchKeyProgram, 0, k);
    } else if (f >= 0x101 && f <= 0x103) {
        if (pressed)
            ReactivateFromKeyboard();
    } else if (f >= 0x107 && f <= 0x10C) {
        if (pressed)
            windows::broadcastSync(kSyncDpiStage, f - 0x107);
    } else if (f >= 0x121 && f <= 0x123) {
        windows::broadcastSync(kSyncMode, pressed ? static_cast<std::int64_t>(f - 0x121) : -1);
    } else if (f >= 0x161 && f <= 0x163) {
        heldFunction_ = static_cast<std::int32_t>(f);
        windows::broadcastSync(kSyncMode, f - 0x161);
    } else if (f == kLaunchProgram) {
        // Further launch presses are dropped for a moment after a launch,
        // whichever key they come from. The clock decides, so a guard whose
        // timer tick is still queued has ended all the same.
        if (launchGuard_ != 0 && context_.clock->now() - launchGuardStart_ >= kLaunchGuard)
            launchGuard_ = 0;
        if (pressed && launchGuard_ == 0) {
            launchGuard_ = 1;
            launchGuardStart_ = context_.clock->now();
            setTimer(kLaunchGuardTimer, kLaunchGuard);
            post(msg::kLaunchKeyProgram, 0, k);
        }
    } else if (f == 0x190) {
        windows::broadcastSync(kSyncDpiShift, pressed ? 1 : 0);
    } else if (f >= 0x191 && f <= 0x197) {
        if (pressed) {
            std::int64_t v = f - 0x191;
            if (v == 4 || v == 5)
                v = 9 - v; // the keyboard's fifth and sixth levels are sent the other way round
            windows::broadcastSync(kSyncDpiLevel, v);
        }
    }
}

std::int64_t CHidWnd::OnLaunchKeyProgram(std::int64_t wParam, std::int64_t keyIndex) {
    if (wParam == 0 && keyIndex >= 0 && keyIndex < static_cast<std::int64_t>(kKeyCount))
        LaunchKeyProgram(static_cast<std::size_t>(keyIndex));
    return 0;
}

} // namespace vornik
