/*
 * Paints the small standalone images that widgets assemble themselves: effect-menu row bands,
 * slider strips and thumb, the scroll-bar sheet, a scroll arrow, the key drag image and the Enter
 * mask. Each function creates its image, fills it with a background (transparent when it has
 * alpha) and paints with an antialiased painter started by startPainting. Sizes come from the
 * SkinLayout constants, so each image matches the rect laid out for it. Arrows and other glyphs go
 * through drawGlyph.
 */
#include "Strips.h"

#include "Painting.h"
#include "Palette.h"
#include "SkinLayout.h"

#include <QLinearGradient>
#include <QPainter>

namespace skingen {

namespace p = palette;

namespace {

// Every painter here is started through this, so all strips are drawn antialiased.
void startPainting(QImage& image, QPainter& painter) {
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
}

} // namespace

// Three bands of kMenuRowHeight stacked: 260 × 84, opaque. hover picks the lit version of all
// three bands.
QImage drawMenuRows(bool hover) {
    QImage image(kMenuWidth, 3 * kMenuRowHeight, QImage::Format_RGB32);
    image.fill(p::kPanel);
    QPainter painter;
    startPainting(image, painter);
    const QRectF whole(0, 0, image.width(), image.height());
    painter.setPen(QPen(p::kControlEdge, 1));
    painter.setBrush(p::kPanel);
    painter.drawRect(whole.adjusted(0.5, 0.5, -0.5, -0.5));
    if (hover) {
        // The hovered row: an accent bar at the left and a lit background.
        for (int band = 0; band < 3; ++band) {
            // Band 0 starts at y 2 and is 26 tall, band 1 fills 28 to 55, and band 2 is 26 tall
            // from 56. This keeps the 1-pixel frame and a margin clear at the top and bottom.
            const QRectF row(2, band * kMenuRowHeight + (band == 0 ? 2 : 0), image.width() - 4,
                             kMenuRowHeight - (band == 1 ? 0 : 2));
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x12, 0x3a, 0x52));
            painter.drawRect(row);
            painter.setBrush(p::kAccent);
            painter.drawRect(QRectF(row.left(), row.top() + 4, 3, row.height() - 8));
        }
    }
    return image;
}

// Thumb parts are 16 × 24 (kSliderThumb); Back and Fill are 150 × 24 (kSliderSize). middle is 12
// for both.
QImage drawSliderPart(SliderPart part) {
    const bool thumb = part == SliderPart::Thumb || part == SliderPart::ThumbOver ||
                       part == SliderPart::ThumbDisabled;
    const QSize size = thumb ? kSliderThumb : kSliderSize;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter;
    startPainting(image, painter);
    const qreal middle = size.height() / 2.0;
    if (part == SliderPart::Back || part == SliderPart::Fill) {
        // A 6-pixel track from y 9 to 15, inset 2 pixels at each end.
        const QRectF track(2, middle - 3, size.width() - 4, 6);
        painter.setPen(Qt::NoPen);
        if (part == SliderPart::Back) {
            // The slider draws this over its whole area, so it also carries
            // the panel colour around the track.
            painter.fillRect(QRectF(0, 0, size.width(), size.height()), p::kPanel);
            painter.setBrush(p::kField);
            painter.setPen(QPen(p::kFieldEdge, 1));
        } else {
            QLinearGradient accent(track.topLeft(), track.topRight());
            accent.setColorAt(0, p::kAccent);
            accent.setColorAt(1, p::kAccentEnd);
            // Fill also paints the panel colour first, so either strip can cover the slider area
            // alone.
            painter.fillRect(QRectF(0, 0, size.width(), size.height()), p::kPanel);
            painter.setBrush(accent);
        }
        painter.drawRoundedRect(track, 3, 3);
        return image;
    }
    // A 14 × 14 circle in the 16-wide thumb, from y 5 to 19.
    const QRectF knob(1, middle - 7, size.width() - 2, 14);
    const QColor fill = part == SliderPart::ThumbDisabled ? p::kControlDisabled
                        : part == SliderPart::ThumbOver   ? QColor(Qt::white)
                                                          : QColor(0xe6, 0xe9, 0xef);
    painter.setPen(QPen(part == SliderPart::ThumbOver ? p::kAccent : p::kControlEdge, 1.5));
    painter.setBrush(fill);
    painter.drawEllipse(knob);
    return image;
}

