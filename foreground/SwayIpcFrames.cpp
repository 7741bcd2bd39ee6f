/*
 * Builds and splits sway's IPC frames. EncodeSwayIpcFrame lays out magic, length, type and
 * payload. SwayIpcFrameReader keeps the received bytes in one buffer with an offset: next() hands
 * out whole frames, and the consumed bytes are erased only on the following append().
 */
#include "SwayIpcFrames.h"

#include <cstring>

namespace vornik {

std::string EncodeSwayIpcFrame(std::uint32_t type, std::string_view payload) {
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::string frame(sway_ipc::kMagic);
    frame.append(reinterpret_cast<const char*>(&length), sizeof length);
    frame.append(reinterpret_cast<const char*>(&type), sizeof type);
    frame.append(payload);
    return frame;
}

void SwayIpcFrameReader::append(std::string_view bytes) {
    if (broken_)
        return;
    // Frames already handed out are dropped before the buffer grows.
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<SwayIpcFrame> SwayIpcFrameReader::next() {
    if (broken_)
        return std::nullopt;
    const std::string_view rest = std::string_view(buffer_).substr(start_);
    if (rest.size() < sway_ipc::kMagic.size()) {
        // A short tail is kept only while it could still grow into the magic; any other bytes can
        // never start a frame.
        if (!sway_ipc::kMagic.starts_with(rest))
            broken_ = true;
        return std::nullopt;
    }
    if (!rest.starts_with(sway_ipc::kMagic)) {
        broken_ = true;
        return std::nullopt;
    }
    if (rest.size() < sway_ipc::kHeaderSize)
        return std::nullopt;
    std::uint32_t length = 0;
    std::uint32_t type = 0;
    std::memcpy(&length, rest.data() + sway_ipc::kMagic.size(), sizeof length);
    std::memcpy(&type, rest.data() + sway_ipc::kMagic.size() + sizeof length, sizeof type);
    if (length > sway_ipc::kMaxPayload) {
        broken_ = true;
        return std::nullopt;
    }
    // Example: a 10-byte payload needs the 14 header bytes plus 10, so 24 bytes in all; with 20
    // buffered, next() waits, and once 24 are there start_ moves on by 24.
    if (rest.size() - sway_ipc::kHeaderSize < length)
        return std::nullopt;
    SwayIpcFrame frame{type, std::string(rest.substr(sway_ipc::kHeaderSize, length))};
    start_ += sway_ipc::kHeaderSize + length;
    return frame;
}

} // namespace vornik
