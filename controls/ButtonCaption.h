#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace vornik {

// Caption alignments of skinned buttons; every other value aligns right.
inline constexpr int kCaptionLeft = 0;
inline constexpr int kCaptionCentre = 1;
inline constexpr int kCaptionWordWrap = 16; // left aligned, broken into lines at words

// The caption font: a proportional sans-serif face of the given pixel height
// and weight (100..900, 400 regular). A height that is not positive keeps the
// face's default size.
[[nodiscard]] QFont captionFont(const QString& face, int height, int weight);

// `area` less `margin` pixels on its left side, or on its right side.
[[nodiscard]] QRect marginArea(const QRect& area, int margin, bool marginOnLeft);

// Draws `text` without a background inside `area`: one line, vertically
// centred, cut with an ellipsis at the end when it does not fit, aligned as
// `alignment` says. Word-wrapped alignment breaks the text into lines
// instead, where the control supports it (`wordWrap`); elsewhere it aligns
// right like any other value.
void drawCaption(QPainter& painter, const QRect& area, const QString& text, const QFont& font,
                 const QColor& colour, int alignment, bool wordWrap);

// Whether drawCaption shows `text` whole in `area`: on one line without the
// ellipsis, or broken into lines that all lie inside.
[[nodiscard]] bool captionFits(const QRect& area, const QString& text, const QFont& font,
                               int alignment, bool wordWrap);

} // namespace vornik
