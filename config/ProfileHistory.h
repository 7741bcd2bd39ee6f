#pragma once

#include "config/ProfileData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vornik {

// What the user did to one profile, step by step, for undo and redo. A step
// keeps only the bytes it changed, old and new, so undoing it puts back
// exactly what a save would have written before it, and leaves alone what
// changed meanwhile without being a step (a change made on the keyboard).
class ProfileHistory {
public:
    // The oldest steps are forgotten beyond this many.
    static constexpr std::size_t kMostSteps = 200;

    // Records the change from `before` to `after` as one step called
    // `label` ("Assign Macro 1 to F1"), and forgets the steps undone so far.
    // A change that changes nothing is no step: false.
    bool record(const PROFILE_DATA& before, const PROFILE_DATA& after, std::u16string label);

    [[nodiscard]] bool canUndo() const { return !done_.empty(); }
    [[nodiscard]] bool canRedo() const { return !undone_.empty(); }
    // The step undo or redo would take; empty when there is none.
    [[nodiscard]] std::u16string undoLabel() const;
    [[nodiscard]] std::u16string redoLabel() const;

    // Takes back the newest step in `profile`; false when there is none.
    bool undo(PROFILE_DATA& profile);
    // Makes the newest undone step again in `profile`; false when there is none.
    bool redo(PROFILE_DATA& profile);

private:
    // Bytes from `offset` on, as they were and as the step left them.
    struct Change {
        std::size_t offset = 0;
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> after;
    };
    struct Step {
        std::u16string label;
        std::vector<Change> changes;
    };

    // Takes the newest step of `from` into `profile` as `bytesOfSide` has
    // it and keeps it on `to`; false when `from` is empty.
    static bool move(std::vector<Step>& from, std::vector<Step>& to, PROFILE_DATA& profile,
                     std::vector<std::uint8_t> Change::*bytesOfSide);

    std::vector<Step> done_;   // oldest first
    std::vector<Step> undone_; // the next to redo last
};

} // namespace vornik
