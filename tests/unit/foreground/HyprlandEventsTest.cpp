// Hyprland's event lines and active-window replies, read from recordings and
// from streams cut at every possible place.
#include "foreground/HyprlandEvents.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

// The recording is read in binary mode, so its bytes reach the parsers unchanged.
std::string recording(const char* name) {
    std::ifstream file(std::string(HYPRLAND_RECORDINGS) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// This drains every complete event. A line with no newline yet stays in the reader for the next
// append, as the cut-stream test relies on.
std::vector<HyprlandEvent> readAll(HyprlandEventReader& reader) {
    std::vector<HyprlandEvent> events;
    while (auto event = reader.next())
        events.push_back(std::move(*event));
    return events;
}

} // namespace

// The name before the first ">>" must be non-empty. The data is everything after that separator,
// including any later ">>". A line with no separator is rejected, and so is a name with a space
// and capitals or with odd bytes.
TEST(HyprlandEvents, ALineIsANameAndWhatFollowsTheFirstSeparator) {
    const struct {
        std::string_view line;
        std::optional<HyprlandEvent> expected;
    } cases[] = {
        {"activewindowv2>>5581f0c1a2b0", HyprlandEvent{"activewindowv2", "5581f0c1a2b0"}},
        {"activewindowv2>>", HyprlandEvent{"activewindowv2", ""}},
        {"activewindow>>foot,a >> b", HyprlandEvent{"activewindow", "foot,a >> b"}},
        {"focusedmonv2>>DP-1,2", HyprlandEvent{"focusedmonv2", "DP-1,2"}},
        {"", std::nullopt},
        {"activewindowv2", std::nullopt},
        {">>5581f0c1a2b0", std::nullopt},
        {"Active Window>>x", std::nullopt},
        {"\xff\xfe>>x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHyprlandEvent(c.line), c.expected) << c.line;
}

TEST(HyprlandEvents, TheStreamGivesTheSameEventsHoweverItIsCut) {
    const std::string stream = recording("focus-sequence.txt");
    HyprlandEventReader whole;
    whole.append(stream);
    const auto expected = readAll(whole);
    // The whole stream read at once gives the reference list that every cut below must match.
    ASSERT_EQ(expected.size(), 28u); // every line of the recording but the blank ones
    EXPECT_EQ(expected[2], (HyprlandEvent{"activewindowv2", "5581f0c1a2b0"}));

    // The stream is cut into pieces of 1 to 64 bytes, so a line or a ">>" separator can be split
    // anywhere. Events are drained after each append, the way a socket reader would.
    for (std::size_t piece = 1; piece <= 64; ++piece) {
        HyprlandEventReader reader;
        std::vector<HyprlandEvent> events;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.append(std::string_view(stream).substr(at, piece));
            for (auto& event : readAll(reader))
                events.push_back(std::move(event));
        }
        EXPECT_EQ(events, expected) << "pieces of " << piece;
        EXPECT_FALSE(reader.broken());
    }
}

TEST(HyprlandEvents, GarbageAndOverlongLinesAreSkippedButNotLinesAtAllBreakTheStream) {
    const std::string overlong = "windowtitlev2>>5581f0c1a2b0," + std::string(100000, 't');
    const std::string focus = "activewindowv2>>5581f0d3c8e0\n";
    {
        HyprlandEventReader reader;
        // An unseparated line, an empty line and a line of odd bytes are each skipped rather than
        // breaking the stream.
        reader.append("not an event\n\n\xc3\x28 >>\n");
        // Cut so that the line outgrows the bound in the second piece.
        reader.append(overlong.substr(0, 40000));
        reader.append(overlong.substr(40000, 30000));
        reader.append(overlong.substr(70000) + "\n" + focus);
        reader.append(overlong + "\n" + focus);
        const auto events = readAll(reader);
        EXPECT_FALSE(reader.broken());
        // Only the two focus lines survive: the garbage and both overlong copies are dropped.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[1].data, "5581f0d3c8e0");
    }
    // These inputs break the reader for good. Afterwards next() gives nothing, even for the focus
    // line appended before them.
    const struct {
        const char* name;
        std::string bytes;
    } notLines[] = {
        {"sway's framing", std::string("i3-ipc\x02\0\0\0\x04\0\0\0{}", 18)},
        {"a line break after two megabytes", std::string(2 * 1024 * 1024, 'x') + "\n"},
    };
    for (const auto& c : notLines) {
        HyprlandEventReader reader;
        reader.append(focus);
        // The bytes are fed in 64 KiB pieces, so the two-megabyte line arrives over 32 appends.
        for (std::size_t at = 0; at < c.bytes.size(); at += 65536)
            reader.append(std::string_view(c.bytes).substr(at, 65536));
        EXPECT_TRUE(reader.broken()) << c.name;
        EXPECT_EQ(reader.next(), std::nullopt) << c.name;
    }
}

// The cases show what an address must be: hex digits, optionally after 0x. Empty text, a bare
// prefix, trailing text, a sign, or a value over 64 bits is rejected.
TEST(HyprlandEvents, AddressesAreHexWithOrWithoutThePrefix) {
    const struct {
        std::string_view text;
        std::optional<std::uint64_t> expected;
    } cases[] = {
        {"5581f0c1a2b0", 0x5581f0c1a2b0},
        {"0x5581f0c1a2b0", 0x5581f0c1a2b0},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"5581f0c1a2b0,1", std::nullopt},
        {"-1", std::nullopt},
        {"ffffffffffffffffff", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHyprlandAddress(c.text), c.expected) << c.text;
}

TEST(HyprlandEvents, TheActiveWindowReply) {
    const QJsonDocument clients =
        QJsonDocument::fromJson(QByteArray::fromStdString(recording("clients.json")));
    ASSERT_TRUE(clients.isArray());
    // Each element of the recorded clients array is re-serialized on its own, to stand for a
    // single active-window reply.
    const auto reply = [&](int index) {
        return QJsonDocument(clients.array().at(index).toObject()).toJson().toStdString();
    };
    const auto wayland = ParseHyprlandActiveWindow(reply(1));
    ASSERT_TRUE(wayland);
    EXPECT_EQ(wayland->address, 0x5581f0d3c8e0u);
    EXPECT_EQ(wayland->window,
              (ForegroundWindow{4200, "firefox", "Hyprland IPC — Mozilla Firefox", "firefox"}));
    const auto xwayland = ParseHyprlandActiveWindow(reply(2));
    ASSERT_TRUE(xwayland);
    EXPECT_EQ(xwayland->window, (ForegroundWindow{4300, "XTerm", "xterm", "XTerm"}));

    // A window whose pid Hyprland cannot tell is still the window.
    const auto noPid = ParseHyprlandActiveWindow(R"({"address":"0x1","pid":-1,"class":"foot"})");
    ASSERT_TRUE(noPid);
    EXPECT_EQ(noPid->window.pid, 0);
    EXPECT_EQ(noPid->window.appId, "foot");

    // The rejected replies: an empty object, empty text, truncated JSON, an array, a numeric
    // address, and an address that is not hex.
    for (const std::string_view nothing :
         {"{}", "", "{\"address\":", "[]", R"({"address":5581,"pid":4100})",
          R"({"address":"window","pid":4100})"})
        EXPECT_EQ(ParseHyprlandActiveWindow(nothing), std::nullopt) << nothing;
}
