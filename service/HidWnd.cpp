#include "HidWnd.h"

#include "base/WindowMessages.h"
#include "config/Settings.h"
#include "config/UserRegistryKey.h"
#include "foreground/Foreground.h"
#include "platform/BusClient.h"
#include "platform/ProcessLauncher.h"
#include "platform/RegisteredMessages.h"
#include "platform/Trace.h"
#include "platform/WindowDirectory.h"
#include "service/KeyboardStatus.h"

namespace vornik {

const CHidWnd::MessageEntry CHidWnd::kMessageMap[] = {
    {msg::kDevicePlug, &CHidWnd::OnDevicePlug},
    {msg::kUploadProfile, &CHidWnd::OnUploadProfile},
    {msg::kLoadSettings, &CHidWnd::OnLoadSettings},
    {msg::kDeviceEvent, &CHidWnd::OnDeviceEventMessage},
    {msg::kSelectProfile, &CHidWnd::OnSelectProfile},
    {msg::kDeviceOption, &CHidWnd::OnDeviceOption},
    {msg::kLaunchKeyProgram, &CHidWnd::OnLaunchKeyProgram},
    {msg::kSwitchProfile, &CHidWnd::OnSwitchProfile},
    {msg::kNoAction, &CHidWnd::OnNoAction},
    {msg::kShowLoading, &CHidWnd::OnShowLoading},
};

CHidWnd::CHidWnd(ServiceContext context)
    : BusWindow(QString::fromLatin1(windows::kServiceTitle))
    , context_(std::move(context))
    , driver_(std::move(context_.hid))
    , commands_(driver_, *context_.clock) {}

CHidWnd::~CHidWnd() {
    if (windowExists(windows::osd()))
        postWindowMessage(windows::osd(), msg::kDestroy, 0, 0);
    stopTimer(kForegroundTimer);
    if (foregroundStatus_ && isOnBus())
        busConnection().unregisterObject(QString::fromLatin1(ForegroundStatus::kObjectPath));
    if (context_.keyboardStatus && isOnBus())
        busConnection().unregisterObject(QString::fromLatin1(kKeyboardObjectPath));
    driver_.setNotifyWindow(nullptr);
}

void CHidWnd::OnCreate() {
    syncMessage_ = registerWindowMessage(QString::fromLatin1(windows::kSyncMessageName));
    // Before the keyboard link opens: the first plug procedure may come at once.
    if (context_.keyboardStatus && isOnBus())
        busConnection().registerObject(QString::fromLatin1(kKeyboardObjectPath),
                                       context_.keyboardStatus,
                                       QDBusConnection::ExportScriptableSlots);
    // Before the first plug procedure, which keeps its values below the key.
    if (!EnsureUserRegistryKey(context_.registry))
        qCWarning(lcService) << "the user's registry key could not be made";
    driver_.setNotifyWindow(this);
    if (driver_.OpenDeviceLink())
        StartTrayProgram();
    if (!LoadServiceConfiguration(context_.dataFolder, settings_, links_))
        qCWarning(lcService) << "the settings in" << context_.dataFolder.c_str()
                             << "could not be saved";
    ResolveLinkedPrograms();
    foreground_ = context_.foregroundSource
                      ? context_.foregroundSource()
                      : CreateForegroundSource(SessionHints::fromEnvironment(),
                                               isOnBus() ? busConnection().name().toStdString()
                                                         : std::string());
    foreground_->setChangeCallback([this] {
        if (watchingForeground_)
            CheckForegroundProgram();
        if (foregroundStatus_)
            foregroundStatus_->foregroundChanged();
    });
    foregroundStatus_ = std::make_unique<ForegroundStatus>(*foreground_);
    if (isOnBus())
        busConnection().registerObject(QString::fromLatin1(ForegroundStatus::kObjectPath),
                                       foregroundStatus_.get(),
                                       QDBusConnection::ExportScriptableSlots);
    sleepWatch_ = std::make_unique<SystemSleepWatch>();
    connect(sleepWatch_.get(), &SystemSleepWatch::resumed, this, &CHidWnd::OnResume);
}

std::int64_t CHidWnd::windowMessage(std::uint32_t message, std::int64_t wParam,
                                    std::int64_t lParam) {
    qCDebug(lcService).nospace() << "message 0x" << Qt::hex << message << Qt::dec << " wParam "
                                 << wParam << " lParam " << lParam;
    // Looked at before the message map: the link's reset, and the registered
    // sync message, whose number is only known once it is registered.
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

std::int64_t CHidWnd::OnLoadSettings(std::int64_t, std::int64_t) {
    ReloadSettings();
    return 0;
}

void CHidWnd::ReloadSettings() {
    // What could not be saved is still read; the service goes on with it.
    if (!LoadServiceSettings(context_.dataFolder, settings_, links_))
        qCWarning(lcService) << "the settings in" << context_.dataFolder.c_str()
                             << "could not be saved";
    ResolveLinkedPrograms();
}

std::int64_t CHidWnd::OnSelectProfile(std::int64_t slot, std::int64_t) {
    // The pages have chosen a slot; nothing is saved and no file is read. The
    // keyboard is told whatever was asked, but only a slot of the profile list
    // becomes the active one: the next lighting change names its file by it.
    if (isProfileSlot(slot))
        settings_.ProfileIndex = static_cast<std::uint8_t>(slot);
    commands_.SelectProfile(slot);
    return 0;
}

std::int64_t CHidWnd::OnDeviceOption(std::int64_t which, std::int64_t value) {
    if (which == 0) {
        // Nothing in the suite sends a rate the keyboard rejects; one that
        // comes anyway is taken as config.ini's PollingRate would be.
        settings_.pollingRate = ValidatedSetting(&SETTING_INFO::pollingRate, value);
        commands_.SetReportRate(settings_.pollingRate);
    } else if (which == 1) {
        settings_.keyMode = static_cast<std::uint8_t>(value);
        commands_.SetKeyMode(value);
    }
    return 0;
}

std::int64_t CHidWnd::OnNoAction(std::int64_t, std::int64_t) {
    return 0;
}

std::int64_t CHidWnd::OnReinitialiseLink(std::int64_t, std::int64_t) {
    driver_.Reinitialise();
    return 0;
}

void CHidWnd::StartTrayProgram() {
    if (windowExists(windows::tray()))
        return;
    const auto tray = context_.programFolder / "glimmet";
    if (std::filesystem::exists(tray))
        startProgram(QString::fromStdString(tray.string())); // a missing tray is not reported
}

} // namespace vornik
