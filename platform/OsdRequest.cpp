/*
 * Builds, serializes and sends the fixed-size record that the on-screen display program reads.
 * makeOsdRequest fills a record. encodeOsdRequest and decodeOsdRequest convert it to and from
 * exactly sizeof(OSD_REQUEST) little-endian bytes by visiting each field in layout order. ShowOsd
 * starts the display program when its window is missing, then sends the encoded record as
 * copy-data.
 */
#include "OsdRequest.h"

#include "base/Utf16.h"
#include "platform/BusClient.h"
#include "platform/ProcessLauncher.h"
#include "platform/WindowDirectory.h"

#include <QFile>
#include <QtEndian>

#include <type_traits>

namespace vornik {

namespace {

// Colours are packed as red + green * 256 + blue * 65536, so orange 0x55FF is red 255 with green
// 85.
constexpr std::uint32_t kColorOrange = 0x000055FF;
constexpr std::uint32_t kColorGreen = 0x0000FF00;
constexpr std::uint32_t kColorRed = 0x000000FF;

// Field by field, so the bytes are little-endian whatever the host.
template <typename Visit> void forEachField(OSD_REQUEST& request, Visit visit) {
    // The visiting order must match the struct's field order, because encode appends and decode
    // reads in this order; the two 256-unit arrays are visited unit by unit.
    for (char16_t& unit : request.text)
        visit(unit);
    visit(request.reserved1);
    visit(request.showTime);
    visit(request.reserved2);
    visit(request.textColor);
    visit(request.fontHeight);
    for (char16_t& unit : request.fontName)
        visit(unit);
}

} // namespace

std::uint32_t osdTextColor(int osdColor) {
    switch (osdColor) {
    case 1:
        return kColorOrange;
    case 2:
        return kColorGreen;
    default:
        return kColorRed;
    }
}

OSD_REQUEST makeOsdRequest(std::u16string_view text, int osdColor) {
    OSD_REQUEST request;
    setFieldText(request.text, text);
    request.showTime = kOsdShowTimeMs;
    request.textColor = osdTextColor(osdColor);
    request.fontHeight = kOsdFontHeight;
    setFieldText(request.fontName, kOsdFontName);
    return request;
}

QByteArray encodeOsdRequest(const OSD_REQUEST& request) {
    QByteArray data;
    data.reserve(sizeof(OSD_REQUEST));
    // forEachField takes a non-const record, so the encoder works on a copy.
    OSD_REQUEST copy = request;
    forEachField(copy, [&](auto& field) {
        const auto little = qToLittleEndian(field);
        data.append(reinterpret_cast<const char*>(&little), sizeof little);
    });
    return data;
}

std::optional<OSD_REQUEST> decodeOsdRequest(const QByteArray& data) {
    // Any other length is rejected before reading, so the field loop never reads past the data.
    if (data.size() != static_cast<qsizetype>(sizeof(OSD_REQUEST)))
        return std::nullopt;
    OSD_REQUEST request;
    const char* at = data.constData();
    forEachField(request, [&](auto& field) {
        // Each field is read from the byte cursor, which then advances by that field's size.
        field = qFromLittleEndian<std::remove_reference_t<decltype(field)>>(at);
        at += sizeof field;
    });
    return request;
}

bool ShowOsd(std::u16string_view text, int osdColor, const std::filesystem::path& programFolder,
             Clock& clock) {
    const WindowAddress display = windows::osd();
    bool found = windowExists(display);
    // Each attempt starts the program again, then waits kOsdStartWait; with five attempts of 500
    // ms, it gives up after about 2.5 seconds of waiting.
    for (int attempt = 0; !found && attempt < kOsdStartAttempts; ++attempt) {
        startProgram(QFile::decodeName((programFolder / kOsdProgram).c_str()));
        clock.sleepFor(kOsdStartWait);
        found = windowExists(display);
    }
    if (!found)
        return false;
    const QByteArray data = encodeOsdRequest(makeOsdRequest(text, osdColor));
    // True only when the copy-data call reports success within kOsdAnswerTimeoutMs.
    return copyDataToWindow(display, 0, kOsdDataTag, data, kOsdAnswerTimeoutMs).ok();
}

} // namespace vornik
