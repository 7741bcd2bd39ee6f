/*
 * A step is made by comparing two PROFILE_DATA snapshots byte by byte and keeping each run of
 * differing bytes as a Change, with its offset and both sides. Undo and redo copy one side back
 * over the profile and move the step between done_ and undone_. Recording empties undone_, so redo
 * only replays steps undone since the last record.
 */
#include "config/ProfileHistory.h"

#include <cstring>
#include <utility>

namespace vornik {

namespace {

// Unchanged bytes shorter than this between two changed ones stay inside one
// change: fewer, slightly longer changes.
constexpr std::size_t kJoinedGap = 16;

const std::uint8_t* bytesOf(const PROFILE_DATA& profile) {
    return reinterpret_cast<const std::uint8_t*>(&profile);
}

} // namespace

bool ProfileHistory::record(const PROFILE_DATA& before, const PROFILE_DATA& after,
                            std::u16string label) {
    const std::uint8_t* old = bytesOf(before);
    const std::uint8_t* now = bytesOf(after);
    Step step{std::move(label), {}};
    std::size_t i = 0;
    while (i < sizeof(PROFILE_DATA)) {
        if (old[i] == now[i]) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        std::size_t end = i + 1; // one past the last changed byte
        // The bound end + kJoinedGap is re-read after each hit, so runs chain together. If bytes
        // 10 and 20 differ, one change covers 10 to 20, with the unchanged bytes between them on
        // both sides. A difference at byte 40 lies beyond 21 + 16, so it starts a change of its
        // own.
        for (std::size_t j = end; j < sizeof(PROFILE_DATA) && j < end + kJoinedGap; ++j)
            if (old[j] != now[j])
                end = j + 1;
        step.changes.push_back({start, std::vector<std::uint8_t>(old + start, old + end),
                                std::vector<std::uint8_t>(now + start, now + end)});
        i = end;
    }
    if (step.changes.empty())
        return false;
    done_.push_back(std::move(step));
    if (done_.size() > kMostSteps)
        done_.erase(done_.begin());
    undone_.clear();
    return true;
}

std::u16string ProfileHistory::undoLabel() const {
    return done_.empty() ? std::u16string() : done_.back().label;
}

std::u16string ProfileHistory::redoLabel() const {
    return undone_.empty() ? std::u16string() : undone_.back().label;
}

bool ProfileHistory::undo(PROFILE_DATA& profile) {
    return move(done_, undone_, profile, &Change::before);
}

bool ProfileHistory::redo(PROFILE_DATA& profile) {
    return move(undone_, done_, profile, &Change::after);
}

bool ProfileHistory::move(std::vector<Step>& from, std::vector<Step>& to, PROFILE_DATA& profile,
                          std::vector<std::uint8_t> Change::*bytesOfSide) {
    if (from.empty())
        return false;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&profile);
    for (const Change& change : from.back().changes) {
        const std::vector<std::uint8_t>& side = change.*bytesOfSide;
        // The offsets are positions within PROFILE_DATA, so copying the chosen side restores
        // exactly those bytes. The step then moves to the other stack, ready for the opposite
        // action.
        std::memcpy(bytes + change.offset, side.data(), side.size());
    }
    to.push_back(std::move(from.back()));
    from.pop_back();
    return true;
}

} // namespace vornik
