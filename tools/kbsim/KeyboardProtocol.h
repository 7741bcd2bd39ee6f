#pragma once

#include "tools/kbsim/KeyboardState.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vornik::kbsim {

using Micros = std::chrono::microseconds;

struct KnownCommand; // one command of the keyboard's command set

// One line of the simulator's log: a report written by the host ("out"), a
// reply read by it ("read"), or a report the keyboard sent ("in").
struct LogEntry {
    Micros time{0};
    std::uint16_t usage = 0;
    std::string direction;
    std::vector<std::uint8_t> bytes;
    std::string violation; // empty when the report was as the protocol wants
};

[[nodiscard]] std::string toJson(const LogEntry& entry);

// The keyboard's side of the command set: applies each report to the state,
// answers the two queries, and checks every report against the protocol
// (known command, right interface, right length, data reports in order
// after their header, the wait since the previous report).
class KeyboardProtocol {
public:
    KeyboardProtocol(KeyboardState& state, bool checkTiming);

    // A report written to the interface of `usage`. The keyboard takes every
    // report; what was wrong is recorded.
    void write(std::uint16_t usage, std::span<const std::uint8_t> report, Micros time);
    // A reply read from the interface of `usage`; nothing when there is no
    // query to answer.
    std::optional<std::vector<std::uint8_t>> read(std::uint16_t usage, std::size_t length,
                                                  std::uint8_t reportId, Micros time);
    // The reply the keyboard owes for the last query, as it sends it on its
    // own when the query came as an output report: its report id and length
    // and how long the keyboard takes to have it ready.
    struct PendingReply {
        std::uint16_t usage = 0;
        std::uint8_t reportId = 0;
        std::size_t length = 0;
        Micros readyAfter{0};
    };
    [[nodiscard]] std::optional<PendingReply> pendingReply() const;
    // A report the keyboard sends on its own.
    void recordInput(std::uint16_t usage, std::span<const std::uint8_t> report, Micros time);
    // The host went away: unfinished uploads are abandoned without blame.
    void hostLost();

    [[nodiscard]] const std::vector<LogEntry>& log() const { return log_; }
    [[nodiscard]] std::size_t violations() const { return violations_; }
    void clearLog();

private:
    struct Upload {
        bool active = false;
        int slot = 0;
        int cell = 0;
        int next = 1;
        std::vector<std::uint8_t> data;
    };
    void violate(LogEntry& entry, std::string text);
    void applyCommand(const KnownCommand& known, std::span<const std::uint8_t> r, LogEntry& entry);
    void applyData(Upload& upload, bool keymap, std::span<const std::uint8_t> r, LogEntry& entry);
    void abandonUploads(LogEntry& entry, const char* interruptedBy);

    KeyboardState& state_;
    bool checkTiming_;
    std::vector<LogEntry> log_;
    std::size_t violations_ = 0;
    const KnownCommand* previous_ = nullptr;
    Micros previousTime_{0};
    const KnownCommand* pendingQuery_ = nullptr;
    std::uint16_t queryUsage_ = 0;
    Micros queryTime_{0};
    Upload keymapUpload_;
    Upload macroUpload_;
};

} // namespace vornik::kbsim
