/*
 * Plays the keyboard's side of its command protocol and logs every report. write looks each output
 * report up in the command table and checks its interface, length and wait since the previous
 * known report. It then applies the report to the shared KeyboardState and tracks the multi-report
 * key-map and macro uploads. read answers the query the last write left pending; a further write
 * before that read records the reply as unread. A report that breaks a rule still takes effect
 * where it can, and its log entry holds the violation text and counts once.
 */
#include "KeyboardProtocol.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace vornik::kbsim {

namespace {

using std::chrono::milliseconds;

// Timer and scheduling granularity: a wait measured this much short still counts.
constexpr Micros kTimingTolerance{500};

// Interface usages each command belongs on: commands on 2, key-map data on 3, macro data on 4.
constexpr std::uint16_t kCommandUsage = 2;
constexpr std::uint16_t kKeymapUsage = 3;
constexpr std::uint16_t kMacroUsage = 4;
// Data reports per upload, six payload bytes each: 138 bytes for a key map and 246 for a macro.
constexpr int kKeymapReports = 23;
constexpr int kMacroReports = 41;
constexpr std::uint8_t kSlotZeroReported = 6;

enum class Kind {
    FirmwareQuery,
    ReportRate,
    KeyMode,
    ActiveProfileQuery,
    SelectProfile,
    KeymapHeader,
    MacroHeader,
    Effect,
    Colour,
    KeyColour,
    Command0F,
    KeymapData,
    MacroData,
};

} // namespace

// findKnownCommand matches reportId, and also command unless anyCommand is set. length is the
// exact report size wanted, and for the two queries also the size their reply is read with.
struct KnownCommand {
    std::uint8_t reportId;
    std::uint8_t command; // byte 1; for data reports the sequence number, not checked here
    bool anyCommand;
    std::uint16_t usage;
    std::size_t length;
    milliseconds waitBefore; // since the previous report, on top of its own wait
    milliseconds waitAfter;  // the least time until the next report
    Kind kind;
    const char* name;
};

namespace {

// The queries' waits include their read and the pacing after it.
const KnownCommand kKnownCommands[] = {
    {0x07, 0x80, false, kCommandUsage, 8, milliseconds(3000), milliseconds(40), Kind::FirmwareQuery,
     "GetFirmwareVersion"},
    {0x07, 0x01, false, kCommandUsage, 8, {}, milliseconds(20), Kind::ReportRate, "SetReportRate"},
    {0x07, 0x11, false, kCommandUsage, 8, {}, milliseconds(20), Kind::KeyMode, "SetKeyMode"},
    {0x07,
     0x81,
     false,
     kCommandUsage,
     264,
     {},
     milliseconds(120),
     Kind::ActiveProfileQuery,
     "GetActiveProfile"},
    {0x0A,
     0x03,
     false,
     kCommandUsage,
     8,
     {},
     milliseconds(20),
     Kind::SelectProfile,
     "SelectProfile"},
    {0x0A,
     0x04,
     false,
     kCommandUsage,
     8,
     {},
     milliseconds(200),
     Kind::KeymapHeader,
     "KeymapHeader"},
    {0x0A, 0x05, false, kCommandUsage, 8, {}, milliseconds(200), Kind::MacroHeader, "MacroHeader"},
    {0x0A, 0x0A, false, kCommandUsage, 8, {}, milliseconds(200), Kind::Effect, "SetEffect"},
    {0x0A, 0x0B, false, kCommandUsage, 8, {}, milliseconds(200), Kind::Colour, "SetColour"},
    {0x0A, 0x0C, false, kCommandUsage, 8, {}, milliseconds(20), Kind::KeyColour, "SetKeyColour"},
    {0x0A, 0x0F, false, kCommandUsage, 8, {}, milliseconds(200), Kind::Command0F, "Command0F"},
    {0x0B, 0, true, kKeymapUsage, 8, {}, milliseconds(60), Kind::KeymapData, "KeymapData"},
    {0x0C, 0, true, kMacroUsage, 8, {}, milliseconds(60), Kind::MacroData, "MacroData"},
};

// The first match wins. Data reports (0x0B, 0x0C) match whatever byte 1 holds, since it is their
// sequence number, and reports under two bytes match nothing.
const KnownCommand* findKnownCommand(std::span<const std::uint8_t> r) {
    if (r.size() < 2)
        return nullptr;
    for (const auto& known : kKnownCommands)
        if (known.reportId == r[0] && (known.anyCommand || known.command == r[1]))
            return &known;
    return nullptr;
}

// How long the keyboard needs before the reply to a query can be read.
Micros replyWait(const KnownCommand& query) {
    return query.kind == Kind::ActiveProfileQuery ? milliseconds(100) : milliseconds(20);
}

double toMs(Micros time) {
    return static_cast<double>(time.count()) / 1000.0;
}

std::string formatMs(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return text;
}

// Three bytes taken little-endian: 10 20 30 gives 0x302010.
std::uint32_t colourAt(std::span<const std::uint8_t> r, std::size_t offset) {
    return r[offset] | (r[offset + 1] << 8) | (static_cast<std::uint32_t>(r[offset + 2]) << 16);
}

} // namespace

