/*
 * Holds the open elements as index and name pairs, innermost last; find returns a depth that popTo
 * can cut back to. Per-name counts are built the first time find misses the top and are then kept
 * up by push and popTo, so a name absent from the stack is answered without a scan. Names are
 * views, so the text they point into has to outlive the stack.
 */
#include "markup/OpenElementStack.h"

namespace vornik {

namespace {

// The stack starts with room for this many entries and grows to 2n + this.
constexpr std::size_t kInitialEntries = 6;

} // namespace

OpenElementStack::OpenElementStack() {
    entries_.reserve(kInitialEntries);
}

void OpenElementStack::push(std::uint32_t index, std::u16string_view name) {
    if (entries_.size() == entries_.capacity())
        entries_.reserve(2 * entries_.size() + kInitialEntries);
    entries_.push_back({index, name});
    if (counting_)
        ++counts_[name];
}

std::size_t OpenElementStack::find(std::u16string_view name) {
    if (entries_.empty() || name.empty())
        return 0;
    if (entries_.back().name == name)
        return entries_.size();
    if (!counting_) {
        for (const Entry& entry : entries_)
            ++counts_[entry.name];
        counting_ = true;
    }
    if (const auto it = counts_.find(name); it == counts_.end() || it->second == 0)
        return 0;
    for (std::size_t depth = entries_.size(); depth > 0; --depth) {
        if (entries_[depth - 1].name == name)
            return depth;
    }
    return 0;
}

void OpenElementStack::popTo(std::size_t depth) {
    if (counting_) {
        // Every popped entry was counted by push or by the first counting pass, so its name is in
        // counts_. A name is erased when its last entry goes.
        for (std::size_t k = depth; k < entries_.size(); ++k) {
            const auto it = counts_.find(entries_[k].name);
            if (--it->second == 0)
                counts_.erase(it);
        }
    }
    entries_.resize(depth);
}

} // namespace vornik
