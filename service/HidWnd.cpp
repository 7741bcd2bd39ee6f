#include "HidWnd.h"

#include "base/WindowMessages.h"
#include "platform/BusClient.h"
#include "platform/RegisteredMessages.h"
#include "platform/Trace.h"

namespace vornik {

const CHidWnd::MessageEntry CHidWnd::kMessageMap[] = {
    {msg::kDevicePlug, &CHidWnd::OnDevicePlug},
    {msg::kUploadProfile, &CHidWnd::OnUploadProfile},
    {msg::kLoadSettings, &CHidWnd::OnLoadSettings},
    {msg::kDeviceEvent, &CHidWnd::OnDeviceEvent},
    {msg::kSelectProfile, &CHidWnd::OnSelectProfile},
    {msg::kDeviceOption, &CHidWnd::OnDeviceOption},
    {msg::kLaunchKeyProgram, &CHidWnd::OnLaunchKeyProgram},
    {msg::kSwitchProfile, &CHidWnd::OnSwitchProfile},
    {msg::kNoAction, &CHidWnd::OnNoAction},
    {msg::kShowLoading, &CHidWnd::OnShowLoading},
};

CHidWnd::CHidWnd()
    : BusWindow(QString::fromLatin1(kTitle)) {
    syncMessage_ = registerWindowMessage(QString::fromLatin1(kSyncMessageName));
}

CHidWnd::~CHidWnd() {
    const WindowAddress osd{QString::fromLatin1(kOsdTitle), {}};
    if (windowExists(osd))
        postWindowMessage(osd, msg::kDestroy, 0, 0);
    stopTimer(kForegroundTimer);
}

std::int64_t CHidWnd::windowMessage(std::uint32_t message, std::int64_t wParam,
                                    std::int64_t lParam) {
    qCDebug(lcService).nospace() << "message 0x" << Qt::hex << message << Qt::dec << " wParam "
                                 << wParam << " lParam " << lParam;
    // Looked at before the message map, as the window procedure does.
    if (message == msg::kReinitialiseLink)
        return OnReinitialiseLink(wParam, lParam);
    if (syncMessage_ != 0 && message == syncMessage_)
        return OnSync(wParam, lParam);
    for (const MessageEntry& entry : kMessageMap)
        if (entry.message == message)
            return (this->*entry.handler)(wParam, lParam);
    return 0; // no handler: default processing, nothing of our own
}

void CHidWnd::timerTick(unsigned id) {
    if (id == kForegroundTimer) {
        CheckForegroundProgram();
    } else if (id == kLaunchGuardTimer) {
        launchGuard_ = 0;
        stopTimer(kLaunchGuardTimer);
    }
}

// The handlers below are the service's message interface; the keyboard link,
// the configuration store and the windows they drive fill them in.

std::int64_t CHidWnd::OnDevicePlug(std::int64_t, std::int64_t lParam) {
    savedProfile_ = -1;
    if (lParam != 0)
        setTimer(kForegroundTimer, std::chrono::milliseconds(2000));
    else
        stopTimer(kForegroundTimer);
    return 0;
}

std::int64_t CHidWnd::OnUploadProfile(std::int64_t, std::int64_t) {
    return 0;
}

std::int64_t CHidWnd::OnLoadSettings(std::int64_t, std::int64_t) {
    return 0;
}

std::int64_t CHidWnd::OnDeviceEvent(std::int64_t, std::int64_t) {
    return 0;
}

std::int64_t CHidWnd::OnSelectProfile(std::int64_t, std::int64_t) {
    return 0;
}

std::int64_t CHidWnd::OnDeviceOption(std::int64_t, std::int64_t) {
    return 0;
}

std::int64_t CHidWnd::OnLaunchKeyProgram(std::int64_t, std::int64_t) {
    return 0;
}

std::int64_t CHidWnd::OnSwitchProfile(std::int64_t, std::int64_t) {
    return 0;
}

std::int64_t CHidWnd::OnNoAction(std::int64_t, std::int64_t) {
    return 0;
}

std::int64_t CHidWnd::OnShowLoading(std::int64_t, std::int64_t) {
    return 0;
}

std::int64_t CHidWnd::OnReinitialiseLink(std::int64_t, std::int64_t) {
    return 0;
}

std::int64_t CHidWnd::OnSync(std::int64_t, std::int64_t) {
    return 0;
}

void CHidWnd::CheckForegroundProgram() {}

} // namespace vornik
