// Making a slot active in the service, and uploading profiles to the keyboard.
#include "base/WindowMessages.h"
#include "config/ActiveProfile.h"
#include "config/Settings.h"
#include "keys/FunctionCodes.h"
#include "keys/KeyMatrix.h"
#include "keys/Keymap.h"
#include "platform/BusClient.h"
#include "platform/Trace.h"
#include "platform/WindowDirectory.h"
#include "service/HidWnd.h"

#include <chrono>

namespace vornik {

namespace {

using std::chrono::milliseconds;

// UploadLighting sends a single colour for this effect, per-key colours for the next, and no
// colours for any other.
constexpr std::uint8_t kSingleColourEffect = 16;
constexpr std::uint8_t kPerKeyColourEffect = 19;

// Pauses of the upload itself, on top of the keyboard's own waits.
constexpr milliseconds kAfterEachMacro{100};
constexpr milliseconds kAfterKeyAssignments{200};
constexpr milliseconds kAfterEffect{100};
constexpr milliseconds kAfterColour{200};

} // namespace

// Returns at once for a value that is not a profile slot. A new slot is saved, sent to the pages
// and shown on screen, for example 3 as "Profile 3" and 0 as "PC Mode". The same slot again does
// nothing unless forced.
void CHidWnd::ActivateProfile(std::int64_t slot, bool force) {
    if (!isProfileSlot(slot))
        return;
    if (slot != settings_.ProfileIndex) {
        settings_.ProfileIndex = static_cast<std::uint8_t>(slot);
        if (!WriteSettings(context_.dataFolder, settings_))
            qCWarning(lcService) << "the active slot" << slot << "could not be saved in"
                                 << context_.dataFolder.c_str();
        windows::postToPage(msg::kSelectProfile, 0, slot);
        if (settings_.osdProfile != 0)
            ShowOsd(slot == 0
                        ? std::u16string(u"PC Mode")
                        : u"Profile " + std::u16string(1, static_cast<char16_t>(u'0' + slot)));
    } else if (!force) {
        return;
    }
    // Reached on a change or when forced. ProfileIndex is already set here, so the file read is
    // the new slot's.
    if (!ReadActiveProfile(context_.dataFolder, settings_, ConfigSide::Service))
        qCWarning(lcService) << "the profile file of slot" << slot << "could not be saved";
}

void CHidWnd::UploadKeyAssignments(std::int64_t slot, const PROFILE_DATA& profile) {
    // Progress runs from 20 to 70 in this step, and reaches the window only while loading_ is set.
    setProgress(20);
    for (std::size_t k = 0; k < profile.keys.size(); ++k) {
        const KeyRecord& record = profile.keys[k];
        // A macro goes up whatever the key's state; its key-map byte decides use.
        if (!fn::isMacro(record.function))
            continue;
        const auto cell = keyCell(k);
        commands_.UploadMacro(slot, static_cast<std::int64_t>(cell.value_or(0)),
                              macroBlock(record));
        // Each macro waits 100 ms, so five macros add half a second.
        context_.clock->sleepFor(kAfterEachMacro);
    }
    setProgress(40);
    // The key map is built after every macro has gone up and is sent whole.
    const Keymap map = BuildKeymap(profile);
    setProgress(50);
    commands_.UploadKeymap(slot, map);
    setProgress(70);
}

void CHidWnd::UploadLighting(std::int64_t slot) {
    const LIGHT_INFO& light = settings_.active.lightInfo;
    if (light.effect == kSingleColourEffect) {
        commands_.SetColour(slot, light.colour);
        context_.clock->sleepFor(kAfterColour);
    } else if (light.effect == kPerKeyColourEffect) {
        commands_.UploadKeyColours(slot,
                                   settings_.active.colourSets[ColourSetInUse(light)].keyColour);
    }
}

void CHidWnd::WriteProfileToDevice(bool sendCommand0F) {
    // Zeroes the count of failed reports, so FinishUpload judges only this upload.
    commands_.resetFailedReports();
    // Reads what the pages saved, so the upload sends the current files.
    ReloadSettings();
    setProgress(20);
    const std::int64_t slot = settings_.ProfileIndex;
    if (sendCommand0F) {
        commands_.SendCommand0F();
        setProgress(40);
    }
    // Slot 0 gets neither macros nor a key map, only effect, lighting and selection.
    if (slot != 0) {
        UploadKeyAssignments(slot, settings_.active);
        context_.clock->sleepFor(kAfterKeyAssignments);
        setProgress(50);
    }
    setProgress(60);
    const std::uint8_t effect = settings_.active.lightInfo.effect;
    setProgress(70);
    commands_.SetEffect(effect);
    context_.clock->sleepFor(kAfterEffect);
    setProgress(80);
    UploadLighting(slot);
    setProgress(90);
    // The slot is selected last, after its effect and lighting are sent.
    commands_.SelectProfile(slot);
    setProgress(100);
    FinishUpload();
}

void CHidWnd::SwitchProfileOnDevice(std::int64_t slot) {
    // Unlike WriteProfileToDevice, this opens the loading window itself. A value outside the
    // profile list is still sent to the keyboard but does not become the active slot.
    commands_.resetFailedReports();
    showLoadingWindow();
    if (isProfileSlot(slot))
        settings_.ProfileIndex = static_cast<std::uint8_t>(slot);
    setProgress(20);
    // Runs after ProfileIndex changes, so the effect read next is the new slot's.
    ReloadSettings();
    const std::uint8_t effect = settings_.active.lightInfo.effect;
    commands_.SelectProfile(slot);
    setProgress(50);
    commands_.SetEffect(effect);
    context_.clock->sleepFor(kAfterEffect);
    setProgress(80);
    UploadLighting(slot);
    setProgress(100);
    FinishUpload();
}

// The end of both uploads: tell whoever listens, and never call a failed
// upload a success.
void CHidWnd::FinishUpload() {
    // The listener is told even when reports failed.
    postWindowMessage(windows::uploadListener(), msg::kUploadProfile, 0, 0);
    const int failed = commands_.failedReports();
    if (failed > 0)
        qCWarning(lcService) << "upload incomplete:" << failed << "reports to the keyboard failed";
    // Any failed report closes the loading window as failed, and the host then shows its failure
    // text.
    hideLoadingWindow(failed > 0);
}

std::int64_t CHidWnd::OnUploadProfile(std::int64_t, std::int64_t sendCommand0F) {
    // A nonzero lParam sends command 0F before the slot's data.
    WriteProfileToDevice(sendCommand0F != 0);
    return 0;
}

std::int64_t CHidWnd::OnSwitchProfile(std::int64_t slot, std::int64_t) {
    SwitchProfileOnDevice(slot);
    return 0;
}

std::int64_t CHidWnd::OnShowLoading(std::int64_t, std::int64_t) {
    // Opens the window ahead of an upload message, whose progress is emitted only while loading_
    // is set.
    showLoadingWindow();
    return 0;
}

} // namespace vornik
