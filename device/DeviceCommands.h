#pragma once

#include "base/Clock.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vornik {

class CUSBDriver;

// Everything the service tells the keyboard, and the two things it asks.
// Every report is 8 bytes (one query is 264) with its report id in byte 0,
// written to the interface of its usage; every wait after a report is part of
// the keyboard's protocol and goes through the clock.
//
// Threads: used only on the thread that owns the driver (the service's); its
// waits block that thread, never the one that paints.
class DeviceCommands {
public:
    // Usages of the keyboard's vendor interfaces.
    static constexpr std::uint16_t kCommandUsage = 2;
    static constexpr std::uint16_t kKeymapUsage = 3;
    static constexpr std::uint16_t kMacroUsage = 4;

    static constexpr std::size_t kKeymapBytes = 138;     // 6 rows x 23 cells
    static constexpr std::size_t kMacroBlockBytes = 242; // repeat (2) + 80 events (240)
    static constexpr int kKeymapReports = 23;
    static constexpr int kMacroReports = 41;
    static constexpr int kDataBytesPerReport = 6;
    static constexpr std::int64_t kHighestReportRate = 3;

    // Waits the keyboard needs; the names say after what.
    static constexpr std::chrono::milliseconds kBeforeFirmwareQuery{3000};
    static constexpr std::chrono::milliseconds kAfterQuery{100};
    static constexpr std::chrono::milliseconds kAfterHeader{200};
    static constexpr std::chrono::milliseconds kAfterDataReport{60};
    static constexpr std::chrono::milliseconds kAfterKeyColour{20};

    DeviceCommands(CUSBDriver& driver, Clock& clock);

    struct FirmwareVersion {
        bool ok = false;
        std::string text; // "%d%d" of reply bytes 2 and 3, whatever the read left there
    };
    FirmwareVersion GetFirmwareVersion();
    // Rates 0 to 3; any other is never sent (the keyboard rejects it) and fails.
    bool SetReportRate(std::int64_t rate);
    bool SetKeyMode(std::int64_t mode);
    // The active slot; the keyboard reports slot 0 as 6.
    std::optional<int> GetActiveProfile();
    // Sends only while the link is open; never tries to open it.
    bool SelectProfile(std::int64_t slot);
    bool SetEffect(std::int64_t effect);
    bool SetColour(std::int64_t slot, std::uint32_t colour);
    bool SetKeyColour(std::int64_t slot, std::int64_t cell, std::uint32_t colour);
    bool SendCommand0F();

    // Slot 0 keeps no key map and no macros: nothing is sent and success is
    // reported. A failed report does not stop the sequence; the result is
    // the header's.
    bool UploadKeymap(std::int64_t slot, std::span<const std::uint8_t, kKeymapBytes> map);
    bool UploadMacro(std::int64_t slot, std::int64_t cell,
                     std::span<const std::uint8_t, kMacroBlockBytes> block);

    // Colour set 0 of a profile as per-key colours: every key with a cell,
    // then column 0 of every row and the cells that hold no key, all black.
    // Always 137 reports.
    void UploadKeyColours(std::int64_t slot, std::span<const std::uint32_t, 111> colours);

    [[nodiscard]] std::chrono::milliseconds pacingDelay() const { return pacingDelay_; }
    // Reports that failed since the last reset, for telling a failed upload
    // from a good one; a command that found no link to send on counts as one.
    [[nodiscard]] int failedReports() const { return failedReports_; }
    void resetFailedReports() { failedReports_ = 0; }

private:
    using Report = std::array<std::uint8_t, 8>;
    bool ensureLink();
    bool send(std::uint16_t usage, std::span<const std::uint8_t> report);
    bool receive(std::uint16_t usage, std::span<std::uint8_t> buffer);
    bool sendCommand(const Report& report, std::chrono::milliseconds waitAfter);
    void sendDataReports(std::uint16_t usage, std::uint8_t reportId,
                         std::span<const std::uint8_t> data, int reports);

    CUSBDriver& driver_;
    Clock& clock_;
    std::chrono::milliseconds pacingDelay_{20};
    int failedReports_ = 0;
};

} // namespace vornik
