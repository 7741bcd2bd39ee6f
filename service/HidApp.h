#pragma once

#include "platform/InstanceLock.h"
#include "platform/ThreadRunner.h"

#include <QThread>

#include <filesystem>
#include <memory>
#include <optional>

namespace vornik {

class CHidWnd;
class KeyboardStatus;
class LoadingWindowHost;

// The service's application object: one instance per user, the hidden
// window for the life of the process.
//
// Threads: the service window, the keyboard link and every handler live on
// the service thread, which runs them one at a time in the order their
// messages arrived and may wait on the keyboard for seconds. The thread that
// created this object (the GUI thread when there is a display) paints: it
// keeps the loading window, which follows the service window's signals.
class CHidApp {
public:
    static constexpr char kMutexName[] = "VORNIK_Hid_MUTEX";

    CHidApp();
    ~CHidApp();

    // Start-up in the service's order. False when another instance already
    // runs (it holds the lock or owns the service window's name on the bus):
    // the process then ends at once, having touched nothing.
    bool InitInstance();
    // Shutdown: the window first (it tells the on-screen display), then the
    // service thread, then the lock.
    void ExitInstance();

    [[nodiscard]] const std::filesystem::path& ProgramFolder() const { return programFolder_; }
    [[nodiscard]] const std::filesystem::path& DataFolder() const { return dataFolder_; }

private:
    void createWindow(); // on the service thread

    std::optional<InstanceLock> mutex_;
    QThread serviceThread_;
    std::unique_ptr<ThreadRunner> serviceRunner_; // lives on the service thread
    // Lives on this thread, so that it answers while the service thread waits.
    std::unique_ptr<KeyboardStatus> keyboardStatus_;
    std::unique_ptr<CHidWnd> window_; // lives on the service thread
    std::unique_ptr<LoadingWindowHost> loadingWindow_;
    std::filesystem::path programFolder_;
    std::filesystem::path dataFolder_;
};

} // namespace vornik
