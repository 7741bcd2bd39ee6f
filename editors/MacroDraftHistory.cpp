/*
 * Keeps two stacks of before-and-after macro pairs. Record pushes onto the done stack and empties
 * the undone stack. Undo restores a step's before and moves the step across; redo restores its
 * after and moves it back.
 */
#include "editors/MacroDraftHistory.h"

#include <cstring>
#include <utility>

namespace vornik {

namespace {

// The editor keeps at most this many steps of one macro.
constexpr std::size_t kMostSteps = 200;

bool same(const MacroData& a, const MacroData& b) {
    return a.name == b.name && a.repeat == b.repeat &&
           std::memcmp(a.events.data(), b.events.data(), sizeof(a.events)) == 0;
}

} // namespace

void MacroDraftHistory::clear() {
    done_.clear();
    undone_.clear();
}

void MacroDraftHistory::record(const MacroData& before, const MacroData& after) {
    if (same(before, after))
        return;
    done_.push_back({before, after});
    // Past 200 steps the oldest step is dropped, so undo cannot go back beyond it.
    if (done_.size() > kMostSteps)
        done_.erase(done_.begin());
    undone_.clear();
}

bool MacroDraftHistory::undo(MacroData& macro) {
    if (done_.empty())
        return false;
    macro = done_.back().before;
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return true;
}

bool MacroDraftHistory::redo(MacroData& macro) {
    if (undone_.empty())
        return false;
    macro = undone_.back().after;
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return true;
}

} // namespace vornik
