/*
 * Builds caption fonts and draws or measures a button's caption. drawCaption and captionFits share
 * one rule: the text wraps only when the control allows it and the alignment is kCaptionWordWrap,
 * and is otherwise one line, so a fit test agrees with what is drawn.
 */
#include "controls/ButtonCaption.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vornik {

namespace {

// Far beyond any caption; keeps a garbage size from a description file from
// asking the rasteriser for giant glyphs.
constexpr int kMaxCaptionHeight = 1000;

} // namespace

QFont captionFont(const QString& face, int height, int weight) {
    QFont font(face);
    font.setStyleHint(QFont::SansSerif);
    font.setFixedPitch(false);
    if (height > 0)
        font.setPixelSize(std::min(height, kMaxCaptionHeight));
    // Weights outside 1..1000, the range QFont accepts, are clamped, so a bad value from a
    // description file still gives a valid weight.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    return font;
}

QRect marginArea(const QRect& area, int margin, bool marginOnLeft) {
    return marginOnLeft ? area.adjusted(margin, 0, 0, 0) : area.adjusted(0, 0, -margin, 0);
}

void drawCaption(QPainter& painter, const QRect& area, const QString& text, const QFont& font,
                 const QColor& colour, int alignment, bool wordWrap) {
    if (text.isEmpty() || area.isEmpty())
        return;
    // Font and pen are restored after drawing, so the caller's painter state is left as it was.
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    if (wordWrap && alignment == kCaptionWordWrap) {
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    } else {
        // Any alignment other than left or centre aligns right, including kCaptionWordWrap when
        // wrapping is off.
        const Qt::Alignment horizontal = alignment == kCaptionLeft     ? Qt::AlignLeft
                                         : alignment == kCaptionCentre ? Qt::AlignHCenter
                                                                       : Qt::AlignRight;
        const QString line = painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width(),
                                                              Qt::TextSingleLine);
        painter.drawText(area, static_cast<int>(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine,
                         line);
    }
    painter.restore();
}

bool captionFits(const QRect& area, const QString& text, const QFont& font, int alignment,
                 bool wordWrap) {
    if (text.isEmpty())
        return true;
    const QFontMetrics metrics(font);
    if (wordWrap && alignment == kCaptionWordWrap)
        return metrics.boundingRect(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text)
                   .height() <= area.height();
    // The single-line test compares the full advance with the width, because anything wider would
    // be cut with an ellipsis when drawn.
    return metrics.horizontalAdvance(text) <= area.width();
}

} // namespace vornik
