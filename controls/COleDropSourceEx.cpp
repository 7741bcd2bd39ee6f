#include "COleDropSourceEx.h"

#include "controls/ImageFile.h"

#include <QDrag>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace vornik {

namespace {

// The white under the picture, the picture, and beside it the text on the
// mask colour; then every pixel of the mask colour becomes transparent.
QImage composeDragImage(const QImage& picture, const QString& text, QFont font,
                        const QColor& textColour) {
    QSize pictureSize = picture.size();
    if (pictureSize.width() > COleDropSourceEx::kDragImageLimit.width() ||
        pictureSize.height() > COleDropSourceEx::kDragImageLimit.height())
        pictureSize = COleDropSourceEx::kDragImageLimit;
    // Smoothed edges would blend into the mask colour and leave a dark fringe
    // where the background turns transparent.
    font.setStyleStrategy(QFont::NoAntialias);
    const int textWidth =
        text.isEmpty() ? 0
                       : COleDropSourceEx::kTextGap + QFontMetrics(font).horizontalAdvance(text);

    QImage surface(pictureSize.width() + textWidth, pictureSize.height(), QImage::Format_RGB32);
    surface.fill(COleDropSourceEx::kMaskColour);
    {
        QPainter painter(&surface);
        const QRect pictureArea(QPoint(0, 0), pictureSize);
        painter.fillRect(pictureArea, Qt::white);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureArea, picture);
        if (!text.isEmpty()) {
            painter.setFont(font);
            painter.setPen(textColour);
            const int textLeft = pictureSize.width() + COleDropSourceEx::kTextGap;
            painter.drawText(QRect(textLeft, 0, surface.width() - textLeft, surface.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
    }

    QImage image = surface.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == COleDropSourceEx::kMaskColour)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

} // namespace

bool COleDropSourceEx::SetDragImage(const std::filesystem::path& path) {
    dragImage_ = QPixmap();
    QImage picture;
    if (!LoadImageFile(path, picture))
        return false;
    const QImage image = composeDragImage(
        picture, text_, font_.value_or(QFont()),
        textColour_.value_or(QGuiApplication::palette().color(QPalette::WindowText)));
    dragImage_ = QPixmap::fromImage(image);
    return !dragImage_.isNull();
}

bool COleDropSourceEx::DoDragDrop(QWidget* source, std::unique_ptr<QMimeData> data) const {
    if (!source || !data)
        return false;
    // The source owns the drag; Qt may delete it itself once it is over.
    QPointer<QDrag> drag = new QDrag(source);
    drag->setMimeData(data.release());
    if (!dragImage_.isNull()) {
        drag->setPixmap(dragImage_);
        drag->setHotSpot(QPoint(0, 0));
    }
    const Qt::DropAction action = drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (drag)
        drag->deleteLater();
    return action == Qt::CopyAction;
}

} // namespace vornik
