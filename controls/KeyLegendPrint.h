#pragma once

#include "keys/KeyCapLegend.h"
#include "markup/MarkupDoc.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;

namespace vornik {

// The section of a keyboard picture's description (KeyboardButtons.xml) that
// says the skin leaves the caps of the layout's keys blank for the windows to
// print: COLOR_NORMAL, COLOR_OVER, COLOR_DOWN, COLOR_DISABLE and COLOR_SET,
// "#rrggbb" each.
inline constexpr std::u16string_view kKeyLegendSection = u"LEGEND";

// The colours a legend is printed in over each image of a key.
struct KeyLegendColours {
    QColor normal;
    QColor over;
    QColor down;
    QColor disable;
    QColor set; // over the normal image of an assigned key
};

// The skin's legend colours; nothing when the skin prints the legends into
// its images itself (an older skin), or when a colour is missing or damaged.
[[nodiscard]] std::optional<KeyLegendColours> readKeyLegendColours(MarkupDoc& keyboardButtons);

// Prints a cap's legend over the key image that fills `cap`, in the skin's
// face: a lone character large in the middle; the shifted character above
// the plain one at the left; a Latin character in the upper left corner with
// the letter of the other script in the lower right. Positions are whole
// pixels, so the characters stay sharp.
void printKeyLegend(QPainter& painter, const QRect& cap, const KeyCapLegend& legend,
                    const QString& face, const QColor& colour);

} // namespace vornik
