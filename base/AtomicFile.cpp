#include "AtomicFile.h"

#include "base/TemporaryFiles.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    // Closes now so that a failing close (delayed write error) is seen.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A short write goes on; at the file-size limit or a full disk the next
        // one fails (EFBIG, ENOSPC), and so does the whole replacement.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The target of a symbolic link chain, so that a linked settings file stays linked.
std::filesystem::path resolveLinks(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path current = path;
    for (int depth = 0; depth < 40; ++depth) {
        if (!std::filesystem::is_symlink(current, error))
            return current;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            return current;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

WholeFileStatus missingOrUnreadable(int error) {
    return error == ENOENT || error == ENOTDIR ? WholeFileStatus::Missing
                                               : WholeFileStatus::Unreadable;
}

// What is at path now, if anything.
std::optional<struct stat> statusOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

// A new file or a regular one may be replaced; a folder, a FIFO, a device or
// a socket in the file's place stays as it is.
bool mayReplace(const std::optional<struct stat>& status) {
    return !status || S_ISREG(status->st_mode);
}

} // namespace

WholeFileStatus readWholeFileInto(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                  const std::function<char*(std::size_t)>& storage,
                                  std::size_t& length) {
    length = 0;
    struct stat info {};
    // Only regular files are opened: opening a FIFO for reading waits for a
    // writer, for ever if none comes, and opening a device may act on it.
    if (::stat(path.c_str(), &info) != 0)
        return missingOrUnreadable(errno);
    if (!S_ISREG(info.st_mode))
        return WholeFileStatus::Unreadable;
    // O_NONBLOCK in case a FIFO has taken the name since; fstat then tells.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        return missingOrUnreadable(errno);
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return WholeFileStatus::Unreadable;
    // A regular file is then read the usual way.
    if (const int flags = ::fcntl(fd.get(), F_GETFL); flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return WholeFileStatus::TooLarge;
    // The size is a hint only: the file may grow while it is read, so reading
    // goes on to the end, one byte past the limit at most.
    // One byte more than the size, so that the end shows without growing the buffer.
    std::size_t capacity =
        static_cast<std::size_t>(std::min<std::uintmax_t>(maxBytes + 1, info.st_size + 1u));
    char* buffer = storage(capacity);
    for (;;) {
        if (length == capacity) {
            if (capacity > maxBytes)
                break;
            capacity =
                static_cast<std::size_t>(std::min<std::uintmax_t>(maxBytes + 1, capacity + 65536));
            buffer = storage(capacity);
        }
        const ssize_t got = ::read(fd.get(), buffer + length, capacity - length);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            length = 0;
            return WholeFileStatus::Unreadable;
        }
        if (got == 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    if (length > maxBytes) {
        length = 0;
        return WholeFileStatus::TooLarge;
    }
    return WholeFileStatus::Read;
}

WholeFile readWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    WholeFile result;
    std::size_t length = 0;
    result.status = readWholeFileInto(
        path, maxBytes,
        [&](std::size_t bytes) {
            result.bytes.resize(bytes);
            return result.bytes.data();
        },
        length);
    result.bytes.resize(length);
    return result;
}

bool replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path target = resolveLinks(path);
    const std::optional<struct stat> existing = statusOf(target);
    if (!mayReplace(existing))
        return false;
    // A crashed writer's temporary file would stay for ever otherwise.
    removeStaleTemporaryFiles(target.parent_path());
    std::filesystem::path temporary;
    int rawFd = -1;
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        temporary = target.parent_path() / temporaryFileName();
        // 0666 lets the umask decide the mode of a new file, as for any other program.
        rawFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (rawFd < 0 && errno != EEXIST)
            return false;
    }
    if (rawFd < 0)
        return false;
    FileDescriptor fd(rawFd);

    bool ok = !existing || ::fchmod(fd.get(), existing->st_mode & 07777) == 0;
    ok = ok && writeAll(fd.get(), bytes);
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    // Looked at again: something else may have taken the name meanwhile.
    ok = ok && mayReplace(statusOf(target));
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace vornik
