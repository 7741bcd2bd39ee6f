#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornik {

// sway's IPC framing (the i3 one): the magic "i3-ipc", the payload's length
// and the message type as 32-bit numbers in the machine's byte order, then a
// JSON payload.
namespace sway_ipc {
inline constexpr std::string_view kMagic = "i3-ipc";
inline constexpr std::size_t kHeaderSize = kMagic.size() + 8;
inline constexpr std::uint32_t kSubscribe = 2;
inline constexpr std::uint32_t kGetTree = 4;
inline constexpr std::uint32_t kGetVersion = 7;
// Events carry the high bit; "window" is event 3.
inline constexpr std::uint32_t kEventBit = 0x80000000u;
inline constexpr std::uint32_t kWindowEvent = kEventBit | 3u;
// A tree of a few hundred windows is well under a megabyte; more than this
// is a peer that is not sway, and the stream cannot be trusted after it.
inline constexpr std::uint32_t kMaxPayload = 32u * 1024u * 1024u;
} // namespace sway_ipc

struct SwayIpcFrame {
    std::uint32_t type = 0;
    std::string payload;
};

[[nodiscard]] std::string EncodeSwayIpcFrame(std::uint32_t type, std::string_view payload);

// Cuts the bytes of a stream into frames. Bytes may arrive in any pieces; a
// wrong magic or a length over the bound breaks the stream for good (there
// is no way to find the next frame), and the caller connects again.
class SwayIpcFrameReader {
public:
    void append(std::string_view bytes);
    // The next whole frame; empty while one is incomplete or once broken.
    [[nodiscard]] std::optional<SwayIpcFrame> next();
    [[nodiscard]] bool broken() const { return broken_; }

private:
    std::string buffer_;
    std::size_t start_ = 0; // where the next frame begins in buffer_
    bool broken_ = false;
};

} // namespace vornik
