#pragma once

namespace vornik {

// A scroll bar's state in the native terms: positions run from the minimum
// to the maximum, of which a page is visible at once, so the greatest
// position is maximum - page + 1.
struct ScrollInfo {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
    bool operator==(const ScrollInfo&) const = default;
};

// The parts of a scroll bar along its length, in order.
enum class ScrollBarPart { None = -1, UpArrow, PageUp, Thumb, PageDown, DownArrow };

// Where the parts of a scroll bar lie along its length (y for vertical bars,
// x for horizontal ones).
struct ScrollBarLayout {
    int length = 0;
    int arrow = 0; // length of each arrow
    int thumbStart = 0;
    int thumbLength = 0; // 0: no thumb

    [[nodiscard]] int thumbEnd() const { return thumbStart + thumbLength; }
    [[nodiscard]] ScrollBarPart partAt(int along) const;
};

// Lays out a bar `length` pixels long whose cells are `cellSize` square.
// `trackPosition` is where a dragged thumb is, or -1 to use the position.
[[nodiscard]] ScrollBarLayout LayOutScrollBar(int length, int cellSize, const ScrollInfo& info,
                                              int trackPosition = -1);

// The positions a bar can take: minimum .. this, page by page.
[[nodiscard]] int GreatestScrollPosition(const ScrollInfo& info);

// Keeps the page within the range and the position within its reach, as the
// native bars do when they are set.
[[nodiscard]] ScrollInfo ClampScrollInfo(ScrollInfo info);

} // namespace vornik