// A 126 × 56 sheet: one row per state and 14-pixel cells. Columns 0 to 3 hold the vertical bar
// (up, down, thumb, track), columns 4 to 7 the horizontal one. Column 8 keeps the field fill.
QImage drawScrollBarSkin() {
    constexpr int s = kScrollCell;
    QImage image(9 * s, 4 * s, QImage::Format_RGB32);
    image.fill(p::kField);
    QPainter painter;
    startPainting(image, painter);
    const QColor thumbs[] = {QColor(0x3a, 0x41, 0x4e), QColor(0x4c, 0x56, 0x66),
                             p::kAccent.darker(120), QColor(0x26, 0x2a, 0x32)};
    const QColor arrows[] = {p::kTextDim, p::kText, p::kAccent, p::kTextDisabled};
    for (int state = 0; state < 4; ++state) {
        const qreal top = state * s;
        for (int orientation = 0; orientation < 2; ++orientation) {
            const int first = orientation * 4;
            const Glyph back = orientation == 0 ? Glyph::Up : Glyph::Left;
            const Glyph forward = orientation == 0 ? Glyph::Down : Glyph::Right;
            // Arrows are 8 × 8, inset 3 pixels in their 14-pixel cell.
            drawGlyph(painter, back, QRectF(first * s + 3, top + 3, s - 6, s - 6), arrows[state]);
            drawGlyph(painter, forward, QRectF((first + 1) * s + 3, top + 3, s - 6, s - 6),
                      arrows[state]);
            // Thumb: a rounded bar across the whole cell so that its ends
            // make the caps and its middle tiles.
            const QRectF cell((first + 2) * s, top, s, s);
            painter.setPen(Qt::NoPen);
            painter.setBrush(thumbs[state]);
            // The vertical thumb is 8 wide and 12 tall; the horizontal one is the same turned.
            if (orientation == 0)
                painter.drawRoundedRect(cell.adjusted(3, 1, -3, -1), 4, 4);
            else
                painter.drawRoundedRect(cell.adjusted(1, 3, -1, -3), 4, 4);
            // Track: the field colour with a faint centre line.
            const QRectF track((first + 3) * s, top, s, s);
            painter.fillRect(track, p::kField);
        }
    }
    return image;
}

// A 16 × 16 button with only an up arrow. pressed switches both the fill and the glyph colour.
QImage drawScrollArrow(bool pressed) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter;
    startPainting(image, painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pressed ? p::kAccentDeep : p::kControl);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    drawGlyph(painter, Glyph::Up, QRectF(4, 4, 8, 8), pressed ? p::kAccent : p::kGlyph);
    return image;
}

// A 40-pixel key cap with a 4-pixel transparent margin in a 48 × 48 image, outlined in the accent.
QImage drawDragImage() {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter;
    startPainting(image, painter);
    const QRectF cap(4, 4, 40, 40);
    QLinearGradient body(cap.topLeft(), cap.bottomLeft());
    body.setColorAt(0, p::kKeyTop.lighter(120));
    body.setColorAt(1, p::kKeyBottom);
    painter.setPen(QPen(p::kAccent, 1.5));
    painter.setBrush(body);
    painter.drawRoundedRect(cap, 6, 6);
    return image;
}

// White everywhere, black where the key is: the same convention as the window masks. It is sized
// to the cap's rect.
QImage drawEnterMask(const KeyCap& enter) {
    const QRect rect = keyRect(enter);
    QImage mask(rect.size(), QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The ISO Enter is an L-shape: a top band one key tall minus the gap across the full width,
    // plus everything from kKeyUnit / 4 rightwards. This leaves the lower-left corner white.
    if (enter.isoEnter) {
        const int step = kKeyUnit / 4;
        const int upper = kKeyUnit - kKeyGap;
        painter.drawRect(QRect(0, 0, rect.width(), upper));
        painter.drawRect(QRect(step, 0, rect.width() - step, rect.height()));
    } else {
        painter.drawRect(QRect(QPoint(0, 0), rect.size()));
    }
    return mask;
}

} // namespace skingen
