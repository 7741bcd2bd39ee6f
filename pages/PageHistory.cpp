/*
 * Pairs a per-slot undo history with one shared mark of the working profile. record diffs the mark
 * against the working profile into a slot's history. record, and any successful undo or redo, move
 * the mark to the working profile.
 */
#include "pages/PageHistory.h"

#include <utility>

namespace vornik {

PageHistory::PageHistory() = default;

void PageHistory::rebase(const PROFILE_DATA& working) {
    *mark_ = working;
}

bool PageHistory::record(std::size_t profile, const PROFILE_DATA& working, std::u16string label) {
    // An out-of-range slot records nothing and leaves the mark where it was.
    if (profile >= histories_.size())
        return false;
    const bool recorded = histories_[profile].record(*mark_, working, std::move(label));
    *mark_ = working;
    return recorded;
}

bool PageHistory::undo(std::size_t profile, PROFILE_DATA& working) {
    if (profile >= histories_.size() || !histories_[profile].undo(working))
        return false;
    *mark_ = working;
    return true;
}

bool PageHistory::redo(std::size_t profile, PROFILE_DATA& working) {
    if (profile >= histories_.size() || !histories_[profile].redo(working))
        return false;
    *mark_ = working;
    return true;
}

} // namespace vornik
