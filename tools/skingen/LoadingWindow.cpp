// The loading window's skin: its outline and the bar's two pictures. The
// text is drawn by the window itself, over (175, 60)-(575, 105).
#include "LoadingWindow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace skingen {

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 165;
constexpr qreal kCornerRadius = 22;
// The track is 536 wide from x 32, leaving 32 pixels on each side of the 600-wide bar.
constexpr QRectF kTrack{32, 124, 536, 10};
constexpr QRectF kEmblem{38, 58, 110, 52};

const QColor kBodyTop(0x2a, 0x2e, 0x37);
const QColor kBodyBottom(0x14, 0x16, 0x1b);
const QColor kEdgeLight(0x4a, 0x51, 0x5e);
const QColor kTrackBed(0x0c, 0x0d, 0x10);
const QColor kTrackEdge(0x33, 0x38, 0x42);
const QColor kAccentStart(0x00, 0xb8, 0xff);
const QColor kAccentEnd(0x8c, 0x5c, 0xff);
const QColor kEmblemLine(0x6f, 0x7a, 0x8a);

// The body, the glow and the mask all fill this one rounded shape, so the picture and the cut-out
// share an outline.
QPainterPath barOutline() {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, kWidth, kHeight), kCornerRadius, kCornerRadius);
    return path;
}

// A small keyboard: an outline, two rows of keys and a lit space bar.
void drawEmblem(QPainter& painter) {
    painter.setPen(QPen(kEmblemLine, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(kEmblem, 8, 8);
    painter.setPen(Qt::NoPen);
    constexpr qreal key = 9;
    constexpr qreal gap = 4;
    // Key cells are 9 pixels with 4-pixel gaps, starting 9 in from the emblem's left and 8 down
    // from its top. The second row shifts 4 pixels right.
    const qreal left = kEmblem.left() + 9;
    const qreal top = kEmblem.top() + 8;
    painter.setBrush(kEmblemLine);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 7; ++column)
            painter.drawRoundedRect(
                QRectF(left + column * (key + gap) + row * 4, top + row * (key + gap), key, key), 2,
                2);
    // The third row keeps only the two end columns as keys. Between them, a space bar spans
    // columns 1 to 5: 5 * 9 + 4 * 4 = 61 pixels.
    const qreal bottom = top + 2 * (key + gap);
    painter.drawRoundedRect(QRectF(left, bottom, key, key), 2, 2);
    painter.drawRoundedRect(QRectF(left + 6 * (key + gap), bottom, key, key), 2, 2);
    painter.setBrush(kAccentStart);
    painter.drawRoundedRect(QRectF(left + key + gap, bottom, 5 * key + 4 * gap, key), 2, 2);
}

} // namespace

QImage drawLoadingBar(bool lit) {
    // RGB32 carries no alpha, so the parts outside the outline are removed only by the mask.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Outside the outline the mask cuts everything away; the body's edge
    // colour there keeps JPEG ringing from showing a light seam.
    image.fill(kBodyBottom);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient shade(0, 0, 0, kHeight);
    shade.setColorAt(0, kBodyTop);
    shade.setColorAt(1, kBodyBottom);
    painter.fillPath(barOutline(), shade);

    // A faint accent glow behind the emblem and a light top edge.
    QRadialGradient glow(kEmblem.center(), 90);
    glow.setColorAt(0, QColor(0x00, 0xb8, 0xff, 40));
    glow.setColorAt(1, QColor(0x00, 0xb8, 0xff, 0));
    painter.fillPath(barOutline(), glow);
    QLinearGradient edge(0, 0, 0, kHeight);
    edge.setColorAt(0, kEdgeLight);
    // The edge highlight fades out by mid-height, so only the upper rim shows light.
    edge.setColorAt(0.5, QColor(kEdgeLight.red(), kEdgeLight.green(), kEdgeLight.blue(), 0));
    painter.setPen(QPen(QBrush(edge), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1, 1, kWidth - 2, kHeight - 2), kCornerRadius - 1,
                            kCornerRadius - 1);

    drawEmblem(painter);

    painter.setPen(QPen(kTrackEdge, 1));
    painter.setBrush(kTrackBed);
    // Both pictures draw the empty track; the lit one then paints over it.
    painter.drawRoundedRect(kTrack, kTrack.height() / 2, kTrack.height() / 2);
    if (lit) {
        // Three halos with spreads 6, 4 and 2, each at alpha 18, stack so the glow is densest
        // right around the track.
        for (int spread = 6; spread > 0; spread -= 2) {
            QColor halo = kAccentStart;
            halo.setAlpha(18);
            painter.setPen(Qt::NoPen);
            painter.setBrush(halo);
            painter.drawRoundedRect(kTrack.adjusted(-spread, -spread, spread, spread),
                                    kTrack.height() / 2 + spread, kTrack.height() / 2 + spread);
        }
        // The bar runs from the accent start colour at the track's left to the accent end colour
        // at its right.
        QLinearGradient accent(kTrack.left(), 0, kTrack.right(), 0);
        accent.setColorAt(0, kAccentStart);
        accent.setColorAt(1, kAccentEnd);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawRoundedRect(kTrack, kTrack.height() / 2, kTrack.height() / 2);
        // The white shine fades to nothing by mid-height, lighting only the upper half of the bar.
        QLinearGradient shine(0, kTrack.top(), 0, kTrack.bottom());
        shine.setColorAt(0, QColor(255, 255, 255, 90));
        shine.setColorAt(0.5, QColor(255, 255, 255, 0));
        painter.setBrush(shine);
        painter.drawRoundedRect(kTrack, kTrack.height() / 2, kTrack.height() / 2);
    }
    return image;
}

QImage drawLoadingMask() {
    // The image is painted white first, so everything the outline does not cover reads as cut
    // away.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // No antialiasing: the outline is every pixel that is not pure white.
    painter.fillPath(barOutline(), Qt::black);
    return image;
}

} // namespace skingen
