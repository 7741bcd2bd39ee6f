/*
 * Thin POSIX wrappers for the compositor's Unix stream socket. They connect and then switch the
 * socket to non-blocking, write all bytes with short waits for room, and read until the socket is
 * empty.
 */
#include "LocalSocket.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vornik {

int ConnectLocalSocket(const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket.string();
    // sun_path must also hold the terminating NUL, so a path as long as the field is rejected, and
    // so is an empty one.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // CLOEXEC keeps the descriptor out of programs that exec.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A local stream connect completes or fails at once.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool WriteToLocalSocket(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a compositor that died must not end the service.
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{fd, POLLOUT, 0};
            // Waits up to 100 ms for room; a timeout or a poll error gives false.
            if (::poll(&out, 1, 100) <= 0)
                return false;
            continue;
        }
        // Zero bytes written is treated as a failure rather than retried forever.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

SocketRead ReadFromLocalSocket(int fd, const std::function<bool(std::string_view)>& take) {
    // Each piece handed to `take` is at most 64 KiB.
    char bytes[65536];
    while (true) {
        const ssize_t got = ::read(fd, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return SocketRead::WouldBlock;
        if (got < 0)
            return SocketRead::Failed;
        // A read of zero bytes is the peer's end of stream.
        if (got == 0)
            return SocketRead::Closed;
        if (!take(std::string_view(bytes, static_cast<std::size_t>(got))))
            return SocketRead::Stopped;
    }
}

} // namespace vornik
