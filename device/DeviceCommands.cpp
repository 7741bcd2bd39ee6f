/*
 * Builds the keyboard's 8-byte HID reports, writes each one to the vendor interface of its usage
 * and paces every report with a clock wait. Most commands go through sendCommand, which opens the
 * link if needed, sends one report and then waits. Queries write a request and read the reply into
 * the same buffer. Key maps and macros are sent as a header command followed by numbered 6-byte
 * data reports on their own usage. Each failed write or read, and each command that finds no link,
 * adds one to failedReports_, which can be read and reset around an upload.
 */
#include "DeviceCommands.h"

#include "device/USBDriver.h"
#include "keys/KeyMatrix.h"
#include "platform/Trace.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace vornik {

namespace {

constexpr std::uint8_t kQueryReport = 0x07;
constexpr std::uint8_t kCommandReport = 0x0A;
constexpr std::uint8_t kKeymapDataReport = 0x0B;
constexpr std::uint8_t kMacroDataReport = 0x0C;
constexpr std::size_t kActiveProfileReplyBytes = 264;
constexpr std::uint8_t kSlotZeroReported = 6;

// Cells of the matrix that hold no key, as (row, column); they get black.
constexpr std::pair<int, int> kEmptyCells[] = {
    {0, 2},  {0, 19}, {0, 20}, {0, 21}, {0, 22}, {2, 14}, {3, 14},
    {3, 16}, {3, 17}, {3, 18}, {4, 14}, {4, 18}, {5, 4},  {5, 5},
    {5, 7},  {5, 8},  {5, 12}, {5, 14}, {5, 15}, {5, 20}, {5, 22},
};

std::uint8_t byteOf(std::int64_t value) {
    // Keeps the low byte: 0x1234 gives 0x34, and -1 gives 0xFF.
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

DeviceCommands::DeviceCommands(CUSBDriver& driver, Clock& clock)
    : driver_(driver)
    , clock_(clock) {}

bool DeviceCommands::ensureLink() {
    // An open link is reused; only a closed one is opened.
    if (driver_.linkOpen() || driver_.OpenDeviceLink())
        return true;
    ++failedReports_; // the command's report was never sent
    return false;
}

bool DeviceCommands::send(std::uint16_t usage, std::span<const std::uint8_t> report) {
    const bool ok = driver_.hid().write(driver_.InterfaceHandle(usage), report);
    if (!ok)
        ++failedReports_;
    return ok;
}

bool DeviceCommands::receive(std::uint16_t usage, std::span<std::uint8_t> buffer) {
    const bool ok = driver_.hid().read(driver_.InterfaceHandle(usage), buffer);
    if (!ok)
        ++failedReports_;
    return ok;
}

bool DeviceCommands::sendCommand(const Report& report, std::chrono::milliseconds waitAfter) {
    if (!ensureLink())
        return false;
    const bool ok = send(kCommandUsage, report);
    // The wait runs even after a failed write, so the pacing stays the same.
    clock_.sleepFor(waitAfter);
    return ok;
}

DeviceCommands::FirmwareVersion DeviceCommands::GetFirmwareVersion() {
    if (!ensureLink())
        return {false, {}};
    clock_.sleepFor(kBeforeFirmwareQuery);
    Report buffer{kQueryReport, 0x80};
    const bool written = send(kCommandUsage, buffer);
    clock_.sleepFor(pacingDelay_);
    // The reply is read into the request's own buffer: after a failed read
    // bytes 2 and 3 still hold the request's zeros.
    const bool read = receive(kCommandUsage, buffer);
    clock_.sleepFor(pacingDelay_);
    char text[8];
    // Bytes 2 and 3 are printed as decimals run together, so 1 and 12 give "112". At most six
    // digits plus the terminator fit in text.
    std::snprintf(text, sizeof text, "%d%d", buffer[2], buffer[3]);
    return {written && read, text};
}

bool DeviceCommands::SetReportRate(std::int64_t rate) {
    // The keyboard takes the rate as one set bit, 01 to 08, and rejects any
    // other byte.
    if (rate < 0 || rate > kHighestReportRate) {
        ++failedReports_; // the command's report was never sent
        return false;
    }
    // The rate selects a single bit: rate 0 sends 0x01, rate 2 sends 0x04 and rate 3 sends 0x08.
    return sendCommand({kQueryReport, 0x01, static_cast<std::uint8_t>(1u << rate)}, pacingDelay_);
}

bool DeviceCommands::SetKeyMode(std::int64_t mode) {
    return sendCommand({kQueryReport, 0x11, byteOf(mode)}, pacingDelay_);
}

std::optional<int> DeviceCommands::GetActiveProfile() {
    if (!ensureLink())
        return std::nullopt;
    // The 264-byte buffer carries the request and then takes the reply, so the request is written
    // at that length too.
    std::vector<std::uint8_t> buffer(kActiveProfileReplyBytes, 0);
    buffer[0] = kQueryReport;
    buffer[1] = 0x81;
    const bool written = send(kCommandUsage, buffer);
    clock_.sleepFor(kAfterQuery);
    const bool read = receive(kCommandUsage, buffer);
    clock_.sleepFor(pacingDelay_);
    if (!written || !read)
        return std::nullopt;
    // A reported 6 maps back to slot 0; any other byte is returned as it is.
    return buffer[2] == kSlotZeroReported ? 0 : buffer[2];
}

bool DeviceCommands::SelectProfile(std::int64_t slot) {
    // A missing link still counts as a failed report here.
    if (!driver_.linkOpen()) {
        ++failedReports_;
        return false;
    }
    const bool ok = send(kCommandUsage, Report{kCommandReport, 0x03, byteOf(slot)});
    clock_.sleepFor(pacingDelay_);
    return ok;
}

bool DeviceCommands::SetEffect(std::int64_t effect) {
    sendCommand({kCommandReport, 0x0A, byteOf(effect), 0x04, 0x04, 0x07}, kAfterHeader);
    return true; // a failed effect never stops an upload; failedReports() counts it
}

bool DeviceCommands::SetColour(std::int64_t slot, std::uint32_t colour) {
    // The colour's low byte goes first: 0x112233 is sent as 33 22 11.
    return sendCommand({kCommandReport, 0x0B, byteOf(slot), 0x04, byteOf(colour),
                        byteOf(colour >> 8), byteOf(colour >> 16)},
                       kAfterHeader);
}

bool DeviceCommands::SetKeyColour(std::int64_t slot, std::int64_t cell, std::uint32_t colour) {
    return sendCommand({kCommandReport, 0x0C, byteOf(slot), byteOf(cell), byteOf(colour),
                        byteOf(colour >> 8), byteOf(colour >> 16)},
                       kAfterKeyColour);
}

void DeviceCommands::UploadKeyColours(std::int64_t slot,
                                      std::span<const std::uint32_t, 111> colours) {
    // Keys whose cell is 0 are skipped; cell 0 is column 0 of row 0, which the next loop blacks
    // out.
    for (std::size_t k = 0; k < colours.size(); ++k)
        if (const std::size_t cell = KeyPositions[k].cell(); cell != 0)
            SetKeyColour(slot, static_cast<std::int64_t>(cell), colours[k]);
    for (std::size_t row = 0; row < kMatrixRows; ++row)
        SetKeyColour(slot, static_cast<std::int64_t>(row * kMatrixColumns), 0);
    for (const auto& [row, column] : kEmptyCells)
        SetKeyColour(slot, static_cast<std::int64_t>(row * kMatrixColumns + column), 0);
}

bool DeviceCommands::SendCommand0F() {
    return sendCommand({kCommandReport, 0x0F}, kAfterHeader);
}

void DeviceCommands::sendDataReports(std::uint16_t usage, std::uint8_t reportId,
                                     std::span<const std::uint8_t> data, int reports) {
    for (int n = 1; n <= reports; ++n) {
        // Byte 1 numbers the reports from 1, and bytes 2 to 7 carry the nth 6-byte chunk, so
        // report 3 holds data bytes 12 to 17.
        Report report{reportId, byteOf(n)};
        // data must hold reports * 6 bytes: the key map's 138 bytes fill exactly 23 reports.
        const auto chunk = data.subspan(static_cast<std::size_t>((n - 1) * kDataBytesPerReport),
                                        kDataBytesPerReport);
        std::copy(chunk.begin(), chunk.end(), report.begin() + 2);
        // send() counts a failed data report, but the loop does not stop.
        send(usage, report);
        clock_.sleepFor(kAfterDataReport);
    }
}

bool DeviceCommands::UploadKeymap(std::int64_t slot,
                                  std::span<const std::uint8_t, kKeymapBytes> map) {
    if (slot == 0)
        return true;
    if (!ensureLink())
        return false;
    // The header names the slot, and the data reports then go to the key-map usage.
    const bool header = sendCommand({kCommandReport, 0x04, byteOf(slot)}, kAfterHeader);
    sendDataReports(kKeymapUsage, kKeymapDataReport, map, kKeymapReports);
    return header;
}

bool DeviceCommands::UploadMacro(std::int64_t slot, std::int64_t cell,
                                 std::span<const std::uint8_t, kMacroBlockBytes> block) {
    if (slot == 0)
        return true;
    if (!ensureLink())
        return false;
    // The cell is sent one higher, so cell 0 goes out as 1.
    const bool header =
        sendCommand({kCommandReport, 0x05, byteOf(slot), byteOf(cell + 1), 0x01}, kAfterHeader);
    // The block is followed by four zero bytes to fill the last report.
    std::array<std::uint8_t, kMacroReports * kDataBytesPerReport> padded{};
    // 41 reports of 6 bytes make 246 bytes, so the copy fills all but the last four, which stay
    // zero from the {} initialiser.
    std::copy(block.begin(), block.end(), padded.begin());
    sendDataReports(kMacroUsage, kMacroDataReport, padded, kMacroReports);
    return header;
}

} // namespace vornik
