/*
 * Fits a row image to a height by drawing bands one to one onto a fresh surface: the top band,
 * then repeats of the middle, then the bottom band last, over any repeat that runs past it.
 */
#include "controls/RowImageHeight.h"

#include "controls/Surface.h"

#include <QPainter>

#include <algorithm>

namespace vornik {

QImage FitRowImageHeight(const QImage& source, int height, int rowHeight) {
    if (source.isNull())
        return {};
    if (height == source.height())
        return source;
    QImage fitted = CreateSurface(source.width(), height);
    if (fitted.isNull())
        return {};
    const int width = source.width();
    // The band is clamped to the source, so a rowHeight of 50 on a 40-pixel source keeps 40 rows
    // at each end.
    const int band = std::clamp(rowHeight, 0, source.height());
    const int bottomBand = height - band;
    QPainter painter(&fitted);
    // The skin's pixels, transparency included, one to one.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (height < source.height()) {
        // When shorter, the top rows down to the bottom band's start are copied and the bottom
        // band fills the rest: height 30 with band 10 takes rows 0 to 19 from the top.
        if (bottomBand > 0)
            painter.drawImage(QPoint(0, 0), source, QRect(0, 0, width, bottomBand));
    } else {
        painter.drawImage(QPoint(0, 0), source, QRect(0, 0, width, band));
        QRect middle(0, band, width, source.height() - 2 * band);
        // A source no more than twice the band tall has no middle, so the whole source repeats
        // instead; a middle of zero height would never advance the loop.
        if (middle.height() <= 0)
            middle = source.rect();
        for (int y = band; y < bottomBand; y += middle.height())
            painter.drawImage(QPoint(0, y), source, middle);
    }
    // Last, so a repeat of the middle that runs on is covered.
    painter.drawImage(QPoint(0, bottomBand), source, QRect(0, source.height() - band, width, band));
    return fitted;
}

} // namespace vornik
