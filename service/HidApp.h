#pragma once

#include "platform/InstanceLock.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace vornik {

class CHidWnd;

// The service's application object: one instance per user, the hidden
// window for the life of the process.
class CHidApp {
public:
    static constexpr char kMutexName[] = "VORNIK_Hid_MUTEX";

    CHidApp();
    ~CHidApp();

    // Start-up in the service's order. False when another instance already
    // runs: the process then ends at once, having touched nothing.
    bool InitInstance();
    // Shutdown: the window first (it tells the on-screen display), then the lock.
    void ExitInstance();

    [[nodiscard]] const std::filesystem::path& ProgramFolder() const { return programFolder_; }
    [[nodiscard]] const std::filesystem::path& DataFolder() const { return dataFolder_; }

private:
    std::optional<InstanceLock> mutex_;
    std::unique_ptr<CHidWnd> window_;
    std::filesystem::path programFolder_;
    std::filesystem::path dataFolder_;
};

} // namespace vornik
