/*
 * Probes a socket for sway by sending one GET_VERSION frame. It then reads until a frame of that
 * type comes back, the reader breaks, the peer closes or the time is used up, and it closes the
 * descriptor on every path once the connect has succeeded.
 */
#include "SwayIpcSocket.h"

#include "foreground/LocalSocket.h"
#include "foreground/SwayIpcFrames.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vornik {

bool SwaySocketAnswers(const std::filesystem::path& socket, std::chrono::milliseconds limit) {
    const int fd = ConnectLocalSocket(socket);
    if (fd < 0)
        return false;
    bool answered = false;
    if (WriteToLocalSocket(fd, EncodeSwayIpcFrame(sway_ipc::kGetVersion, {}))) {
        SwayIpcFrameReader reader;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!answered && !reader.broken()) {
            // Rounding up keeps a remainder under a millisecond from becoming a zero wait, which
            // would end the loop early.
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
            if (const auto frame = reader.next())
                answered = frame->type == sway_ipc::kGetVersion;
        }
    }
    ::close(fd);
    return answered;
}

} // namespace vornik