// Time is in milliseconds with three decimals (1500 µs gives 1.500); an empty violation becomes
// null.
std::string toJson(const LogEntry& e) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", toMs(e.time));
    std::string out = "{\"time_ms\":" + std::string(time);
    out += ",\"interface\":" + std::to_string(e.usage);
    out += ",\"direction\":\"" + e.direction + "\"";
    out += ",\"bytes\":\"" + hexBytes(e.bytes.data(), e.bytes.size()) + "\"";
    out +=
        ",\"violation\":" + (e.violation.empty() ? std::string("null") : jsonString(e.violation));
    return out + "}";
}

KeyboardProtocol::KeyboardProtocol(KeyboardState& state, bool checkTiming)
    : state_(state)
    , checkTiming_(checkTiming) {}

void KeyboardProtocol::clearLog() {
    log_.clear();
    violations_ = 0;
}

// Several rules broken by one report end up in one text, separated by "; ".
void KeyboardProtocol::violate(LogEntry& entry, std::string text) {
    if (!entry.violation.empty())
        entry.violation += "; ";
    entry.violation += text;
}

// Ends each active upload and blames the command that cut in. next - 1 is the count of data
// reports taken, so a key-map header and five data reports give "after 5 of 23".
void KeyboardProtocol::abandonUploads(LogEntry& entry, const char* interruptedBy) {
    for (auto* upload : {&keymapUpload_, &macroUpload_}) {
        if (!upload->active)
            continue;
        const bool keymap = upload == &keymapUpload_;
        violate(entry, std::string(keymap ? "key-map" : "macro") + " upload interrupted by " +
                           interruptedBy + " after " + std::to_string(upload->next - 1) + " of " +
                           std::to_string(keymap ? kKeymapReports : kMacroReports) +
                           " data reports");
        upload->active = false;
    }
}

// Records nothing. Clearing previous_ also means the new host's first report is not timed against
// the old host's last.
void KeyboardProtocol::hostLost() {
    keymapUpload_.active = false;
    macroUpload_.active = false;
    pendingQuery_ = nullptr;
    previous_ = nullptr;
}

void KeyboardProtocol::write(std::uint16_t usage, std::span<const std::uint8_t> r, Micros time) {
    LogEntry entry{time, usage, "out", {r.begin(), r.end()}, {}};
    const KnownCommand* known = findKnownCommand(r);
    // Unknown reports leave previous_, the pending query and the uploads untouched, so timing runs
    // from the last known report.
    if (!known) {
        violate(entry, "unknown report (expected a known report id and command)");
    } else {
        if (usage != known->usage)
            violate(entry, std::string(known->name) + " on interface " + std::to_string(usage) +
                               " (expected interface " + std::to_string(known->usage) + ")");
        if (r.size() != known->length)
            violate(entry, std::string(known->name) + " of " + std::to_string(r.size()) +
                               " bytes (expected " + std::to_string(known->length) + ")");
        if (checkTiming_ && previous_) {
            // The wait is the previous command's waitAfter plus this one's waitBefore, less 0.5 ms
            // tolerance. After SetKeyColour (20 ms), a SetEffect 19.6 ms later passes and one 19.4
            // ms later is flagged. A GetFirmwareVersion after it needs 3020 ms.
            const Micros required = previous_->waitAfter + known->waitBefore;
            const Micros gap = time - previousTime_;
            if (gap + kTimingTolerance < required)
                violate(entry, "only " + formatMs(toMs(gap)) + " ms after " + previous_->name +
                                   " (expected at least " + formatMs(toMs(required)) + " ms)");
        }
        if (pendingQuery_)
            violate(entry, std::string("the reply to ") + pendingQuery_->name + " was not read");
        pendingQuery_ = nullptr;
        // A known report shorter than eight bytes starts no query, ends no upload and changes no
        // state, yet still becomes previous_ for timing.
        if (r.size() >= 8) // shorter reports are only logged
            applyCommand(*known, r, entry);
        previous_ = known;
        previousTime_ = time;
    }
    if (!entry.violation.empty())
        ++violations_;
    log_.push_back(std::move(entry));
}

