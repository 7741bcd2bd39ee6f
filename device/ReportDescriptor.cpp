/*
 * Walks a HID report descriptor item by item and records its top-level collections. Only the usage
 * page is tracked as global state, with its own push/pop stack. Local usages gather until the next
 * main item clears them, and a nesting depth decides which Collection items open a new entry.
 * Report IDs met anywhere inside a top-level collection are added to it once each. Parsing stops
 * quietly at a truncated item.
 */
#include "ReportDescriptor.h"

#include <algorithm>

namespace vornik {

namespace {

// Item tags (type bits included) of the short items we follow.
constexpr std::uint8_t kCollection = 0xA0;    // main
constexpr std::uint8_t kEndCollection = 0xC0; // main
constexpr std::uint8_t kUsagePage = 0x04;     // global
constexpr std::uint8_t kReportId = 0x84;      // global
constexpr std::uint8_t kPush = 0xA4;          // global
constexpr std::uint8_t kPop = 0xB4;           // global
constexpr std::uint8_t kUsage = 0x08;         // local
// A long item has its data size in the next byte, so the whole item spans 3 plus that size bytes.
constexpr std::uint8_t kLongItemPrefix = 0xFE;
// Pushes past this depth are not recorded, and a Pop on an empty stack leaves the page as it is.
constexpr std::size_t kMaxPushDepth = 32;

constexpr std::uint8_t kMainType = 0x00;

// Little-endian; an empty span gives 0. The bytes 0x34 0x12 give 0x1234.
std::uint32_t readValue(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return value;
}

} // namespace

std::vector<TopLevelCollection> parseTopLevelCollections(std::span<const std::uint8_t> d) {
    std::vector<TopLevelCollection> collections;
    std::uint16_t usagePage = 0;
    std::vector<std::uint16_t> pushedPages;
    std::vector<std::uint32_t> usages; // local: cleared after every main item
    int depth = 0;

    for (std::size_t pos = 0; pos < d.size();) {
        const std::uint8_t prefix = d[pos];
        if (prefix == kLongItemPrefix) {
            if (pos + 1 >= d.size())
                break;
            pos += 3 + d[pos + 1]; // prefix, size, tag, data
            continue;
        }
        static constexpr std::size_t kSizes[] = {0, 1, 2, 4};
        // The low two prefix bits code the data size, and code 3 means 4 bytes, not 3.
        const std::size_t size = kSizes[prefix & 0x03];
        if (pos + 1 + size > d.size())
            break;
        const std::uint32_t value = readValue(d.subspan(pos + 1, size));
        // The type bits stay in the tag. For 0x05 0x01 the size is 1 and the tag is 0x04, so the
        // usage page becomes 1.
        const std::uint8_t tag = prefix & 0xFC;
        pos += 1 + size;

        switch (tag) {
        case kUsagePage:
            usagePage = static_cast<std::uint16_t>(value);
            break;
        case kUsage:
            // A 4-byte usage carries its own page in the high half. A shorter one takes the
            // current page: page 1 with 0x09 0x06 gives 0x00010006.
            usages.push_back(size == 4 ? value
                                       : (static_cast<std::uint32_t>(usagePage) << 16) |
                                             (value & 0xFFFF));
            break;
        case kReportId:
            // Report IDs before the first collection or between top-level collections belong to
            // none and are dropped.
            if (depth > 0 && !collections.empty()) {
                auto& ids = collections.back().reportIds;
                const auto id = static_cast<std::uint8_t>(value);
                if (std::find(ids.begin(), ids.end(), id) == ids.end())
                    ids.push_back(id);
            }
            break;
        case kPush:
            if (pushedPages.size() < kMaxPushDepth)
                pushedPages.push_back(usagePage);
            break;
        case kPop:
            if (!pushedPages.empty()) {
                usagePage = pushedPages.back();
                pushedPages.pop_back();
            }
            break;
        case kCollection:
            if (depth == 0) {
                // The collection's usage is the first local usage before it;
                // its page may differ from the current global one.
                const std::uint32_t usage =
                    usages.empty() ? static_cast<std::uint32_t>(usagePage) << 16 : usages.front();
                // For 05 01 09 06 A1 01 this records page 1, usage 6.
                collections.push_back({static_cast<std::uint16_t>(usage >> 16),
                                       static_cast<std::uint16_t>(usage & 0xFFFF),
                                       {}});
            }
            ++depth;
            break;
        case kEndCollection:
            // Clamped, so a stray End Collection cannot make a later top-level Collection look
            // nested.
            depth = std::max(0, depth - 1);
            break;
        default:
            break;
        }
        // Every main item clears the usages, including Input, Output and Feature, which the switch
        // ignores.
        if ((prefix & 0x0C) == kMainType)
            usages.clear();
    }
    return collections;
}

} // namespace vornik
