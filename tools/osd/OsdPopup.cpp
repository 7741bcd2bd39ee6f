/*
 * Shows one short text in a frameless, click-through window that never takes focus. showText
 * stores the request, sizes the window to the text plus padding, and centres it across the primary
 * screen's free area an eighth of the way down. It then shows the window and restarts a
 * single-shot timer whose timeout hides it. paintEvent draws a rounded translucent plate and the
 * text as an outlined path. font() rebuilds the bold font from the stored request on each call, so
 * sizing and painting measure the same font.
 */
#include "OsdPopup.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace vornik {

namespace {

constexpr int kPadding = 18;
constexpr int kCornerRadius = 14;
const QColor kPlate(16, 18, 22, 170);
const QColor kOutline(0, 0, 0, 200);

} // namespace

OsdPopup::OsdPopup()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(QStringLiteral("On Screen Display"));
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

QFont OsdPopup::font() const {
    QFont font(text_.fontName);
    font.setPixelSize(text_.pixelHeight);
    font.setBold(true);
    return font;
}

void OsdPopup::showText(const OsdText& text) {
    text_ = text;
    const QFontMetrics metrics(font());
    // For a text 200 pixels wide in a font 48 pixels high, the window is 236 x 84.
    const QSize size(metrics.horizontalAdvance(text_.text) + 2 * kPadding,
                     metrics.height() + 2 * kPadding);
    resize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - size.width() / 2, area.top() + area.height() / 8);
    }
    show();
    raise();
    update();
    // Starting an active timer restarts it, so each new text gets its full time.
    hideTimer_.start(text_.showTime);
}

void OsdPopup::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPlate);
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);

    // A dark outline keeps any colour readable on any background.
    const QFont textFont = font();
    const QFontMetrics metrics(textFont);
    QPainterPath path;
    // The baseline sits one ascent below the top padding, so the tallest glyphs start at the
    // padding line.
    path.addText(kPadding, kPadding + metrics.ascent(), textFont, text_.text);
    painter.strokePath(path, QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, text_.color);
}

} // namespace vornik
