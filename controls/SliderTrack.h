#pragma once

namespace vornik {

// Where a horizontal slider's thumb can go: the slider's rectangle along x in
// its owner's client coordinates (right exclusive), the thumb's width and the
// range of values.
struct SliderTrack {
    int left = 0;
    int right = 0;
    int thumbWidth = 0;
    int minimum = 0;
    int maximum = 0;
};

// The value for a pointer at `x` (owner's client coordinates). Ends snap: a
// pointer past the last thumb place gives the maximum, one less than half a
// thumb into the track the minimum. An empty range gives the minimum.
[[nodiscard]] int SliderValueAt(const SliderTrack& track, int x);

// The thumb's left edge in the slider's own coordinates for a position
// (clamped to the range); 0 for an empty range.
[[nodiscard]] int SliderThumbX(const SliderTrack& track, int position);

} // namespace vornik
