#pragma once

#include "platform/BusWindow.h"

#include <cstdint>

namespace vornik {

class CProgressDlg;

// The service's hidden window "VORNIK_Hid": other programs and the keyboard
// link drive the service with numbered messages to it, and every handler runs
// on its thread in arrival order.
class CHidWnd : public BusWindow {
    Q_OBJECT

public:
    static constexpr char kTitle[] = "VORNIK_Hid";
    static constexpr char kSyncMessageName[] = "QIRA_DEV_SYNC";
    static constexpr char kOsdTitle[] = "VORNIK OSD";

    // Timers of the service window.
    static constexpr unsigned kForegroundTimer = 4097;  // linked-program check, every 2000 ms
    static constexpr unsigned kLaunchGuardTimer = 1673; // 500 ms after a launch key

    CHidWnd();
    ~CHidWnd() override;

    [[nodiscard]] std::uint32_t syncMessage() const { return syncMessage_; }
    [[nodiscard]] std::int32_t savedProfile() const { return savedProfile_; }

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

    std::int64_t OnDevicePlug(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnUploadProfile(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnLoadSettings(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnDeviceEvent(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnSelectProfile(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnDeviceOption(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnLaunchKeyProgram(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnSwitchProfile(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnNoAction(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnShowLoading(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnReinitialiseLink(std::int64_t wParam, std::int64_t lParam);
    std::int64_t OnSync(std::int64_t command, std::int64_t value);

    void CheckForegroundProgram();

    std::uint32_t syncMessage_ = 0;
    CProgressDlg* progress_ = nullptr; // the loading window while one is shown
    std::uint8_t launchGuard_ = 0;     // 1 while a launched program's guard time runs
    std::int32_t heldFunction_ = 0;    // function 0x161..0x163 left pending by a key press
    std::int32_t savedProfile_ = -1;   // slot to return to after a temporary switch
};

} // namespace vornik
