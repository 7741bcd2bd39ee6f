#include "OsdText.h"

#include "base/Utf16.h"
#include "platform/OsdRequest.h"

namespace vornik {

// Turns a copy-data payload into what the popup shows. It returns nothing unless the tag matches
// kOsdDataTag and the bytes decode. The text and font name are copied from their fields, and the
// colour, height and time are checked before use.
std::optional<OsdText> osdTextFrom(std::uint64_t tag, const QByteArray& data) {
    if (tag != kOsdDataTag)
        return std::nullopt;
    const auto request = decodeOsdRequest(data);
    if (!request)
        return std::nullopt;
    OsdText shown;
    shown.text = QString::fromStdU16String(std::u16string(fieldText(request->text)));
    // The low byte is red, the next green and the third blue, so 0x00FF00 gives pure green.
    shown.color = QColor(request->textColor & 0xFF, (request->textColor >> 8) & 0xFF,
                         (request->textColor >> 16) & 0xFF);
    const auto height = request->fontHeight;
    shown.pixelHeight = height >= kOsdMinPixelHeight && height <= kOsdMaxPixelHeight
                            ? static_cast<int>(height)
                            : static_cast<int>(kOsdFontHeight);
    shown.fontName = QString::fromStdU16String(std::u16string(fieldText(request->fontName)));
    if (shown.fontName.trimmed().isEmpty())
        shown.fontName = QString::fromStdU16String(std::u16string(kOsdFontName));
    const std::chrono::milliseconds time{request->showTime};
    shown.showTime = time >= kOsdMinShowTime && time <= kOsdMaxShowTime
                         ? time
                         : std::chrono::milliseconds(kOsdShowTimeMs);
    return shown;
}

} // namespace vornik
