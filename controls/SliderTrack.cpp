/*
 * Converts between a pointer's x and a slider value, in both directions, linearly over the track's
 * usable span of right - left - thumbWidth pixels.
 */
#include "controls/SliderTrack.h"

#include <algorithm>

namespace vornik {

namespace {

// Added before truncating, so a pointer just short of a step's middle still
// reaches that step.
constexpr double kRounding = 0.5;

} // namespace

int SliderValueAt(const SliderTrack& track, int x) {
    if (track.maximum <= track.minimum)
        return track.minimum;
    const int span = track.right - track.left - track.thumbWidth;
    const int offset = x - track.thumbWidth / 2 - track.left;
    if (offset > span)
        return track.maximum;
    if (offset < track.thumbWidth / 2 || span <= 0)
        return track.minimum;
    // With left 0, right 110, thumb 10 and range 0..10, the span is 100, 10 pixels a step; x 49
    // gives offset 44 and 4.4 + 0.5, so value 4.
    const double pixelsPerStep = static_cast<double>(span) / (track.maximum - track.minimum);
    const int steps = static_cast<int>(offset / pixelsPerStep + kRounding);
    return std::min(track.maximum, track.minimum + steps);
}

int SliderThumbX(const SliderTrack& track, int position) {
    if (track.maximum <= track.minimum)
        return 0;
    const int span = track.right - track.thumbWidth - track.left;
    const int steps = std::clamp(position, track.minimum, track.maximum) - track.minimum;
    // The product is truncated: span 100 with range 0..3 puts position 1 at 33.
    return static_cast<int>(static_cast<double>(span) / (track.maximum - track.minimum) * steps);
}

} // namespace vornik
