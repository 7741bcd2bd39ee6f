#pragma once

#include "base/Clock.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vornik {

// One text for the on-screen display program, sent as the data of a
// copy-data message (tag 0). Little-endian on the wire.
#pragma pack(push, 1)
struct OSD_REQUEST {
    char16_t text[256] = {};      // NUL-terminated
    std::uint32_t reserved1 = 0;  // always 0
    std::uint32_t showTime = 0;   // milliseconds the text stays on screen
    std::uint32_t reserved2 = 0;  // always 0
    std::uint32_t textColor = 0;  // red + green * 256 + blue * 65536
    std::uint32_t fontHeight = 0; // pixels
    char16_t fontName[256] = {};  // NUL-terminated
};
#pragma pack(pop)

static_assert(sizeof(OSD_REQUEST) == 1044);
static_assert(offsetof(OSD_REQUEST, reserved1) == 512);
static_assert(offsetof(OSD_REQUEST, showTime) == 516);
static_assert(offsetof(OSD_REQUEST, reserved2) == 520);
static_assert(offsetof(OSD_REQUEST, textColor) == 524);
static_assert(offsetof(OSD_REQUEST, fontHeight) == 528);
static_assert(offsetof(OSD_REQUEST, fontName) == 532);

inline constexpr char kOsdProgram[] = "OSD";
inline constexpr std::uint64_t kOsdDataTag = 0;
inline constexpr std::uint32_t kOsdShowTimeMs = 1500;
inline constexpr std::uint32_t kOsdFontHeight = 40;
inline constexpr std::u16string_view kOsdFontName = u"Arial";
// Starting the display program: attempts, and the wait after each for its window.
inline constexpr int kOsdStartAttempts = 5;
inline constexpr Clock::Duration kOsdStartWait{500};
// A display that takes longer than this to take a text is given up on.
inline constexpr int kOsdAnswerTimeoutMs = 5000;

// The text colour for the settings' osdColor: 1 orange, 2 green, else red.
[[nodiscard]] std::uint32_t osdTextColor(int osdColor);

// The request for a text (cut to 255 UTF-16 units) in the settings' colour.
[[nodiscard]] OSD_REQUEST makeOsdRequest(std::u16string_view text, int osdColor);

[[nodiscard]] QByteArray encodeOsdRequest(const OSD_REQUEST& request);
// Nothing unless the data is exactly one record.
[[nodiscard]] std::optional<OSD_REQUEST> decodeOsdRequest(const QByteArray& data);

// Asks the on-screen display to show `text`. When its window is missing, the
// program "OSD" in `programFolder` is started up to five times, waiting 500 ms
// on `clock` after each start. Gives up silently; true when the display took
// the text.
bool ShowOsd(std::u16string_view text, int osdColor, const std::filesystem::path& programFolder,
             Clock& clock);

} // namespace vornik
