#pragma once

#include "editors/hook/HookExports.h"

#include <cstdint>
#include <filesystem>

class QWidget;

namespace vornik {

// What the hook posts to its window for every key or mouse-button report:
// wParam the virtual key (or 0x201..0x208 for the mouse buttons), lParam
// bit 7 for a release and bit 0 for an extended key.
inline constexpr std::uint32_t kHookReportMessage = kHookReport;
inline constexpr std::int64_t kHookReleaseBit = kHookKeyReleased;

// The input hook library Ulvane.so in the page library's folder, which
// reports the user's key and mouse-button presses to a window as message
// 0x40A whichever program has the focus. Without the library, or without an
// entry point, the calls do nothing: the editors then capture nothing.
class HookBinding {
public:
    enum class Entries {
        Keyboard,         // installhook, enablehook, removehook
        KeyboardAndMouse, // and the three mouse entry points
    };

    HookBinding(const std::filesystem::path& folder, Entries entries);
    ~HookBinding();
    HookBinding(const HookBinding&) = delete;
    HookBinding& operator=(const HookBinding&) = delete;

    [[nodiscard]] bool loaded() const { return handle_ != nullptr; }

    void installhook(QWidget* window);
    void enablehook(int on);
    void removehook();
    void installmousehook(QWidget* window);
    void enablemousehook(int on);
    void removemousehook();

private:
    using WindowEntry = InstallHookFn;
    using SwitchEntry = EnableHookFn;
    using PlainEntry = RemoveHookFn;

    void* handle_ = nullptr;
    WindowEntry installHook_ = nullptr;
    SwitchEntry enableHook_ = nullptr;
    PlainEntry removeHook_ = nullptr;
    WindowEntry installMouseHook_ = nullptr;
    SwitchEntry enableMouseHook_ = nullptr;
    PlainEntry removeMouseHook_ = nullptr;
};

} // namespace vornik
