#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vornik {

// The named mutex that keeps a program to one instance per user: an exclusive
// flock on $XDG_RUNTIME_DIR/<name>.lock (else /tmp/vornik-<uid>/<name>.lock),
// held until the object dies. The kernel releases it when the process ends,
// however it ends.
class InstanceLock {
public:
    // Nothing when another process holds the lock or no lock file can be made.
    [[nodiscard]] static std::optional<InstanceLock> acquire(std::string_view mutexName);

    [[nodiscard]] static std::filesystem::path lockFilePath(std::string_view mutexName);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

private:
    explicit InstanceLock(int fd)
        : fd_(fd) {}
    int fd_ = -1;
};

} // namespace vornik
