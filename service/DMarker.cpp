#include "DMarker.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vornik {

CDMarker::CDMarker(QWidget* parent)
    : QWidget(parent) {
    // The images cover the whole control; nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CDMarker::SetImages(QImage background, QImage fill) {
    background_ = std::move(background);
    fill_ = std::move(fill);
    update();
}

void CDMarker::SetText(const QString& text) {
    text_ = text;
    update();
}

void CDMarker::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    SetPos(position_);
}

void CDMarker::SetPos(int position) {
    position_ = position >= minimum_ && position <= maximum_ ? position : minimum_;
    // The service sets values between blocking device waits, when no event
    // loop runs: paint now rather than when the loop next turns.
    if (isVisible())
        repaint();
}

int CDMarker::fillWidth() const {
    const int span = maximum_ - minimum_;
    if (span <= 0)
        return 0;
    return static_cast<int>(static_cast<long long>(position_ - minimum_) * width() / span);
}

int CDMarker::positionAt(int x) const {
    if (width() <= 0)
        return minimum_;
    const long long value = minimum_ + static_cast<long long>(x) * (maximum_ - minimum_) / width();
    return static_cast<int>(std::clamp<long long>(value, minimum_, maximum_));
}

void CDMarker::setDraggedPosition(int x) {
    position_ = positionAt(x);
    update();
}

void CDMarker::paintEvent(QPaintEvent* /*event*/) {
    // Qt's backing store already double-buffers the widget: nothing flickers.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!background_.isNull())
        painter.drawImage(QPoint(0, 0), background_);
    if (!fill_.isNull()) {
        const int width = std::min(fillWidth(), fill_.width());
        if (width > 0)
            painter.drawImage(QPoint(0, 0), fill_, QRect(0, 0, width, fill_.height()));
    }
    if (text_.isEmpty())
        return;
    QFont font(kTextFont);
    font.setPixelSize(kTextPixelHeight);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(kTextColor));
    // One line, centred, cut with an ellipsis; '&' is shown as it is.
    const QString shown =
        QFontMetrics(font).elidedText(text_, Qt::ElideRight, kTextRect.width(), Qt::TextSingleLine);
    painter.setClipRect(kTextRect);
    painter.drawText(kTextRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void CDMarker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Qt keeps sending this widget the moves and the release while the
    // button is held, which is the capture the drag needs.
    dragging_ = true;
}

void CDMarker::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_)
        setDraggedPosition(event->position().toPoint().x());
    else
        QWidget::mouseMoveEvent(event);
}

void CDMarker::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    dragging_ = false;
    setDraggedPosition(event->position().toPoint().x());
}

} // namespace vornik
