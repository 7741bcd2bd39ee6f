#pragma once

#include <QRect>
#include <QRegion>

#include <ostream>

// Failed region comparisons list the first rectangles instead of raw bytes.
// GoogleTest finds this beside QRegion, in the global namespace.
inline void PrintTo(const QRegion& region, std::ostream* out) {
    constexpr int kShown = 12;
    *out << region.rectCount() << " rectangles {";
    int shown = 0;
    for (const QRect& rect : region) {
        if (shown++ == kShown) {
            *out << " ...";
            break;
        }
        *out << " (" << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height()
             << ")";
    }
    *out << " }";
}