void KeyboardProtocol::applyCommand(const KnownCommand& known, std::span<const std::uint8_t> r,
                                    LogEntry& entry) {
    // Any non-data command cuts off an upload in progress, even a new header of the same kind.
    if (known.kind != Kind::KeymapData && known.kind != Kind::MacroData)
        abandonUploads(entry, known.name);
    // SelectProfile, SetColour and SetKeyColour take slots 0 to 5; the upload headers take only 1
    // to 5.
    const auto slotOk = [&](int slot, bool allowZero) {
        if (slot <= 5 && (allowZero || slot > 0))
            return true;
        violate(entry, std::string(known.name) + " for slot " + std::to_string(slot) +
                           (allowZero ? " (expected 0 to 5)" : " (expected 1 to 5)"));
        return false;
    };
    switch (known.kind) {
    case Kind::FirmwareQuery:
    case Kind::ActiveProfileQuery:
        pendingQuery_ = &known;
        queryUsage_ = known.usage;
        break;
    case Kind::ReportRate: {
        // The rate byte is stored as its index: 1, 2, 4 and 8 become 0, 1, 2 and 3.
        const int rates[] = {1, 2, 4, 8};
        const auto found = std::find(std::begin(rates), std::end(rates), r[2]);
        if (found == std::end(rates))
            violate(entry, "report rate byte " + std::to_string(r[2]) + " (expected 1, 2, 4 or 8)");
        else
            state_.reportRate = static_cast<int>(found - std::begin(rates));
        break;
    }
    case Kind::KeyMode:
        state_.keyMode = r[2];
        break;
    case Kind::SelectProfile:
        if (slotOk(r[2], true))
            state_.activeSlot = r[2];
        break;
    case Kind::KeymapHeader:
        if (slotOk(r[2], false))
            keymapUpload_ = {true, r[2], 0, 1, {}};
        break;
    case Kind::MacroHeader:
        if (slotOk(r[2], false)) {
            // The byte is cell + 1, so byte 1 uploads cell 0; 0 and bytes above kCells are
            // refused.
            if (r[3] == 0 || r[3] > kCells)
                violate(entry, "macro header for cell byte " + std::to_string(r[3]) +
                                   " (expected cell + 1, 1 to 138)");
            else
                macroUpload_ = {true, r[2], r[3] - 1, 1, {}};
        }
        break;
    case Kind::Effect:
        state_.effect = r[2];
        break;
    case Kind::Colour:
        if (slotOk(r[2], true))
            state_.colours[r[2]] = colourAt(r, 4);
        break;
    case Kind::KeyColour:
        if (slotOk(r[2], true)) {
            if (r[3] >= kCells)
                violate(entry,
                        "key colour for cell " + std::to_string(r[3]) + " (expected 0 to 137)");
            else
                state_.keyColours[r[2]][r[3]] = colourAt(r, 4);
        }
        break;
    case Kind::Command0F:
        ++state_.command0FCount;
        break;
    case Kind::KeymapData:
        applyData(keymapUpload_, true, r, entry);
        break;
    case Kind::MacroData:
        applyData(macroUpload_, false, r, entry);
        break;
    }
}

