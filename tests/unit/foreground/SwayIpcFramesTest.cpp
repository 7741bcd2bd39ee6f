// sway's IPC framing, cut from a stream that arrives in any pieces.
#include "foreground/SwayIpcFrames.h"

#include <string>

#include <gtest/gtest.h>

using namespace vornik;

// Three frames are fed in pieces of 1, 5 and 13 bytes, and then all at once. The small pieces end
// inside headers and payloads, so the reader must keep partial bytes between appends.
TEST(SwayIpcFrames, FramesComeWholeWhateverPiecesTheBytesArriveIn) {
    const std::string stream = EncodeSwayIpcFrame(sway_ipc::kGetTree, R"({"id":1})") +
                               EncodeSwayIpcFrame(sway_ipc::kWindowEvent, "") +
                               EncodeSwayIpcFrame(sway_ipc::kSubscribe, R"({"success":true})");
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{5}, std::size_t{13}, stream.size()}) {
        SwayIpcFrameReader reader;
        std::vector<SwayIpcFrame> frames;
        // The last piece may be shorter than the others; substr clamps it to the end of the
        // stream.
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.append(std::string_view(stream).substr(at, piece));
            // All complete frames are drained after each append, because one append can complete
            // several of them; the whole-stream case yields all three at once.
            while (auto frame = reader.next())
                frames.push_back(*frame);
        }
        ASSERT_EQ(frames.size(), 3u) << "pieces of " << piece;
        EXPECT_EQ(frames[0].type, sway_ipc::kGetTree);
        EXPECT_EQ(frames[0].payload, R"({"id":1})");
        EXPECT_EQ(frames[1].type, sway_ipc::kWindowEvent);
        // An empty payload is still a complete frame.
        EXPECT_EQ(frames[1].payload, "");
        EXPECT_EQ(frames[2].payload, R"({"success":true})");
        EXPECT_FALSE(reader.broken());
    }
}

TEST(SwayIpcFrames, ATruncatedFrameWaitsForTheRest) {
    const std::string frame = EncodeSwayIpcFrame(sway_ipc::kWindowEvent, R"({"change":"focus"})");
    SwayIpcFrameReader reader;
    // Everything but the last byte is fed, so the reader must wait without reporting a break.
    reader.append(std::string_view(frame).substr(0, frame.size() - 1));
    EXPECT_EQ(reader.next(), std::nullopt);
    EXPECT_FALSE(reader.broken());
    reader.append(std::string_view(frame).substr(frame.size() - 1));
    EXPECT_TRUE(reader.next());
}

TEST(SwayIpcFrames, BytesThatAreNotTheFramingBreakTheStreamForGood) {
    std::string tooLong = EncodeSwayIpcFrame(sway_ipc::kGetTree, "");
    const std::uint32_t huge = sway_ipc::kMaxPayload + 1;
    // The length field just after the magic is overwritten with the bytes of kMaxPayload + 1 as
    // they lie in memory.
    tooLong.replace(sway_ipc::kMagic.size(), sizeof huge, reinterpret_cast<const char*>(&huge),
                    sizeof huge);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"another protocol", "HTTP/1.1 200 OK\r\n\r\n"},
        {"a wrong first byte", "x"},
        {"a length beyond the bound", tooLong},
        {"garbage after a good frame", EncodeSwayIpcFrame(sway_ipc::kSubscribe, "{}") + "i3-ipX"},
    };
    for (const auto& c : cases) {
        SwayIpcFrameReader reader;
        reader.append(c.bytes);
        // Every frame the reader still yields is taken before broken() is checked.
        while (reader.next()) {
        }
        EXPECT_TRUE(reader.broken()) << c.name;
        // Once the stream is broken, even a valid frame must yield nothing.
        reader.append(EncodeSwayIpcFrame(sway_ipc::kGetTree, "{}"));
        EXPECT_EQ(reader.next(), std::nullopt) << c.name;
    }
}
