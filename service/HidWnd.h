#pragma once

#include "config/LinkedProgram.h"
#include "config/ServiceConfiguration.h"
#include "config/SettingInfo.h"
#include "device/DeviceCommands.h"
#include "device/USBDriver.h"
#include "foreground/Foreground.h"
#include "platform/BusWindow.h"
#include "platform/SystemSleepWatch.h"
#include "service/ForegroundStatus.h"
#include "service/ServiceContext.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vornik {

// The service's hidden window "VORNIK_Hid": other programs and the keyboard
// link drive the service with numbered messages to it, and every handler runs
// on its thread in arrival order.
//
// Threads: the window, its settings, the keyboard link and its timers belong
// to the thread that made it (the service thread, see CHidApp). It never
// touches a widget: the loading window follows its loading signals.
class CHidWnd : public BusWindow {
    Q_OBJECT

public:
    // Timers of the service window.
    // Linked-program check every 2000 ms, for foreground sources that cannot push.
    static constexpr unsigned kForegroundTimer = 4097;
    static constexpr unsigned kLaunchGuardTimer = 1673; // 500 ms after a launch key

    explicit CHidWnd(ServiceContext context);
    ~CHidWnd() override;

    // The start-up steps that follow the window's creation: the keyboard
    // link, the tray program, the settings and the default profile files.
    void OnCreate();

    [[nodiscard]] std::uint32_t syncMessage() const { return syncMessage_; }
    [[nodiscard]] const SETTING_INFO& settings() const { return settings_; }

Q_SIGNALS:
    // The loading window, shown by whoever paints (the GUI thread) while this
    // window's thread waits on the keyboard: a new upload starts at 0, the
    // bar moves, the upload ends (failed or not).
    void loadingStarted();
    void loadingProgress(int value);
    void loadingEnded(bool failed);

protected:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;
    void timerTick(unsigned id) override;

private:
    using Handler = std::int64_t (CHidWnd::*)(std::int64_t wParam, std::int64_t lParam);
    struct MessageEntry {
        std::uint32_t message;
        Handler handler;
    };
    static const MessageEntry kMessageMap[];

    // Message handlers.
    std::int64_t OnDevicePlug(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnUploadProfile(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnLoadSettings(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnDeviceEventMessage(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnSelectProfile(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnDeviceOption(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnLaunchKeyProgram(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnSwitchProfile(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnNoAction(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnShowLoading(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnReinitialiseLink(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnSync(std::int64_t command, std::int64_t value);

    // Reads the settings, the active profile and the links again, and the
    // launchers the links name; a file that could not be saved is traced.
    void ReloadSettings();

    // Profile activation and upload.
    void ActivateProfile(std::int64_t slot, bool force);
    void UploadKeyAssignments(std::int64_t slot, const PROFILE_DATA& profile);
    void WriteProfileToDevice(bool sendCommand0F);
    void SwitchProfileOnDevice(std::int64_t slot);
    void UploadLighting(std::int64_t slot);
    void FinishUpload();

    // Keyboard events.
    void OnDeviceEvent(std::uint8_t value, std::uint8_t code, std::uint8_t flag);
    void RunKeyFunction(std::size_t cell, bool pressed);
    void LaunchKeyProgram(std::size_t keyIndex);
    void ReactivateFromKeyboard();

    // What links_ name, after each reading of the links: launchers are read
    // here, not on each foreground check.
    void ResolveLinkedPrograms();
    void CheckForegroundProgram();
    // The slot linked to the application of a window known only by its app
    // id; `program` is set to the program's name, for the trace.
    LinkedSlotMatch ApplicationSlot(const std::string& appId, std::string& program) const;
    // The slot of a program known by another name than its file: the path a
    // wrapper kept in argv[0], the script an interpreter runs, the Flatpak
    // application id. Names `program` when one matches.
    LinkedSlotMatch LaunchSlot(pid_t pid, std::string& program) const;
    // Starts or stops following the foreground as the keyboard comes and goes.
    void WatchForeground(bool plugged);
    void ShowOsd(const std::u16string& text);
    void StartTrayProgram();
    void postPlugToFrameAndCloseDialogs(bool plugged);
    // The machine woke up: a keyboard that stayed attached may have lost its
    // active slot and lighting while it slept.
    void OnResume();

    // The loading window while an upload runs.
    void showLoadingWindow();
    void setProgress(int value);
    void hideLoadingWindow(bool failed = false);

    ServiceContext context_;
    std::uint32_t syncMessage_ = 0;
    bool loading_ = false;         // between loadingStarted and loadingEnded
    std::uint8_t launchGuard_ = 0; // 1 while a launched program's guard time runs
    Clock::Duration launchGuardStart_{0};
    CUSBDriver driver_;
    DeviceCommands commands_;
    SETTING_INFO settings_{};
    ProfileLinks links_{};
    ProgramLinks linkedPrograms_{};                // links_ as the foreground check compares them
    std::unique_ptr<ForegroundSource> foreground_; // keeps its desktop connection
    bool watchingForeground_ = false;              // while the keyboard is plugged in
    std::unique_ptr<ForegroundStatus> foregroundStatus_; // answers `vornikctl status` and picks
    std::unique_ptr<SystemSleepWatch> sleepWatch_;
    std::int32_t heldFunction_ = 0;  // function 0x161..0x163 left pending by a key press
    std::int32_t savedProfile_ = -1; // slot to return to after a temporary switch
};

} // namespace vornik
