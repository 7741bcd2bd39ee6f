#pragma once

#include "base/Clock.h"
#include "keys/KeyNames.h"
#include "keys/MacroData.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace vornik {

// What the macro editor does to its macro, apart from its window: recording
// the hook's reports with their delays, and the editing commands on the
// lines of its list. Every stored event has its line, in order (an event
// whose delay byte happens to be zero too), so a line number is the event's
// position and the event count is the number of lines.
class MacroEditing {
public:
    MacroEditing(KeyNames& names, Clock& clock);

    void LoadMacro(const MacroData& macro);
    [[nodiscard]] const MacroData& macro() const { return macro_; }
    [[nodiscard]] MacroData& macro() { return macro_; }
    [[nodiscard]] std::size_t lineCount() const { return macro_.eventCount(); }

    // Recording. Every press of Record first forgets the last event's time
    // and the full flag, recording or not. Start then empties the macro's
    // events; false when it was already recording. Stop forgets the last
    // event's time and the full flag.
    void ResetRecordingClock();
    bool StartRecording();
    void StopRecording();
    [[nodiscard]] bool recording() const { return recording_; }
    // Set when a recording reached the event limit or an edit was refused
    // for lack of room; a new recording clears it.
    [[nodiscard]] bool full() const { return full_; }

    enum class Report { Ignored, Stored, LimitReached, StopAsked };
    // One hook report while recording. `onStopButton`: a mouse report whose
    // pointer is on the Stop button (the click that ends the recording).
    // LimitReached: the macro was full (80 counted events, or no free slot
    // left), recording has ended and the report is lost. Stored always adds
    // one line, the last. The release of a key whose press is not in the
    // macro (a key held as the recording began) is not stored.
    //
    // The editor's own chords are no part of the macro: R or S pressed while
    // an Alt key is held takes that Alt's press back out of the macro; S then
    // answers StopAsked (the recording goes on until StopRecording), R is
    // ignored (the recording runs already).
    Report OnHookReport(std::int64_t wParam, std::int64_t lParam, bool onStopButton);
    // Takes the presses of Alt keys still held back out of the macro: a
    // chord of the editor's, Alt+S, seen by the window before the hook.
    void DropHeldAlt();

    // Editing; `selected` holds line numbers in ascending order.
    void SetDelay(std::span<const std::size_t> selected, std::uint16_t value);
    void Delete(std::span<const std::size_t> selected);
    // The lines still selected afterwards.
    [[nodiscard]] std::vector<std::size_t> MoveUp(std::span<const std::size_t> selected);
    [[nodiscard]] std::vector<std::size_t> MoveDown(std::span<const std::size_t> selected);
    void Copy(std::span<const std::size_t> selected);
    // After the focused line (none: nothing); an empty macro takes the
    // clipboard whole. False when nothing was inserted.
    bool Paste(std::optional<std::size_t> focused);
    // Whether a key stroke may be inserted now: one selected line and room
    // for two events (no room sets the full flag).
    bool CanInsertKeyStroke(std::size_t selectedCount);
    // A press and a release of `code` after the focused line, 1 ms each.
    bool InsertKeyStroke(std::optional<std::size_t> focused, std::uint8_t code);

    [[nodiscard]] std::size_t clipboardSize() const { return clipboard_.size(); }

private:
    [[nodiscard]] std::optional<std::pair<std::uint8_t, bool>> codeOf(std::int64_t wParam,
                                                                      std::int64_t lParam);
    [[nodiscard]] bool isHeld(std::uint8_t code) const;

    KeyNames& names_;
    Clock& clock_;
    MacroData macro_;
    bool recording_ = false;
    bool full_ = false;
    std::optional<std::pair<std::int64_t, std::int64_t>> lastReport_;
    std::optional<Clock::Duration> lastEventTime_;
    std::vector<MacroEvent> clipboard_;
};

} // namespace vornik
