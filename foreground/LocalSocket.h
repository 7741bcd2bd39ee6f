#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace vornik {

// The Unix stream sockets compositors answer on.

// A connected, non-blocking stream socket; -1 when it cannot be reached. The
// caller closes it.
[[nodiscard]] int ConnectLocalSocket(const std::filesystem::path& socket);

// Writes all of `bytes` (a request or frame of a few bytes, which the socket's
// buffer takes at once, else within 100 ms); false when the peer is gone.
bool WriteToLocalSocket(int fd, std::string_view bytes);

// How reading a non-blocking socket ended.
enum class SocketRead {
    WouldBlock, // all there was is read: wait for the next notification
    Closed,     // the peer closed its end
    Failed,     // a read error
    Stopped,    // `take` refused a piece
};

// Reads what the socket holds now, handing each piece to `take`, which returns
// false to stop reading.
SocketRead ReadFromLocalSocket(int fd, const std::function<bool(std::string_view)>& take);

} // namespace vornik
