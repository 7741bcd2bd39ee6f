#include "HyprlandSockets.h"

#include "foreground/LocalSocket.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vornik {

namespace {

constexpr const char* kEventSocketName = ".socket2.sock";
constexpr const char* kRequestSocketName = ".socket.sock";
// A version is a few hundred bytes; a peer that sends more is not answering.
constexpr std::size_t kMaxReply = 64u * 1024u;

// Asks `request` and reads the reply up to the server's close, waiting at
// most `limit` in all; empty when nothing (or nothing but an endless reply)
// came in time. Blocks: for probing once.
std::optional<std::string> askHyprland(const std::filesystem::path& requestSocket,
                                       std::string_view request, std::chrono::milliseconds limit) {
    const int fd = ConnectLocalSocket(requestSocket);
    if (fd < 0)
        return std::nullopt;
    std::string reply;
    bool closed = false;
    if (WriteToLocalSocket(fd, request)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!closed && reply.size() <= kMaxReply) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd in{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) <= 0)
                break;
            char bytes[4096];
            const ssize_t got = ::read(fd, bytes, sizeof bytes);
            if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (got < 0)
                break;
            closed = got == 0;
            reply.append(bytes, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    if (!closed || reply.size() > kMaxReply)
        return std::nullopt;
    return reply;
}

} // namespace

std::filesystem::path HyprlandEventSocket(const std::filesystem::path& instance) {
    return instance / kEventSocketName;
}

std::filesystem::path HyprlandRequestSocket(const std::filesystem::path& instance) {
    return instance / kRequestSocketName;
}

bool HyprlandSocketAnswers(const std::filesystem::path& requestSocket,
                           std::chrono::milliseconds limit) {
    const auto reply = askHyprland(requestSocket, "j/version", limit);
    return reply && QJsonDocument::fromJson(QByteArray::fromStdString(*reply)).isObject();
}

} // namespace vornik
