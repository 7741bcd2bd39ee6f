// The keyboard arrived or went away (one run per interface of the keyboard),
// or stayed attached while the machine slept.
#include "base/Utf16.h"
#include "base/WindowMessages.h"
#include "config/Settings.h"
#include "platform/BusClient.h"
#include "platform/Trace.h"
#include "platform/WindowDirectory.h"
#include "service/HidWnd.h"
#include "service/KeyboardStatus.h"

namespace vornik {

void CHidWnd::postPlugToFrameAndCloseDialogs(bool plugged) {
    windows::postToFrame(msg::kDevicePlug, plugged ? 1 : 0, 0);
    for (const char* title : windows::kClosedOnPlugChange)
        postWindowMessage({QString::fromLatin1(title), {}}, msg::kClose, 0, 0);
}

std::int64_t CHidWnd::OnDevicePlug(std::int64_t arrival, std::int64_t plugged) {
    // Every interface that opened queued a run. One that has closed again
    // before its turn (the keyboard was replugged meanwhile) needs none: its
    // firmware query alone would hold the service for three seconds.
    if (plugged != 0 && arrival != 0 && !driver_.arrivalListed(arrival)) {
        qCDebug(lcService) << "interface arrival" << arrival << "has gone: no plug procedure";
        return 0;
    }
    savedProfile_ = -1;
    // Told before the waits below, so that a frame opened meanwhile waits too.
    if (plugged != 0 && context_.keyboardStatus)
        context_.keyboardStatus->arrive();
    std::u16string version;
    if (plugged != 0) {
        version = utf8ToUtf16(commands_.GetFirmwareVersion().text);
        if (commands_.GetActiveProfile())
            ActivateProfile(settings_.ProfileIndex, true); // reread the active profile file
        postPlugToFrameAndCloseDialogs(true);
        WatchForeground(true);
    } else {
        WatchForeground(false);
        postPlugToFrameAndCloseDialogs(false);
    }
    windows::postToTray(msg::kDevicePlug, plugged ? 1 : 0, 0);
    if (version.empty())
        version = u" ";
    if (!WriteFirmwareVersion(context_.dataFolder, context_.registry, version))
        qCWarning(lcService) << "the firmware version could not be saved in config.ini";
    if (!WritePlugState(context_.dataFolder, context_.registry, plugged ? 1 : 0))
        qCWarning(lcService) << "the plug state could not be saved in config.ini";
    settings_.plug = plugged ? 1 : 0;
    // Once the plug state is saved: whoever reads it now finds the keyboard.
    if (context_.keyboardStatus)
        context_.keyboardStatus->set(plugged ? KeyboardPresence::Attached : KeyboardPresence::None);
    return 0;
}

void CHidWnd::OnResume() {
    // A keyboard unplugged during the sleep is reported by the link as any
    // other that goes, and one plugged in as any that arrives.
    if (settings_.plug == 0 || driver_.interfaces().empty())
        return;
    const auto version = commands_.GetFirmwareVersion();
    const std::optional<int> active = commands_.GetActiveProfile();
    if (!active) {
        qCInfo(lcService) << "the keyboard did not answer after the machine woke up";
        return;
    }
    qCInfo(lcService) << "the machine woke up; the keyboard, firmware" << version.text.c_str()
                      << "has slot" << *active << "active, the service slot"
                      << settings_.ProfileIndex;
    // A keyboard that lost power keeps what its slots hold, but starts again
    // on slot 0 with the lighting it was made with.
    if (*active != settings_.ProfileIndex)
        SwitchProfileOnDevice(settings_.ProfileIndex);
}

} // namespace vornik
