/*
 * Turns hook reports into macro events, and edits the event list by line number. Each report
 * becomes a one-byte code and a press flag. Reports are then filtered against repeats, unpaired
 * releases and the editor's own Alt chords. A report that passes is appended with the time since
 * the previous stored event as its delay. The editing commands take ascending line lists and set
 * the full flag when an insertion would leave no room.
 */
#include "editors/MacroEditing.h"

#include "keys/KeyConversion.h"
#include "keys/MacroEvents.h"

#include <algorithm>
#include <array>

namespace vornik {

namespace {

constexpr std::size_t kMaxLines = kMacroEventCount;
constexpr std::int64_t kPressed = 0;
constexpr std::int64_t kPressedExtended = 1;
constexpr std::int64_t kReleaseBit = 0x80;
constexpr std::int64_t kEnterKey = 13;
constexpr std::uint8_t kKeypadEnterCode = 0x58;
// Events that do not count towards the limit.
constexpr std::uint8_t kUncountedCode = 0xFF;
// The usages of the two Alt keys, and the virtual keys of the editor's
// chords with them: Alt+R records, Alt+S stops.
constexpr std::array<std::uint8_t, 2> kAltCodes = {0xE2, 0xE6};
constexpr std::int64_t kRecordChordKey = 'R';
constexpr std::int64_t kStopChordKey = 'S';

struct MouseReport {
    std::int64_t message;
    std::uint8_t code;
    bool down;
};
// Each mouse message the hook reports, with its button code and whether it is a press; any other
// wParam goes through the key path.
constexpr std::array<MouseReport, 6> kMouseReports = {{{0x201, kLeftButtonCode, true},
                                                       {0x202, kLeftButtonCode, false},
                                                       {0x204, kRightButtonCode, true},
                                                       {0x205, kRightButtonCode, false},
                                                       {0x207, kMiddleButtonCode, true},
                                                       {0x208, kMiddleButtonCode, false}}};

const MouseReport* mouseReport(std::int64_t wParam) {
    const auto found = std::ranges::find(kMouseReports, wParam, &MouseReport::message);
    return found == kMouseReports.end() ? nullptr : &*found;
}

} // namespace

MacroEditing::MacroEditing(KeyNames& names, Clock& clock)
    : names_(names)
    , clock_(clock) {}

void MacroEditing::LoadMacro(const MacroData& macro) {
    macro_ = macro;
}

void MacroEditing::ResetRecordingClock() {
    lastEventTime_.reset();
    full_ = false;
}

bool MacroEditing::StartRecording() {
    ResetRecordingClock();
    if (recording_)
        return false;
    macro_.events = {};
    lastReport_.reset();
    recording_ = true;
    return true;
}

void MacroEditing::StopRecording() {
    lastEventTime_.reset();
    full_ = false;
    recording_ = false;
}

std::optional<std::pair<std::uint8_t, bool>> MacroEditing::codeOf(std::int64_t wParam,
                                                                  std::int64_t lParam) {
    if (const MouseReport* mouse = mouseReport(wParam))
        return std::pair{mouse->code, mouse->down};
    const bool press = (lParam & kReleaseBit) == 0;
    // The Enter of the keypad is the extended one.
    if (wParam == kEnterKey && (lParam & 1) != 0)
        return std::pair{kKeypadEnterCode, press};
    const std::uint32_t usage =
        VirtualKeyToKeyCode(static_cast<std::uint32_t>(wParam), names_.layout());
    // A key with no code, or with a code above one byte, cannot be stored and is dropped.
    if (usage == 0 || usage > 0xFF)
        return std::nullopt;
    return std::pair{static_cast<std::uint8_t>(usage), press};
}

bool MacroEditing::isHeld(std::uint8_t code) const {
    // Counts presses minus releases of the code over the stored lines. For example, press,
    // release, press gives 1, so the key counts as held.
    int held = 0;
    for (std::size_t i = 0; i < lineCount(); ++i)
        if (macro_.events[i].code == code)
            held += macro_.events[i].isPress() ? 1 : -1;
    return held > 0;
}

MacroEditing::Report MacroEditing::OnHookReport(std::int64_t wParam, std::int64_t lParam,
                                                bool onStopButton) {
    if (!recording_)
        return Report::Ignored;
    // A held key reports itself again and again.
    if (lastReport_ == std::pair{wParam, lParam})
        return Report::Ignored;
    const std::size_t counted =
        static_cast<std::size_t>(std::ranges::count_if(macro_.events, [](const MacroEvent& e) {
            return !e.isEndMark() && e.code != kUncountedCode;
        }));
    // Events that do not count still take a slot.
    if (counted >= kMaxLines || lineCount() >= kMaxLines) {
        // If the full flag is already set, for instance by a refused Paste during recording, the
        // report is ignored and recording goes on.
        if (full_)
            return Report::Ignored;
        full_ = true;
        recording_ = false;
        lastEventTime_.reset();
        return Report::LimitReached;
    }
    const bool mouse = mouseReport(wParam) != nullptr;
    if (mouse && onStopButton)
        return Report::Ignored;
    const auto code = codeOf(wParam, lParam);
    if (!code)
        return Report::Ignored;
    // Only lParam 0 or 1 (a plain or extended press) counts as a key press here. A press of a key
    // the macro already holds is a repeat and is dropped.
    const bool keyPress = !mouse && (lParam == kPressed || lParam == kPressedExtended);
    if (keyPress && isHeld(code->first))
        return Report::Ignored;
    if (!mouse && !code->second && !isHeld(code->first))
        return Report::Ignored;
    const bool altHeld =
        std::ranges::any_of(kAltCodes, [&](std::uint8_t alt) { return isHeld(alt); });
    if (keyPress && altHeld && (wParam == kRecordChordKey || wParam == kStopChordKey)) {
        DropHeldAlt();
        return wParam == kStopChordKey ? Report::StopAsked : Report::Ignored;
    }

    const Clock::Duration now = clock_.now();
    // The first stored event's gap is measured from itself, so its delay comes out as the minimum,
    // 1.
    if (!lastEventTime_)
        lastEventTime_ = now;
    // A gap of 0 becomes 1, and a gap above MacroEvent::kMaxValue becomes that maximum.
    const auto delay =
        std::clamp<Clock::Duration::rep>((now - *lastEventTime_).count(), 1, MacroEvent::kMaxValue);
    if (!appendEvent(
            macro_.events,
            MacroEvent::make(code->second, static_cast<std::uint16_t>(delay), code->first)))
        return Report::Ignored;
    // Only stored reports update the last report and the last time, so an ignored report does not
    // affect the repeat check or the next delay.
    lastReport_ = std::pair{wParam, lParam};
    lastEventTime_ = now;
    return Report::Stored;
}

void MacroEditing::DropHeldAlt() {
    for (const std::uint8_t alt : kAltCodes) {
        // Each pass removes this Alt's latest press, found by walking back from the end, until its
        // presses and releases balance.
        while (isHeld(alt)) {
            std::size_t last = lineCount();
            while (last > 0 &&
                   !(macro_.events[last - 1].code == alt && macro_.events[last - 1].isPress()))
                --last;
            if (last == 0 || !removeEvent(macro_.events, last - 1))
                break;
        }
    }
    // A later press of that Alt is a press again, not a held key's repeat.
    lastReport_.reset();
}

void MacroEditing::SetDelay(std::span<const std::size_t> selected, std::uint16_t value) {
    for (const std::size_t line : selected)
        setEventValue(macro_.events, line, value);
}

void MacroEditing::Delete(std::span<const std::size_t> selected) {
    // Each removal moves the later lines up by one.
    std::size_t removed = 0;
    for (const std::size_t line : selected)
        if (line >= removed && removeEvent(macro_.events, line - removed))
            ++removed;
}

std::vector<std::size_t> MacroEditing::MoveUp(std::span<const std::size_t> selected) {
    std::vector<std::size_t> moved(selected.begin(), selected.end());
    for (std::size_t& line : moved) {
        // The first line that cannot move stops the loop, and it and every later line stay put;
        // for example, a selection of {0, 3} moves nothing.
        if (line == 0 || line >= lineCount())
            break;
        exchangeWithNext(macro_.events, line - 1);
        --line;
    }
    return moved;
}

std::vector<std::size_t> MacroEditing::MoveDown(std::span<const std::size_t> selected) {
    std::vector<std::size_t> moved(selected.begin(), selected.end());
    // Works from the last selected line back, so that a block keeps its order. For example, {2, 3}
    // in five lines swaps 3 with 4, then 2 with 3, giving {3, 4}.
    for (auto line = moved.rbegin(); line != moved.rend(); ++line) {
        if (*line + 1 >= lineCount())
            break;
        exchangeWithNext(macro_.events, *line);
        ++*line;
    }
    return moved;
}

void MacroEditing::Copy(std::span<const std::size_t> selected) {
    clipboard_.clear();
    if (selected.empty())
        return;
    // A selection that would leave no free slot if pasted is not copied, and the clipboard stays
    // empty.
    if (selected.size() + lineCount() >= kMaxLines) {
        full_ = true;
        return;
    }
    clipboard_ = copyEvents(macro_.events, selected);
}

bool MacroEditing::Paste(std::optional<std::size_t> focused) {
    // The room check comes before the empty check, so even an empty clipboard sets the full flag
    // when the macro is at the limit.
    if (clipboard_.size() + lineCount() >= kMaxLines) {
        full_ = true;
        return false;
    }
    if (clipboard_.empty())
        return false;
    // An empty macro has no line to follow, so the clipboard becomes its first lines whatever the
    // focus.
    if (lineCount() == 0) {
        macro_.events = {};
        std::ranges::copy(clipboard_, macro_.events.begin());
        return true;
    }
    return focused && insertEventsAfter(macro_.events, *focused, clipboard_);
}

bool MacroEditing::CanInsertKeyStroke(std::size_t selectedCount) {
    if (lineCount() == 0 || selectedCount != 1)
        return false;
    // The line count plus two must stay below the limit, so a stroke always leaves at least one
    // slot free.
    if (lineCount() + 2 >= kMaxLines) {
        full_ = true;
        return false;
    }
    return true;
}

bool MacroEditing::InsertKeyStroke(std::optional<std::size_t> focused, std::uint8_t code) {
    if (code == 0 || !focused)
        return false;
    const std::array stroke = {MacroEvent::make(true, 1, code), MacroEvent::make(false, 1, code)};
    return insertEventsAfter(macro_.events, *focused, stroke);
}

} // namespace vornik
