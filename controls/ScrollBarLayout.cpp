/*
 * Turns a native scroll state into pixel places along a bar. ClampScrollInfo normalises the state,
 * and LayOutScrollBar then splits the length into two arrows and a track holding a proportional
 * thumb. partAt maps a pixel back to the part under it. Ranges and products are worked in 64 bits
 * so that extreme minimums and maximums do not overflow int.
 */
#include "controls/ScrollBarLayout.h"

#include <algorithm>
#include <cstdint>

namespace vornik {

namespace {

// A thumb is never drawn shorter than its two 6-pixel end caps, and a track
// this short has no room for one.
constexpr int kMinimumThumb = 12;
constexpr int kTrackWithoutThumb = 11;

} // namespace

ScrollBarPart ScrollBarLayout::partAt(int along) const {
    // Arrows are tested first, so where the arrows fill the bar every pixel is an arrow; with no
    // thumb, thumbEnd equals thumbStart and the track splits into PageUp and PageDown only.
    if (along < 0 || along >= length)
        return ScrollBarPart::None;
    if (along < arrow)
        return ScrollBarPart::UpArrow;
    if (along >= length - arrow)
        return ScrollBarPart::DownArrow;
    if (along < thumbStart)
        return ScrollBarPart::PageUp;
    if (along < thumbEnd())
        return ScrollBarPart::Thumb;
    return ScrollBarPart::PageDown;
}

int GreatestScrollPosition(const ScrollInfo& info) {
    // Minimum 0, maximum 99 and page 10 give 90; a page of 0 counts as 1, which gives the maximum
    // itself.
    return std::max(info.minimum, info.maximum - std::max(info.page - 1, 0));
}

ScrollInfo ClampScrollInfo(ScrollInfo info) {
    info.maximum = std::max(info.maximum, info.minimum);
    const std::int64_t range = std::int64_t{info.maximum} - info.minimum + 1;
    // The page is kept within 0..range, and range never exceeds what a clamped int page can reach.
    info.page = static_cast<int>(std::clamp<std::int64_t>(info.page, 0, range));
    info.position = std::clamp(info.position, info.minimum, GreatestScrollPosition(info));
    return info;
}

ScrollBarLayout LayOutScrollBar(int length, int cellSize, const ScrollInfo& given,
                                int trackPosition) {
    const ScrollInfo info = ClampScrollInfo(given);
    ScrollBarLayout layout;
    layout.length = std::max(length, 0);
    const int track = std::max(layout.length - 2 * cellSize, 0);
    const std::int64_t range = std::int64_t{info.maximum} - info.minimum + 1;
    const std::int64_t room = range - info.page; // positions the thumb can move through
    if (track > kTrackWithoutThumb && room > 0 && info.maximum > info.minimum) {
        // The thumb takes the page's share of the track: page 10 of range 100 on a 200-pixel track
        // gives 20 pixels, never less than 12.
        const auto thumb = static_cast<int>(std::int64_t{info.page} * track / range);
        layout.thumbLength = std::max(thumb, kMinimumThumb);
    }
    // With no track the two arrows share the length, half each.
    layout.arrow = track == 0 ? layout.length / 2 : cellSize;
    const int free = track - layout.thumbLength;
    if (room > 0) {
        // Steps are scaled from room onto the free pixels: with range 100, page 10, track 200 and
        // thumb 20, room is 90 and free 180, so position 45 puts the thumb 90 pixels past the
        // first arrow.
        const int at = trackPosition >= 0 ? trackPosition : info.position;
        const std::int64_t steps =
            std::clamp<std::int64_t>(at - std::int64_t{info.minimum}, 0, room);
        layout.thumbStart = layout.arrow + static_cast<int>(steps * free / room);
    } else {
        // With nothing to scroll there is no thumb; its start marks the track's middle, dividing
        // PageUp from PageDown.
        layout.thumbStart = layout.arrow + free / 2;
    }
    return layout;
}

} // namespace vornik
