/*
 * Holds a per-user single-instance lock as an open file descriptor carrying an exclusive flock.
 * acquire opens or creates the lock file and tries the lock without waiting. The move operations
 * pass the descriptor on and leave -1 behind, so only one object closes it.
 */
#include "InstanceLock.h"

#include <cstdlib>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik {

namespace {

std::filesystem::path lockFolder() {
    // Only an absolute runtime folder is used; otherwise a per-user folder under /tmp is made with
    // owner-only rights.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return runtime;
    std::filesystem::path fallback = "/tmp/vornik-" + std::to_string(::getuid());
    ::mkdir(fallback.c_str(), 0700);
    return fallback;
}

} // namespace

std::filesystem::path InstanceLock::lockFilePath(std::string_view mutexName) {
    std::string file(mutexName);
    // Separators become underscores so the name stays one file in the lock folder; for example,
    // "a/b" gives a_b.lock.
    for (char& c : file)
        if (c == '/' || c == '\\')
            c = '_';
    return lockFolder() / (file + ".lock");
}

std::optional<InstanceLock> InstanceLock::acquire(std::string_view mutexName) {
    // Close-on-exec: programs we start must not keep our lock alive after us.
    const int fd = ::open(lockFilePath(mutexName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    // LOCK_NB makes the call fail at once when another process holds the lock, instead of
    // blocking.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return InstanceLock(fd);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace vornik
