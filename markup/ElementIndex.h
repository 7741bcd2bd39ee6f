#pragma once

#include "markup/MarkupElement.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vornik {

// The element index: records in segments of 65,536, so that an element's
// index never changes as the index grows and no single allocation is huge.
class ElementIndex {
public:
    static constexpr std::uint32_t kSegmentBits = 16;
    static constexpr std::uint32_t kSegmentSize = 1u << kSegmentBits;

    void clear();
    // Makes room for at least `count` records without changing the used ones.
    void reserve(std::size_t count);
    // Appends a zeroed record, growing the reservation to 1.5 times the used
    // count when it is full; returns its index.
    std::uint32_t add();

    [[nodiscard]] std::uint32_t size() const { return used_; }
    [[nodiscard]] std::size_t reserved() const { return reserved_; }

    MarkupElement& operator[](std::uint32_t i) {
        return segments_[i >> kSegmentBits][i & (kSegmentSize - 1)];
    }
    const MarkupElement& operator[](std::uint32_t i) const {
        return segments_[i >> kSegmentBits][i & (kSegmentSize - 1)];
    }

private:
    std::vector<std::vector<MarkupElement>> segments_;
    std::uint32_t used_ = 0;
    std::size_t reserved_ = 0;
};

} // namespace vornik
