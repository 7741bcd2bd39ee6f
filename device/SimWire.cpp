/*
 * Frames simulator messages and moves them over a Unix stream socket. encodeFrame and the
 * little-endian helpers build bytes. FrameReader collects stream bytes and hands out whole frames
 * in order. receiveFrame pairs it with recv to block until the next frame. sendAll and connectTo
 * wrap the socket calls.
 */
#include "SimWire.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vornik::simwire {

std::vector<std::uint8_t> encodeFrame(std::uint8_t type, std::span<const std::uint8_t> payload) {
    // Longer payloads are cut to kMaxPayload, so the 2-byte length always matches the bytes that
    // follow: encodeFrame('w', {1}) gives 'w', 01, 00, 01.
    const std::size_t length = std::min(payload.size(), kMaxPayload);
    std::vector<std::uint8_t> frame;
    frame.reserve(kHeaderSize + length);
    frame.push_back(type);
    appendU16(frame, static_cast<std::uint16_t>(length));
    frame.insert(frame.end(), payload.begin(),
                 payload.begin() + static_cast<std::ptrdiff_t>(length));
    return frame;
}

void appendU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // An out-of-range read gives 0 instead of failing. Callers treat handle 0 as no collection.
    if (offset + 2 > bytes.size())
        return 0;
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void FrameReader::append(std::span<const std::uint8_t> bytes) {
    // Once every buffered byte has been consumed, the buffer is emptied before new bytes go in, so
    // it does not grow.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Frame> FrameReader::next() {
    const std::size_t available = buffer_.size() - start_;
    if (available < kHeaderSize)
        return std::nullopt;
    // The length sits at bytes 1 and 2 of the header. An incomplete frame stays buffered until
    // more bytes arrive.
    const std::size_t length = readU16(buffer_, start_ + 1);
    if (available < kHeaderSize + length)
        return std::nullopt;
    Frame frame;
    frame.type = buffer_[start_];
    const auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + kHeaderSize);
    frame.payload.assign(begin, begin + static_cast<std::ptrdiff_t>(length));
    start_ += kHeaderSize + length;
    // Consumed bytes are erased only past 64 KiB, so the cost of erasing is shared over many
    // frames.
    if (start_ > 65536) { // keep the buffer from growing without end
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    return frame;
}

bool sendAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. A return of 0
        // is also taken as failure.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool sendFrame(int fd, std::uint8_t type, std::span<const std::uint8_t> payload) {
    return sendAll(fd, encodeFrame(type, payload));
}

std::optional<Frame> receiveFrame(int fd, FrameReader& reader) {
    for (;;) {
        // A frame already buffered is returned before reading again, because one recv may bring
        // several frames.
        if (auto frame = reader.next())
            return frame;
        std::uint8_t chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means end of stream, either because the peer closed or because of a local shutdown.
        if (n <= 0)
            return std::nullopt;
        reader.append({chunk, static_cast<std::size_t>(n)});
    }
}

int connectTo(const std::string& path) {
    sockaddr_un address{};
    // sun_path must also hold the terminating NUL, so the path has to be strictly shorter than it.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // SOCK_CLOEXEC keeps the socket out of child processes that exec.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace vornik::simwire
