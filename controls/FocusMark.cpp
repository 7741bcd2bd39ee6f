/*
 * Draws the antialiased focus frame, with the painter's pen, brush and hints restored afterwards.
 */
#include "controls/FocusMark.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRect>

namespace vornik {

void DrawFocusMark(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x00, 0xb8, 0xff), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(area).adjusted(1, 1, -1, -1), 4, 4);
    painter.restore();
}

} // namespace vornik
