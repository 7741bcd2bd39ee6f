#include "markup/ElementIndex.h"

#include <algorithm>

namespace vornik {

void ElementIndex::clear() {
    // The segments stay allocated for the next parse; add() zeroes each record it hands out.
    used_ = 0;
}

void ElementIndex::reserve(std::size_t count) {
    // Indexes are 32-bit; more records than that cannot come from any text
    // that fits in memory, but the cap keeps the arithmetic defined.
    count = std::min<std::size_t>(count, UINT32_MAX);
    if (count <= reserved_)
        return;
    std::size_t segment = 0;
    for (std::size_t start = 0; start < count; start += kSegmentSize, ++segment) {
        const std::size_t want = std::min<std::size_t>(kSegmentSize, count - start);
        if (segment == segments_.size())
            segments_.emplace_back();
        if (segments_[segment].size() < want)
            segments_[segment].resize(want);
    }
    reserved_ = count;
}

std::uint32_t ElementIndex::add() {
    if (used_ >= reserved_)
        reserve(std::max<std::size_t>(used_ + 1, used_ + used_ / 2));
    const std::uint32_t index = used_++;
    (*this)[index] = MarkupElement{};
    return index;
}

} // namespace vornik
