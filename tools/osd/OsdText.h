#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace vornik {

// What the display shows for one request, with every number held to a range
// that draws sensibly: the record comes from another process.
struct OsdText {
    QString text;
    QColor color;
    int pixelHeight = 40;
    QString fontName;
    std::chrono::milliseconds showTime{1500};
};

inline constexpr int kOsdMinPixelHeight = 8;
inline constexpr int kOsdMaxPixelHeight = 200;
inline constexpr std::chrono::milliseconds kOsdMinShowTime{100};
inline constexpr std::chrono::milliseconds kOsdMaxShowTime{10000};

// Nothing unless the copy-data message carries exactly one OSD_REQUEST with
// tag 0. Out-of-range heights and times take the defaults, an empty font name
// "Arial"; the colour is red + green * 256 + blue * 65536.
[[nodiscard]] std::optional<OsdText> osdTextFrom(std::uint64_t tag, const QByteArray& data);

} // namespace vornik