// Data reports must be numbered 1, 2, 3 and so on after their header. A wrong number ends the
// upload, and a report with no upload open is only flagged. Bytes 2 to 7 are kept. Key-map data
// also goes straight into the slot's key map at offset 6 × (number − 1), so report 4 fills offsets
// 18 to 23 even if the upload later fails.
void KeyboardProtocol::applyData(Upload& upload, bool keymap, std::span<const std::uint8_t> r,
                                 LogEntry& entry) {
    const char* what = keymap ? "key-map data" : "macro data";
    const int total = keymap ? kKeymapReports : kMacroReports;
    if (!upload.active) {
        violate(entry, std::string(what) + " report " + std::to_string(r[1]) + " without a header");
        return;
    }
    if (r[1] != upload.next) {
        violate(entry, std::string(what) + " report " + std::to_string(r[1]) + " (expected " +
                           std::to_string(upload.next) + ")");
        upload.active = false;
        return;
    }
    upload.data.insert(upload.data.end(), r.begin() + 2, r.begin() + 8);
    if (keymap)
        std::copy(r.begin() + 2, r.begin() + 8,
                  state_.keymaps[upload.slot].begin() + 6 * (upload.next - 1));
    // After the last report (23 or 41) the upload closes. Only then is a macro stored: its first
    // kMacroBlock bytes go to the slot's cell, and the remaining bytes must be zero.
    if (++upload.next <= total)
        return;
    upload.active = false;
    if (!keymap) {
        MacroBlock block{};
        std::copy_n(upload.data.begin(), kMacroBlock, block.begin());
        state_.macros[upload.slot][static_cast<std::uint8_t>(upload.cell)] = block;
        if (std::any_of(upload.data.begin() + kMacroBlock, upload.data.end(),
                        [](std::uint8_t b) { return b != 0; }))
            violate(entry, "macro data ends with non-zero filler (expected four zero bytes)");
    }
}

// Takes the pending query, so a second read gets nothing. A wrong interface, report id or length,
// or an early read, is flagged, but the reply is still given.
std::optional<std::vector<std::uint8_t>> KeyboardProtocol::read(std::uint16_t usage,
                                                                std::size_t length,
                                                                std::uint8_t reportId,
                                                                Micros time) {
    LogEntry entry{time, usage, "read", {}, {}};
    std::optional<std::vector<std::uint8_t>> reply;
    const KnownCommand* query = std::exchange(pendingQuery_, nullptr);
    if (!query) {
        violate(entry, "read without a query to answer");
    } else {
        if (usage != query->usage)
            violate(entry, std::string("reply to ") + query->name + " read on interface " +
                               std::to_string(usage));
        if (reportId != query->reportId || length != query->length)
            violate(entry, std::string("reply to ") + query->name + " read as report " +
                               std::to_string(reportId) + " of " + std::to_string(length) +
                               " bytes (expected " + std::to_string(query->length) + ")");
        const Micros required = replyWait(*query);
        // previousTime_ here is the query's own write time, because the query was the last known
        // write.
        if (checkTiming_ && time - previousTime_ + kTimingTolerance < required)
            violate(entry, std::string("reply to ") + query->name + " read " +
                               formatMs(toMs(time - previousTime_)) +
                               " ms after the query (expected " + formatMs(toMs(required)) +
                               " ms)");
        // Built at least four bytes long so the fields below fit, then cut to the length asked; a
        // two-byte read gets only the report id and command.
        std::vector<std::uint8_t> bytes(std::max<std::size_t>(length, 4), 0);
        bytes[0] = query->reportId;
        bytes[1] = query->command;
        if (query->kind == Kind::FirmwareQuery) {
            bytes[2] = state_.firmware[0];
            bytes[3] = state_.firmware[1];
        } else {
            bytes[2] = static_cast<std::uint8_t>(state_.activeSlot == 0 ? kSlotZeroReported
                                                                        : state_.activeSlot);
        }
        bytes.resize(length);
        entry.bytes = bytes;
        reply = std::move(bytes);
    }
    if (!entry.violation.empty())
        ++violations_;
    log_.push_back(std::move(entry));
    return reply;
}

// The reply stays owed until a read or the next write clears pendingQuery_.
std::optional<KeyboardProtocol::PendingReply> KeyboardProtocol::pendingReply() const {
    if (!pendingQuery_)
        return std::nullopt;
    return PendingReply{queryUsage_, pendingQuery_->reportId, pendingQuery_->length,
                        replyWait(*pendingQuery_)};
}

void KeyboardProtocol::recordInput(std::uint16_t usage, std::span<const std::uint8_t> report,
                                   Micros time) {
    // Keyboard-sent reports are logged but never checked or counted as violations.
    log_.push_back({time, usage, "in", {report.begin(), report.end()}, {}});
}

} // namespace vornik::kbsim
