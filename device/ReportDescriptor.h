#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vornik {

// One top-level collection of a HID report descriptor: what the keyboard's
// interface list calls an interface.
struct TopLevelCollection {
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::vector<std::uint8_t> reportIds; // in order of first appearance; empty when unnumbered
    bool operator==(const TopLevelCollection&) const = default;
};

// The top-level collections of a report descriptor, in order. Malformed or
// truncated descriptors yield the collections read before the fault.
[[nodiscard]] std::vector<TopLevelCollection>
parseTopLevelCollections(std::span<const std::uint8_t> descriptor);

} // namespace vornik
