#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The small protocol between the HID layer's "sim:" transport and the
// keyboard simulator, over one Unix stream socket per connection.
//
// Every frame is: type (1 byte), payload length (2 bytes, little-endian),
// payload. Numbers inside payloads are little-endian.
//
// A connection's first frame names its role:
//   'H' [version]           a host: the HID layer, as the computer sees the keyboard
//   'K' command text        a control request (vornik-kbsim ctl); answered by one
//                           'k' [status] text frame, then the simulator closes
// Host to keyboard, each answered before the next is sent:
//   'W' handle(2) report... write one report   -> 'w' [ok]
//   'R' handle(2) length(2) reportId(1)        -> 'r' [ok] reply bytes (length)
// Keyboard to host, whenever they happen:
//   'O' handle(2) usage(2) usagePage(2)        a collection opened (plug)
//   'C' handle(2)                              a collection closed (unplug)
//   'I' handle(2) report...                    an input report
namespace vornik::simwire {

inline constexpr std::uint8_t kProtocolVersion = 1;
inline constexpr std::size_t kHeaderSize = 3;
inline constexpr std::size_t kMaxPayload = 0xFFFF;

enum FrameType : std::uint8_t {
    kHello = 'H',
    kControl = 'K',
    kControlReply = 'k',
    kWrite = 'W',
    kWriteReply = 'w',
    kRead = 'R',
    kReadReply = 'r',
    kOpened = 'O',
    kClosed = 'C',
    kInput = 'I',
};

struct Frame {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
};

[[nodiscard]] std::vector<std::uint8_t> encodeFrame(std::uint8_t type,
                                                    std::span<const std::uint8_t> payload);

// Payload helpers.
void appendU16(std::vector<std::uint8_t>& out, std::uint16_t value);
[[nodiscard]] std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t offset);

// Collects bytes as they arrive and hands out whole frames.
class FrameReader {
public:
    void append(std::span<const std::uint8_t> bytes);
    [[nodiscard]] std::optional<Frame> next();

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
};

// Blocking socket helpers; all retry on EINTR and never raise SIGPIPE.
bool sendAll(int fd, std::span<const std::uint8_t> bytes);
bool sendFrame(int fd, std::uint8_t type, std::span<const std::uint8_t> payload);
// Reads until one whole frame is there; nothing on end of stream or error.
[[nodiscard]] std::optional<Frame> receiveFrame(int fd, FrameReader& reader);
// A connected stream socket to `path`, or -1.
[[nodiscard]] int connectTo(const std::string& path);

} // namespace vornik::simwire
