/*
 * Socket helpers for sway's IPC: connecting to its Unix socket, writing a whole encoded frame, and
 * a blocking probe that asks for the version and waits for the reply until a deadline.
 */
#include "SwayIpcSocket.h"

#include "platform/SwayIpcFrames.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vornik {

int ConnectSwaySocket(const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket.string();
    // sun_path must hold the path plus its closing NUL, so a path that fills the whole field is
    // refused.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Close-on-exec keeps the socket from being inherited by programs started from this process.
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

bool WriteSwayFrame(int fd, std::string_view frame) {
    while (!frame.empty()) {
        // MSG_NOSIGNAL: a compositor that died must not end the service.
        const ssize_t written = ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        // The socket's send buffer is full: wait up to 100 ms for room, and give up if none comes.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{fd, POLLOUT, 0};
            if (::poll(&out, 1, 100) <= 0)
                return false;
            continue;
        }
        if (written <= 0)
            return false;
        frame.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool SwaySocketAnswers(const std::filesystem::path& socket, std::chrono::milliseconds limit) {
    const int fd = ConnectSwaySocket(socket);
    if (fd < 0)
        return false;
    bool answered = false;
    if (WriteSwayFrame(fd, EncodeSwayIpcFrame(sway_ipc::kGetVersion, {}))) {
        SwayIpcFrameReader reader;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!answered && !reader.broken()) {
            // Rounded up, so a remainder under a millisecond still waits one millisecond instead
            // of ending the loop.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd in{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) <= 0)
                break;
            char bytes[4096];
            const ssize_t got = ::read(fd, bytes, sizeof bytes);
            if (got <= 0)
                break;
            reader.append(std::string_view(bytes, static_cast<std::size_t>(got)));
            // A frame of another type leaves answered false, and reading goes on until the
            // deadline.
            if (const auto frame = reader.next())
                answered = frame->type == sway_ipc::kGetVersion;
        }
    }
    ::close(fd);
    return answered;
}

} // namespace vornik
