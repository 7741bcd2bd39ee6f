#pragma once

#include "editors/hook/HookExports.h"

#include <cstdint>
#include <filesystem>
#include <memory>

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
//
// The library holds one hook per process, so a binding is a handle onto
// that shared hook, not a hook of its own: every binding to the same folder
// shares one load of the library (it stays loaded while any binding lives),
// installing through one binding replaces the window another installed, and
// removing through any removes it for all.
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

    [[nodiscard]] bool loaded() const { return library_ != nullptr; }

    void installhook(QWidget* window);
    void enablehook(int on);
    void removehook();
    void installmousehook(QWidget* window);
    void enablemousehook(int on);
    void removemousehook();

private:
    struct SharedHookLibrary; // the process's one load of a folder's library
    std::shared_ptr<const SharedHookLibrary> library_;
    bool withMouse_ = false;
};

} // namespace vornik
